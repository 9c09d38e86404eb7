#pragma once
// Internal: the colliders in contact, keyed by the pair of their ids. Open addressing with
// linear probing; no allocation once it has grown to the level's size.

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
  std::uint64_t key = 0;  // 0 marks a free slot (collider ids start at 1)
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

  int size() const { return count_; }

  const PairEntry* Find(std::uint64_t key) const {
    if (count_ == 0) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & Mask()) {
      if (slots_[i].key == key) return &slots_[i];
      if (slots_[i].key == 0) return nullptr;
    }
  }
  PairEntry* Find(std::uint64_t key) { return const_cast<PairEntry*>(std::as_const(*this).Find(key)); }

  // Existing entry, or a new one with only the key set (`inserted` tells which).
  PairEntry& FindOrInsert(std::uint64_t key, bool& inserted) {
    if ((count_ + 1) * 4 > int(slots_.size()) * 3) Grow();
    std::size_t i = Home(key);
    for (; slots_[i].key != 0; i = (i + 1) & Mask()) {
      if (slots_[i].key == key) {
        inserted = false;
        return slots_[i];
      }
    }
    slots_[i] = PairEntry{};
    slots_[i].key = key;
    ++count_;
    inserted = true;
    return slots_[i];
  }

  void Erase(std::uint64_t key) {
    if (count_ == 0) return;
    std::size_t i = Home(key);
    while (slots_[i].key != key) {
      if (slots_[i].key == 0) return;
      i = (i + 1) & Mask();
    }
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & Mask(); slots_[j].key != 0; j = (j + 1) & Mask()) {
      std::size_t home = Home(slots_[j].key);
      bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
      if (movable) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = PairEntry{};
    --count_;
  }

  // Calls fn(entry) for every entry; fn must not insert or erase.
  template <class Fn>
  void ForEach(Fn&& fn) {
    if (count_ == 0) return;
    for (auto& slot : slots_)
      if (slot.key != 0) fn(slot);
  }

  void Clear() {
    for (auto& slot : slots_) slot = PairEntry{};
    count_ = 0;
  }

 private:
  std::size_t Mask() const { return slots_.size() - 1; }
  std::size_t Home(std::uint64_t key) const {
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 40) & Mask();
  }
  void Grow() {
    std::vector<PairEntry> old;
    old.swap(slots_);
    slots_.resize(old.size() * 2);
    count_ = 0;
    for (auto& entry : old) {
      if (entry.key == 0) continue;
      bool inserted = false;
      FindOrInsert(entry.key, inserted) = entry;
    }
  }

  std::vector<PairEntry> slots_;
  int count_ = 0;
};

}  // namespace engine::detail
