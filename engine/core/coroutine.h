#pragma once
// The C++20 coroutine support types under one name. Standard libraries that predate the
// final standard (libc++ 14, which the WebAssembly toolchain ships) keep them in
// <experimental/coroutine> and std::experimental; the language feature is the same.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif
