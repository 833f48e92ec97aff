// SPDX-License-Identifier: MIT
#include <teilwerk/utf8.h>

#include <cstdint>

namespace teilwerk {

// Converts between UTF-16 and UTF-8 one code point at a time. toUtf8 joins surrogate pairs and
// hands each code point to appendUtf8, which picks one to four bytes by size and checks nothing
// itself. The two directions treat bad input differently: toUtf8 puts U+FFFD in place of a lone
// surrogate, while fromUtf8 throws EUtf8Error at the first malformed sequence.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // The bound on i + 1 comes before the read, so a high surrogate at the very end falls
        // through to the replacement branch.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    const auto fail = [] { throw EUtf8Error("ungültiges UTF-8"); };
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int more = 0;
        char32_t c = 0;
        char32_t least = 0; // the smallest code point that needs this many bytes
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            more = 1, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3, c = lead & 0x07, least = 0x10000;
        } else {
            fail();
        }
        // i < text.size() holds here, so the subtraction cannot wrap; a sequence cut off by the
        // end of the text fails before its missing bytes are read.
        if (text.size() - i <= static_cast<std::size_t>(more))
            fail();
        for (int k = 1; k <= more; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80)
                fail();
            c = (c << 6) | (b & 0x3F);
        }
        // The masks above let these through: C0 80 decodes to 0, below its least of 0x80, and a
        // lead byte of F5 gives a value above 0x10FFFF.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            fail();
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits 0x3D give D83D, the
            // lower ten 0x200 give DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += static_cast<std::size_t>(more) + 1;
    }
    return out;
}

} // namespace teilwerk
