// SPDX-License-Identifier: MIT
#pragma once

// Win32 takes UTF-16 as wchar_t, the form and the core hold it as char16_t: the same 16-bit units.

#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline const wchar_t* wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline std::u16string_view utf16(std::wstring_view text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
