#pragma once
// One spelling for the coroutine support types. Desktop compilers ship <coroutine>; the web
// toolchain's older library only has <experimental/coroutine>. Engine code names the types as
// plat::coro::coroutine_handle, plat::coro::suspend_always and so on.

#if __has_include(<coroutine>)
#include <coroutine>
namespace plat::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace plat::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace plat::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace plat::coro
#else
#error "No coroutine support in this standard library"
#endif
