#pragma once
// Internal: the colliders in contact, keyed by the pair of their ids. Entries sit densely in one
// array (so the per-step sweeps over them are linear); an open-addressing index finds them by
// key. No allocation once it has grown to the level's size.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {
class Collider;
}

namespace engine::detail {

enum class PairKind : std::uint8_t { Collision, Trigger };

struct PairEntry {
  std::uint64_t key = 0;
  Collider* a = nullptr;  // lower id
  Collider* b = nullptr;
  std::uint32_t stamp = 0;  // step that last saw the pair touching
  PairKind kind = PairKind::Collision;
  bool announced = false;  // the enter has been delivered
  int event = -1;          // this step's event for the pair, while stamp is the current step
};

inline std::uint64_t PairKey(std::uint32_t idA, std::uint32_t idB) {
  return idA < idB ? (std::uint64_t(idA) << 32) | idB : (std::uint64_t(idB) << 32) | idA;
}

class PairTable {
 public:
  PairTable() { slots_.resize(64); }

  int size() const { return int(entries_.size()); }
  // Entries in no particular order; valid until the next insert or erase.
  std::vector<PairEntry>& entries() { return entries_; }

  const PairEntry* Find(std::uint64_t key) const {
    for (std::size_t i = Home(key);; i = (i + 1) & Mask()) {
      if (slots_[i].index < 0) return nullptr;
      if (slots_[i].key == key) return &entries_[std::size_t(slots_[i].index)];
    }
  }
  PairEntry* Find(std::uint64_t key) { return const_cast<PairEntry*>(std::as_const(*this).Find(key)); }

  // Existing entry, or a new one with only the key set (`inserted` tells which). The reference
  // holds until the next insert or erase.
  PairEntry& FindOrInsert(std::uint64_t key, bool& inserted) {
    if ((entries_.size() + 1) * 4 > slots_.size() * 3) Grow();
    std::size_t i = Home(key);
    for (; slots_[i].index >= 0; i = (i + 1) & Mask()) {
      if (slots_[i].key == key) {
        inserted = false;
        return entries_[std::size_t(slots_[i].index)];
      }
    }
    slots_[i] = {key, int(entries_.size())};
    entries_.push_back(PairEntry{});
    entries_.back().key = key;
    inserted = true;
    return entries_.back();
  }

  void Erase(std::uint64_t key) {
    std::size_t i = SlotOf(key);
    if (i == kNone) return;
    // The last entry fills the hole in the dense array.
    int index = slots_[i].index;
    std::size_t last = entries_.size() - 1;
    if (std::size_t(index) != last) {
      entries_[std::size_t(index)] = entries_[last];
      slots_[SlotOf(entries_[last].key)].index = index;
    }
    entries_.pop_back();
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & Mask(); slots_[j].index >= 0; j = (j + 1) & Mask()) {
      std::size_t home = Home(slots_[j].key);
      bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
      if (movable) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = Slot{};
  }

  void Clear() {
    entries_.clear();
    for (auto& slot : slots_) slot = Slot{};
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    int index = -1;
  };
  static constexpr std::size_t kNone = ~std::size_t(0);

  std::size_t Mask() const { return slots_.size() - 1; }
  std::size_t Home(std::uint64_t key) const {
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 40) & Mask();
  }
  std::size_t SlotOf(std::uint64_t key) const {
    for (std::size_t i = Home(key);; i = (i + 1) & Mask()) {
      if (slots_[i].index < 0) return kNone;
      if (slots_[i].key == key) return i;
    }
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (std::size_t n = 0; n < entries_.size(); ++n) {
      std::size_t i = Home(entries_[n].key);
      while (slots_[i].index >= 0) i = (i + 1) & Mask();
      slots_[i] = {entries_[n].key, int(n)};
    }
  }

  std::vector<PairEntry> entries_;
  std::vector<Slot> slots_;
};

}  // namespace engine::detail
