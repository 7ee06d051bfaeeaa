// RefHandle: the shared, reference-counted handle of every long-lived object.
//
// There is exactly one count block per object. Each handle type keeps a
// registry from object address to block, so a raw pointer (a parent link, or
// `this` inside the object) can be turned back into the object's shared
// handle without creating a second count. When the last handle goes away the
// registry entry is removed and the object is deleted.
//
// Hold a polymorphic object through the handle type of one class only (for
// example RefHandle<Parser> for every parser): each handle type has its own
// registry, so the same object under two handle types would get two counts.
//
// Only making a handle from a pointer needs T complete. Copying, assigning
// and releasing handles also work where T is only declared (a calculation
// context holds the result predicate so), because the deletion is the one
// recorded when the object was registered.
#ifndef QUENLIX_COMMON_REF_HANDLE_H_
#define QUENLIX_COMMON_REF_HANDLE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/flat_hash_map.h"

namespace quenlix {

template <class T>
class RefHandle {
 public:
  // A null handle: refers to no object.
  RefHandle() : block_(nullptr) {}

  // The handle of `object`: its registered block, or a new one that is
  // registered now. The new handle adds one reference. A null pointer gives a
  // null handle.
  explicit RefHandle(T* object) : block_(nullptr) {
    if (object == nullptr) return;
    auto& registry = Registry();
    if (Block** found = registry.Find(object)) {
      block_ = *found;
    } else {
      block_ = NewBlock(object);
      registry.Insert(object, block_);
      deleter_ = &DeleteObject;
    }
    ++block_->count;
  }

  RefHandle(const RefHandle& other) : block_(other.block_) {
    if (block_ != nullptr) ++block_->count;
  }
  RefHandle(RefHandle&& other) noexcept : block_(other.block_) {
    other.block_ = nullptr;
  }
  RefHandle& operator=(const RefHandle& other) {
    if (other.block_ != nullptr) ++other.block_->count;
    Release();
    block_ = other.block_;
    return *this;
  }
  RefHandle& operator=(RefHandle&& other) noexcept {
    if (this != &other) {
      Release();
      block_ = other.block_;
      other.block_ = nullptr;
    }
    return *this;
  }
  ~RefHandle() { Release(); }

  T* get() const { return block_ == nullptr ? nullptr : block_->object; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const RefHandle& other) const { return get() == other.get(); }
  bool operator!=(const RefHandle& other) const { return get() != other.get(); }

  // Number of handles that refer to the object; 0 for a null handle.
  std::int32_t use_count() const {
    return block_ == nullptr ? 0 : block_->count;
  }

  // Drops this handle's reference; the handle is null afterwards.
  void reset() {
    Release();
    block_ = nullptr;
  }

  // Number of objects of this handle type that are alive through handles.
  static std::size_t RegisteredCount() { return Registry().size(); }

 private:
  struct Block {
    std::int32_t count;
    T* object;
  };

  // Set before the first block of this handle type exists, so every
  // release finds it.
  static inline void (*deleter_)(T*) = nullptr;
  static void DeleteObject(T* object) { delete object; }

  static FlatHashMap<const T*, Block*>& Registry() {
    static auto* registry = new FlatHashMap<const T*, Block*>();
    return *registry;
  }

  // Blocks are recycled through a free list: handles of short-lived objects
  // (parser items) come and go by the thousand.
  static std::vector<Block*>& FreeBlocks() {
    static auto* free_blocks = new std::vector<Block*>();
    return *free_blocks;
  }
  static Block* NewBlock(T* object) {
    std::vector<Block*>& free_blocks = FreeBlocks();
    if (free_blocks.empty()) return new Block{0, object};
    Block* block = free_blocks.back();
    free_blocks.pop_back();
    *block = Block{0, object};
    return block;
  }

  void Release() {
    if (block_ == nullptr) return;
    if (--block_->count == 0) {
      Block* dying = block_;
      block_ = nullptr;
      Registry().Erase(dying->object);
      T* object = dying->object;
      FreeBlocks().push_back(dying);
      deleter_(object);
    }
  }

  Block* block_;
};

}  // namespace quenlix

#endif  // QUENLIX_COMMON_REF_HANDLE_H_
