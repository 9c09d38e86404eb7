/*
 * Maintains a list of undirected links between grid cells, adding neither duplicates nor links
 * from a cell to itself. AddConnection stores the smaller index first and the lookup compares
 * pairs in that order, so the two-cell calls sort their arguments before searching. Removal fills
 * the gap with the last link, which is why the loops that remove stay at the same position
 * afterwards. The boolean cells themselves are neither read nor changed here.
 */
#include "walls/bool_link_2d_array.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace discarena {

namespace {
bool Touches(const linkBool& link, int cell) { return link.point1 == cell || link.point2 == cell; }
int OtherEnd(const linkBool& link, int cell) { return link.point1 == cell ? link.point2 : link.point1; }
}  // namespace

void BoolLink2dArray::AddConnection(int index1, int index2) {
  int lo = std::min(index1, index2);
  int hi = std::max(index1, index2);
  if (lo == hi || CountianLink(lo, hi)) return;
  links.push_back({lo, hi});
}

void BoolLink2dArray::AddConnection(int index1i, int index1j, int index2i, int index2j) {
  AddConnection(Flat(index1i, index1j), Flat(index2i, index2j));
}

void BoolLink2dArray::RemoveConnection(int index1, int index2) {
  int position = indexOfLink(std::min(index1, index2), std::max(index1, index2));
  if (position != -1) RemoveConnection(position);
}

void BoolLink2dArray::RemoveConnection(int index1i, int index1j, int index2i, int index2j) {
  RemoveConnection(Flat(index1i, index1j), Flat(index2i, index2j));
}

void BoolLink2dArray::RemoveConnection(int linkIndex) {
  if (linkIndex == -1) return;
  if (linkIndex < 0 || std::size_t(linkIndex) >= links.size()) {
    throw std::out_of_range("link position " + std::to_string(linkIndex) + " outside 0 to " +
                            std::to_string(int(links.size()) - 1));
  }
  links[std::size_t(linkIndex)] = links.back();
  links.pop_back();
}

int BoolLink2dArray::indexOfLink(int index1, int index2) const {
  for (std::size_t position = 0; position < links.size(); ++position) {
    if (links[position].point1 == index1 && links[position].point2 == index2) return int(position);
  }
  return -1;
}

void BoolLink2dArray::ClearAllConnection(int index1) {
  for (std::size_t position = 0; position < links.size();) {
    if (Touches(links[position], index1)) {
      RemoveConnection(int(position));  // the former last link now stands here: look again
    } else {
      ++position;
    }
  }
}

void BoolLink2dArray::ClearAllConnection(int index1i, int index1j) { ClearAllConnection(Flat(index1i, index1j)); }

void BoolLink2dArray::ClearAndReConnection(int index1) {
  // Partners are gathered first because AddConnection appends to links, which could invalidate a
  // loop running over it. With links {1,5}, {5,8} and {5,9}, clearing 5 gathers 1, 8 and 9 and
  // adds {1,8}; the odd partner 9 gets no new link.
  std::vector<int> partners;
  for (const linkBool& link : links) {
    if (Touches(link, index1)) partners.push_back(OtherEnd(link, index1));
  }
  for (std::size_t k = 0; k + 1 < partners.size(); k += 2) AddConnection(partners[k], partners[k + 1]);
  ClearAllConnection(index1);
}

void BoolLink2dArray::ClearAndReConnection(int index1i, int index1j) { ClearAndReConnection(Flat(index1i, index1j)); }

void BoolLink2dArray::MoveLinkFrom(int fromIndex, int toIndex) {
  if (fromIndex == toIndex) return;
  for (std::size_t position = 0; position < links.size();) {
    const linkBool link = links[position];
    if (!Touches(link, fromIndex)) {
      ++position;
      continue;
    }
    int other = OtherEnd(link, fromIndex);
    int lo = std::min(toIndex, other);
    int hi = std::max(toIndex, other);
    if (lo == -1) {
      ++position;
      continue;
    }
    // Moving 3 to 7 in {3,7}, {3,9}, {7,9} drops {3,7} because both ends become 7, then drops
    // {3,9} because {7,9} is already there. A re-attached link is appended and no longer touches
    // fromIndex, so the loop passes over it and ends.
    RemoveConnection(int(position));
    if (lo != hi) AddConnection(lo, hi);
  }
}

void BoolLink2dArray::MoveLinkFrom(int fromIndexI, int fromIndexJ, int toIndexI, int toIndexJ) {
  MoveLinkFrom(Flat(fromIndexI, fromIndexJ), Flat(toIndexI, toIndexJ));
}

}  // namespace discarena
