#pragma once
// Base of scene objects and components, and the weak handle that reads empty once its
// target is destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

namespace detail {
// Shared between an object and every handle to it; `alive` drops when the object is freed.
struct Anchor {
  bool alive = true;
};
}  // namespace detail

class Object {
 public:
  Object() : anchor_(std::make_shared<detail::Anchor>()), instanceId_(NextInstanceId()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { anchor_->alive = false; }

  // Unique for the process's lifetime, never reused.
  std::uint64_t instanceId() const { return instanceId_; }

 protected:
  // Lets an owned part (a Transform) share its owner's lifetime token.
  void ShareAnchor(const Object& owner) { anchor_ = owner.anchor_; }

 private:
  template <class T>
  friend class Ref;
  static std::uint64_t NextInstanceId();

  std::shared_ptr<detail::Anchor> anchor_;
  std::uint64_t instanceId_;
};

// Weak handle to an object or component. Reads as empty once the target has been freed
// (at the end of the frame after Destroy, or at once after DestroyImmediate).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) {
      pointer_ = target;
      anchor_ = static_cast<const Object*>(target)->anchor_;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return (anchor_ && anchor_->alive) ? pointer_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void Reset() { pointer_ = nullptr; anchor_.reset(); }

 private:
  T* pointer_ = nullptr;
  std::shared_ptr<detail::Anchor> anchor_;
};

// Handle to the same target seen as another type; empty when the target is not a `T`.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
  return Ref<T>(dynamic_cast<T*>(ref.get()));
}

}  // namespace engine
