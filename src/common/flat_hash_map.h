// FlatHashMap: an open-addressed hash map (linear probing, at most half
// full) for small keys looked up on hot paths: the handle registries and the
// node cache of an index. A look-up is a multiplication and usually one
// probe, and inserting allocates only when the table grows.
//
// The key Key() (0, or a null pointer) marks an empty slot and cannot be
// stored.
#ifndef QUENLIX_COMMON_FLAT_HASH_MAP_H_
#define QUENLIX_COMMON_FLAT_HASH_MAP_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quenlix {

template <class Key, class Value>
class FlatHashMap {
 public:
  FlatHashMap() : slots_(kInitialSlots), shift_(64 - kInitialBits) {}

  // The value stored under `key`, or null. Valid until the next Insert.
  Value* Find(const Key& key) {
    if (key == Key()) return nullptr;
    for (std::size_t i = Home(key);; i = Next(i)) {
      if (slots_[i].key == key) return &slots_[i].value;
      if (slots_[i].key == Key()) return nullptr;
    }
  }

  // Stores `value` under `key`, which must not be stored yet.
  void Insert(const Key& key, Value value) {
    if (2 * (size_ + 1) > slots_.size()) Grow();
    Place(key, std::move(value));
    ++size_;
  }

  // Makes room for `count` entries in all, so that inserting up to them
  // grows the table at most once, now.
  void Reserve(std::size_t count) {
    std::size_t slots = slots_.size();
    while (2 * count > slots) slots *= 2;
    if (slots != slots_.size()) GrowTo(slots);
  }

  // The value stored under `key`, stored first as Value() when missing.
  // Valid until the next Insert.
  Value* FindOrInsert(const Key& key) {
    if (Value* found = Find(key)) return found;
    Insert(key, Value());
    return Find(key);
  }

  // Removes `key` if it is stored.
  void Erase(const Key& key) {
    std::size_t hole = Home(key);
    while (!(slots_[hole].key == key)) {
      if (slots_[hole].key == Key()) return;
      hole = Next(hole);
    }
    slots_[hole] = Slot();
    --size_;
    // Moves back the entries whose probe passed the hole.
    for (std::size_t j = Next(hole); !(slots_[j].key == Key()); j = Next(j)) {
      const std::size_t home = Home(slots_[j].key);
      const bool reachable =
          hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
      if (reachable) continue;
      slots_[hole] = std::move(slots_[j]);
      slots_[j] = Slot();
      hole = j;
    }
  }

  // Calls `visit(key, value)` for every entry, in no particular order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const Slot& slot : slots_) {
      if (!(slot.key == Key())) visit(slot.key, slot.value);
    }
  }

  std::size_t size() const { return size_; }

  void clear() {
    slots_.assign(kInitialSlots, Slot());
    shift_ = 64 - kInitialBits;
    size_ = 0;
  }

 private:
  static constexpr int kInitialBits = 4;
  static constexpr std::size_t kInitialSlots = std::size_t{1} << kInitialBits;

  struct Slot {
    Key key = Key();
    Value value = Value();
  };

  static std::uint64_t Bits(std::uint32_t key) { return key; }
  static std::uint64_t Bits(std::uint64_t key) { return key; }
  template <class T>
  static std::uint64_t Bits(T* key) {
    return reinterpret_cast<std::uintptr_t>(key);
  }

  // Fibonacci hashing: the top bits of the product.
  std::size_t Home(const Key& key) const {
    return static_cast<std::size_t>((Bits(key) * 11400714819323198485ull) >>
                                    shift_);
  }
  std::size_t Next(std::size_t i) const {
    return (i + 1) & (slots_.size() - 1);
  }

  void Place(const Key& key, Value value) {
    std::size_t i = Home(key);
    while (!(slots_[i].key == Key())) i = Next(i);
    slots_[i].key = key;
    slots_[i].value = std::move(value);
  }

  void Grow() { GrowTo(slots_.size() * 2); }

  void GrowTo(std::size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(slots_);
    while ((std::size_t{1} << (64 - shift_)) < slots) --shift_;
    for (Slot& slot : old) {
      if (!(slot.key == Key())) Place(slot.key, std::move(slot.value));
    }
  }

  std::vector<Slot> slots_;  // 2^(64 - shift_) slots
  int shift_;
  std::size_t size_ = 0;
};

}  // namespace quenlix

#endif  // QUENLIX_COMMON_FLAT_HASH_MAP_H_
