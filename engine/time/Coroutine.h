// The coroutine handle types under one name: the standard <coroutine> where the C++ library has
// it, the older <experimental/coroutine> (the browser toolchain's library) otherwise. The
// compiler looks the types up in whichever namespace its library provides.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
