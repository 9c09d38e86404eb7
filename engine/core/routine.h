#pragma once
// Frame-stepped routines: C++20 coroutines owned by a component and resumed by the world.
//
//   engine::Routine Blink(Light* light) {
//     for (;;) { light->Toggle(); co_await engine::WaitForSeconds{0.5f}; }
//   }
//   handle = StartCoroutine(Blink(light));
//
// A routine runs at once up to its first wait. It ends when it returns, when it is stopped,
// when its owner is destroyed or when the owner's object is deactivated. After any wait,
// check the handles you hold: the objects they point to may be gone.

#include "engine/core/coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, SecondsRealtime, FixedUpdate, EndOfFrame, Until, Done };

// Shared between a running routine and the handles to it.
struct RoutineControl {
  bool stopped = false;
  bool finished = false;
};

namespace detail {
struct RoutineEntry {
  co::coroutine_handle<> root;
  co::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;
  std::int64_t suspendFrame = 0;
  std::function<bool()> until;
  Component* owner = nullptr;
  std::shared_ptr<RoutineControl> control;
};
// Marks the entry as waiting; defined by the world, which knows the clock.
void SetWait(RoutineEntry* entry, co::coroutine_handle<> leaf, WaitKind kind, double seconds);
void SetWaitUntil(RoutineEntry* entry, co::coroutine_handle<> leaf, std::function<bool()> until);
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    detail::RoutineEntry* entry = nullptr;
    co::coroutine_handle<> parent;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      co::coroutine_handle<> await_suspend(co::coroutine_handle<promise_type> self) noexcept {
        auto& promise = self.promise();
        if (promise.parent) {
          promise.entry->leaf = promise.parent;
          return promise.parent;
        }
        if (promise.entry) promise.entry->wait = WaitKind::Done;
        return co::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  explicit operator bool() const { return bool(handle_); }
  // Gives up ownership of the coroutine frame (the world takes it when the routine starts).
  Handle Release() { return std::exchange(handle_, {}); }

  // `co_await OtherRoutine();` runs the other routine to its end, then goes on.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <class Promise>
  co::coroutine_handle<> await_suspend(co::coroutine_handle<Promise> parent) {
    auto& child = handle_.promise();
    child.entry = parent.promise().entry;
    child.parent = parent;
    child.entry->leaf = handle_;
    return handle_;
  }
  void await_resume() {
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
  }

 private:
  Handle handle_;
};

// Handle to a started routine; empty or finished handles are harmless to stop.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<RoutineControl> control) : control_(std::move(control)) {}
  // True while the routine has neither ended nor been stopped.
  bool running() const { return control_ && !control_->stopped && !control_->finished; }
  explicit operator bool() const { return bool(control_); }
  const std::shared_ptr<RoutineControl>& control() const { return control_; }

 private:
  std::shared_ptr<RoutineControl> control_;
};
using CoroutineHandle = Coroutine;

// Waits that many seconds of scaled game time (stands still at time scale 0). At least one frame.
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(co::coroutine_handle<Promise> h) {
    detail::SetWait(h.promise().entry, h, WaitKind::Seconds, seconds);
  }
  void await_resume() const noexcept {}
};

// Waits that many seconds of real time, whatever the time scale. At least one frame.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(co::coroutine_handle<Promise> h) {
    detail::SetWait(h.promise().entry, h, WaitKind::SecondsRealtime, seconds);
  }
  void await_resume() const noexcept {}
};

// Resumes in the next frame, after the per-frame step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(co::coroutine_handle<Promise> h) {
    detail::SetWait(h.promise().entry, h, WaitKind::NextFrame, 0);
  }
  void await_resume() const noexcept {}
};

// Resumes after the next fixed step's FixedUpdate, before the physics step.
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(co::coroutine_handle<Promise> h) {
    detail::SetWait(h.promise().entry, h, WaitKind::FixedUpdate, 0);
  }
  void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after drawing.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(co::coroutine_handle<Promise> h) {
    detail::SetWait(h.promise().entry, h, WaitKind::EndOfFrame, 0);
  }
  void await_resume() const noexcept {}
};

// Resumes on the first frame, from the next one on, where the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(co::coroutine_handle<Promise> h) {
    detail::SetWaitUntil(h.promise().entry, h, condition);
  }
  void await_resume() const noexcept {}
};

// Resumes on the first frame, from the next one on, where the condition no longer holds.
inline WaitUntil WaitWhile(std::function<bool()> condition) {
  return WaitUntil{[c = std::move(condition)] { return !c(); }};
}

// Resumes once a routine started elsewhere has ended or been stopped.
inline WaitUntil WaitForRoutine(Coroutine routine) {
  return WaitUntil{[routine] { return !routine.running(); }};
}

}  // namespace engine
