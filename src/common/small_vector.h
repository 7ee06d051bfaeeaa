// SmallVector: a vector that keeps its first N elements inside itself and
// moves to the heap only beyond them. For lists that are short almost
// always and made by the thousand, such as the children of a syntax node.
// It is neither copied nor moved; elements keep their addresses until the
// vector grows past its capacity.
#ifndef QUENLIX_COMMON_SMALL_VECTOR_H_
#define QUENLIX_COMMON_SMALL_VECTOR_H_

#include <cstddef>
#include <new>
#include <utility>

namespace quenlix {

template <class T, std::size_t N>
class SmallVector {
 public:
  SmallVector() : data_(Inline()) {}
  SmallVector(const SmallVector&) = delete;
  SmallVector& operator=(const SmallVector&) = delete;
  ~SmallVector() {
    Destroy();
    if (data_ != Inline()) ::operator delete(data_);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return capacity_; }

  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  void push_back(T value) {
    if (size_ == capacity_) Grow(capacity_ * 2);
    new (data_ + size_) T(std::move(value));
    ++size_;
  }

  // Destroys the elements; the room stays.
  void clear() { Destroy(); }

  // Makes room for `count` elements in all.
  void reserve(std::size_t count) {
    if (count > capacity_) Grow(count);
  }

 private:
  T* Inline() { return reinterpret_cast<T*>(inline_); }

  void Destroy() {
    for (std::size_t i = size_; i > 0; --i) data_[i - 1].~T();
    size_ = 0;
  }

  void Grow(std::size_t capacity) {
    T* grown = static_cast<T*>(::operator new(capacity * sizeof(T)));
    for (std::size_t i = 0; i < size_; ++i) {
      new (grown + i) T(std::move(data_[i]));
      data_[i].~T();
    }
    if (data_ != Inline()) ::operator delete(data_);
    data_ = grown;
    capacity_ = capacity;
  }

  T* data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = N;
  alignas(T) unsigned char inline_[N * sizeof(T)];
};

}  // namespace quenlix

#endif  // QUENLIX_COMMON_SMALL_VECTOR_H_
