// The one way GLib values are owned here: GObjects, boxed values, strings, errors, signal
// handlers, sources, and user data handed to C callbacks.
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace vantile::base {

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

// One signal handler, disconnected when the holder goes (if its object still has it). Holds a
// reference of the object so the id stays meaningful; gtk_widget_destroy still destroys it.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer object, const char* signal, GCallback callback, gpointer data)
      : object_(G_OBJECT(g_object_ref(object))),
        id_(g_signal_connect(object, signal, callback, data)) {}
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  SignalConnection(SignalConnection&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)), id_(std::exchange(other.id_, 0)) {}
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      object_ = std::exchange(other.object_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~SignalConnection() { disconnect(); }

  void disconnect() {
    if (object_ == nullptr) return;
    if (id_ != 0 && g_signal_handler_is_connected(object_, id_) != FALSE) {
      g_signal_handler_disconnect(object_, id_);
    }
    g_object_unref(object_);
    object_ = nullptr;
    id_ = 0;
  }

 private:
  GObject* object_ = nullptr;
  gulong id_ = 0;
};

// One idle or timeout source: removed when the holder goes, so its callback never runs on a
// freed owner. The callback clears the holder with forget() when it ends the source itself.
class SourceGuard {
 public:
  SourceGuard() = default;
  SourceGuard(const SourceGuard&) = delete;
  SourceGuard& operator=(const SourceGuard&) = delete;
  ~SourceGuard() { reset(); }
  void reset(guint id = 0) {
    if (id_ != 0) g_source_remove(id_);
    id_ = id;
  }
  void forget() { id_ = 0; }
  [[nodiscard]] bool active() const { return id_ != 0; }

 private:
  guint id_ = 0;
};

// A value handed to a C callback as its user data, and taken back (in the callback or the
// destroy notification) as the one owner.
template <class T, class... Args>
[[nodiscard]] gpointer give_data(Args&&... args) {
  return std::make_unique<T>(std::forward<Args>(args)...).release();
}
template <class T>
[[nodiscard]] std::unique_ptr<T> take_data(gpointer data) {
  return std::unique_ptr<T>(static_cast<T*>(data));
}

// Owns one boxed value, string, list or error, released by `Unref` (g_free, g_error_free, a
// type's own unref); adopts what it is given.
template <class T, auto Unref>
class BoxedPtr {
 public:
  BoxedPtr() = default;
  explicit BoxedPtr(T* adopted) : ptr_(adopted) {}
  BoxedPtr(const BoxedPtr&) = delete;
  BoxedPtr& operator=(const BoxedPtr&) = delete;
  BoxedPtr(BoxedPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  BoxedPtr& operator=(BoxedPtr&& other) noexcept {
    if (this != &other) reset(std::exchange(other.ptr_, nullptr));
    return *this;
  }
  ~BoxedPtr() { reset(); }

  void reset(T* adopted = nullptr) {
    if (ptr_ != nullptr) Unref(ptr_);
    ptr_ = adopted;
  }
  [[nodiscard]] T* get() const { return ptr_; }
  [[nodiscard]] T* release() { return std::exchange(ptr_, nullptr); }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

// A string GLib hands over, freed with g_free.
using CharPtr = BoxedPtr<gchar, g_free>;
// An error filled in through a GError** argument, freed with g_error_free.
using ErrorPtr = BoxedPtr<GError, g_error_free>;

}  // namespace vantile::base
