#pragma once
// A boolean grid with undirected links between its cells, kept as pairs of flat indices.

#include <vector>

#include "walls/array2d.h"

namespace discarena {

// One undirected link: point1 < point2, both flat cell indices (i + j × x).
struct linkBool {
  int point1 = 0;
  int point2 = 0;
  bool operator==(const linkBool&) const = default;
};

class BoolLink2dArray : public Bool2dArray {
 public:
  // Links in insertion order, except where a removal moved the last link into the gap.
  std::vector<linkBool> links;

  using Bool2dArray::Bool2dArray;

  // Appends {min, max} unless the cells are the same or already linked.
  void AddConnection(int index1, int index2);
  void AddConnection(int index1i, int index1j, int index2i, int index2j);
  // Removes the link between two cells, in either order; nothing when there is none.
  void RemoveConnection(int index1, int index2);
  void RemoveConnection(int index1i, int index1j, int index2i, int index2j);
  // Removes the link at a position by moving the last link over it; -1 does nothing.
  // std::out_of_range for any other position outside links.
  void RemoveConnection(int linkIndex);
  // Position of the link (index1, index2) taken as given (smaller index first), else -1.
  int indexOfLink(int index1, int index2) const;
  bool CountianLink(int index1, int index2) const { return indexOfLink(index1, index2) != -1; }
  // Removes every link that touches the cell.
  void ClearAllConnection(int index1);
  void ClearAllConnection(int index1i, int index1j);
  // Removes every link of the cell and joins its former partners in pairs, in link order.
  void ClearAndReConnection(int index1);
  void ClearAndReConnection(int index1i, int index1j);
  // Re-attaches every link of one cell to another; a link between the two disappears and
  // duplicates merge. A target of -1 leaves the links as they are.
  void MoveLinkFrom(int fromIndex, int toIndex);
  void MoveLinkFrom(int fromIndexI, int fromIndexJ, int toIndexI, int toIndexJ);

 private:
  int Flat(int i, int j) const { return i + j * x; }
};

}  // namespace discarena
