// SPDX-License-Identifier: MIT
#pragma once

// UTF-8 and UTF-16, as far as the program's texts need them: error messages are UTF-8, the
// window's texts UTF-16.
//
//   toUtf8(u"Höhe") -> "H\xC3\xB6he"    fromUtf8("H\xC3\xB6he") -> u"Höhe"
//   toUtf8(u"\xD800") -> "\xEF\xBF\xBD" (an unpaired surrogate becomes U+FFFD)
//   fromUtf8("\xC3") -> throws EUtf8Error (truncated sequence)

#include <stdexcept>
#include <string>
#include <string_view>

namespace teilwerk {

class EUtf8Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Appends the code point (at most U+10FFFF, no surrogate) in UTF-8.
void appendUtf8(std::string& out, char32_t c);

// The text in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// The text in UTF-16. Throws EUtf8Error for anything that is not UTF-8: a stray or missing
// continuation byte, an overlong form, a surrogate, a code point beyond U+10FFFF.
std::u16string fromUtf8(std::string_view text);

} // namespace teilwerk
