#include "walls/plain_wall_map.h"

#include <array>
#include <vector>

#include "walls/wall_map_file.h"

namespace discarena {

namespace {

constexpr WallLayer kLayerOrder[] = {WallLayer::LeftRight, WallLayer::UpDown, WallLayer::X1, WallLayer::X2};

using Rows = std::vector<std::string_view>;
using CharacterSet = std::array<bool, 256>;

constexpr CharacterSet Characters(std::string_view characters) {
  CharacterSet set{};
  for (char c : characters) set[static_cast<unsigned char>(c)] = true;
  return set;
}

constexpr CharacterSet kWallCells = Characters("01");
constexpr CharacterSet kKindCells = Characters(".0RB");

// One pass over the text; every method answers false where the text leaves the plain form.
class Scan {
 public:
  explicit Scan(std::string_view text) : text_(text) {}

  bool Take(char c) {
    SkipSpace();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool AtEnd() {
    SkipSpace();
    return at_ == text_.size();
  }
  // A string without escapes, control characters or bytes past ASCII.
  bool String(std::string_view& out) {
    if (!Take('"')) return false;
    const std::size_t start = at_;
    for (; at_ < text_.size(); ++at_) {
      const unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        out = text_.substr(start, at_ - start);
        ++at_;
        return true;
      }
      if (c == '\\' || c < 0x20 || c >= 0x7f) return false;
    }
    return false;
  }
  // 1 to 999: a map size or the version (larger values are faults the full reading words).
  bool Whole(int& out) {
    SkipSpace();
    int value = 0, digits = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      if (digits == 0 && text_[at_] == '0') return false;
      if (++digits > 3) return false;
      value = value * 10 + (text_[at_++] - '0');
    }
    out = value;
    return digits > 0;
  }
  // A list of strings whose characters are all in `allowed` (none of them '"', '\\', a control
  // character or a byte past ASCII, so each string ends at the first character not allowed).
  bool RowList(Rows& rows, const CharacterSet& allowed) {
    if (!Take('[')) return false;
    if (Take(']')) return true;
    do {
      if (!Take('"')) return false;
      const std::size_t start = at_;
      while (at_ < text_.size() && allowed[static_cast<unsigned char>(text_[at_])]) ++at_;
      if (at_ == text_.size() || text_[at_] != '"') return false;
      rows.push_back(text_.substr(start, at_ - start));
      ++at_;
    } while (Take(','));
    return Take(']');
  }

 private:
  void SkipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
      ++at_;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The index of a layer key, or -1.
int LayerIndex(std::string_view key) {
  for (WallLayer layer : kLayerOrder)
    if (key == LayerKey(layer)) return int(layer);
  return -1;
}

// `{ "key": value, ... }` with each key once. `member` reads the value of a key and answers the
// key's bit, or -1 to leave the plain form; `seen` gathers the bits.
template <class Member>
bool Object(Scan& scan, unsigned& seen, Member member) {
  seen = 0;
  if (!scan.Take('{') || scan.Take('}')) return false;
  do {
    std::string_view key;
    if (!scan.String(key) || !scan.Take(':')) return false;
    const int bit = member(key);
    if (bit < 0 || (seen & (1u << bit))) return false;
    seen |= 1u << bit;
  } while (scan.Take(','));
  return scan.Take('}');
}

bool Fits(const Rows& rows, int width, int height) {
  if (rows.size() != std::size_t(height)) return false;
  for (std::string_view row : rows)
    if (row.size() != std::size_t(width)) return false;
  return true;
}

}  // namespace

std::optional<PlainWallMap> ReadPlainWallMap(std::string_view text) {
  constexpr int kVersionBit = 0, kColumnsBit = 1, kRowsBit = 2, kFirstLayerBit = 3, kKindsBit = 7;
  Scan scan(text);
  int version = 0, columns = 0, rows = 0;
  Rows layers[4], kindRows[4];
  unsigned keys = 0, kindLayers = 0;
  const bool plain = Object(scan, keys, [&](std::string_view key) -> int {
    if (key == "version") return scan.Whole(version) ? kVersionBit : -1;
    if (key == "x") return scan.Whole(columns) ? kColumnsBit : -1;
    if (key == "y") return scan.Whole(rows) ? kRowsBit : -1;
    if (const int layer = LayerIndex(key); layer >= 0) return scan.RowList(layers[layer], kWallCells) ? kFirstLayerBit + layer : -1;
    if (key != "kinds") return -1;
    // An empty "kinds" object is valid too (all plain) but not this form: it goes the full way.
    const bool kindsPlain = Object(scan, kindLayers, [&](std::string_view layerKey) -> int {
      const int layer = LayerIndex(layerKey);
      return layer >= 0 && scan.RowList(kindRows[layer], kKindCells) ? layer : -1;
    });
    return kindsPlain ? kKindsBit : -1;
  });
  constexpr unsigned kRequired = (1u << kKindsBit) - 1;
  if (!plain || !scan.AtEnd() || (keys & kRequired) != kRequired || version != kWallMapVersion) return std::nullopt;
  if (columns < 1 || rows < 1 || columns > kWallMapMaxSize || rows > kWallMapMaxSize) return std::nullopt;

  PlainWallMap read;
  read.map = std::make_shared<Array2DX2Cell>();
  Array2DX2Cell& map = *read.map;
  map.x = columns;
  map.y = rows;
  for (WallLayer layer : kLayerOrder) {
    const Rows& source = layers[int(layer)];
    const int width = columns + (layer == WallLayer::LeftRight ? 1 : 0);
    const int height = rows + (layer == WallLayer::UpDown ? 1 : 0);
    if (!Fits(source, width, height)) return std::nullopt;
    Bool2dArray cells(width, height);
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) cells.m[std::size_t(i + j * width)] = source[std::size_t(j)][std::size_t(i)] == '1';
    LayerOf(map, layer) = std::move(cells);
  }
  if (!(keys & (1u << kKindsBit))) return read;
  read.kinds = std::make_shared<WallKinds>(map);
  for (WallLayer layer : kLayerOrder) {
    if (!(kindLayers & (1u << int(layer)))) continue;
    const Rows& source = kindRows[int(layer)];
    const Bool2dArray& walls = LayerOf(map, layer);
    if (!Fits(source, walls.x, walls.y)) return std::nullopt;
    for (int j = 0; j < walls.y; ++j) {
      for (int i = 0; i < walls.x; ++i) {
        const char c = source[std::size_t(j)][std::size_t(i)];
        if (c == 'R') read.kinds->Set(layer, i, j, WallKind::Reflect);
        else if (c == 'B') read.kinds->Set(layer, i, j, WallKind::Breakable);
      }
    }
  }
  return read;
}

}  // namespace discarena
