// SPDX-License-Identifier: MIT
#pragma once

// Included before every source of the WebAssembly build. Debian 12's emscripten (3.1.6) ships a
// libc++ without std::bit_cast, which the core uses to take doubles apart; its clang has the
// builtin that later libc++ implements it with. Newer emscripten releases have their own, and
// this adds nothing there.
#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From> constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif

// Likewise std::make_unique_for_overwrite, which the tests use for texts at the end of a block.
#include <memory>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
} // namespace std
#endif
