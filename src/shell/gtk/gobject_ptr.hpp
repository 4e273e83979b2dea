// Owning pointers for GObjects and GLib boxed types.
#pragma once

#include <glib-object.h>

#include <utility>

namespace vantile::shell::gtk {

// Owns one reference of a GObject; adopts the reference it is given.
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  explicit GObjectPtr(T* adopted) : ptr_(adopted) {}
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  GObjectPtr(GObjectPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) reset(std::exchange(other.ptr_, nullptr));
    return *this;
  }
  ~GObjectPtr() { reset(); }

  // Takes a new reference of a borrowed object.
  static GObjectPtr ref(T* borrowed) {
    if (borrowed != nullptr) g_object_ref(borrowed);
    return GObjectPtr(borrowed);
  }

  void reset(T* adopted = nullptr) {
    if (ptr_ != nullptr) g_object_unref(ptr_);
    ptr_ = adopted;
  }
  [[nodiscard]] T* get() const { return ptr_; }
  [[nodiscard]] T* release() { return std::exchange(ptr_, nullptr); }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

// Owns one reference of a boxed value released by `Unref`.
template <class T, void (*Unref)(T*)>
class BoxedPtr {
 public:
  explicit BoxedPtr(T* adopted) : ptr_(adopted) {}
  BoxedPtr(const BoxedPtr&) = delete;
  BoxedPtr& operator=(const BoxedPtr&) = delete;
  ~BoxedPtr() {
    if (ptr_ != nullptr) Unref(ptr_);
  }
  [[nodiscard]] T* get() const { return ptr_; }
  [[nodiscard]] T* release() { return std::exchange(ptr_, nullptr); }

 private:
  T* ptr_;
};

}  // namespace vantile::shell::gtk
