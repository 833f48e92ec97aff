// SPDX-License-Identifier: MIT
#pragma once

// Texts laid out so that a read past their end shows: one in a heap block of exactly its length,
// which the address sanitizer guards, and one with another character right behind it, which a
// reader that looks too far takes for part of the text in any build.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A copy of a text with no terminator and nothing else behind it in its block.
template <class Char> class TextAtBlockEnd {
  public:
    explicit TextAtBlockEnd(std::basic_string_view<Char> text)
        : m_units(std::make_unique_for_overwrite<Char[]>(text.size())), m_size(text.size()) {
        std::copy(text.begin(), text.end(), m_units.get());
    }
    std::basic_string_view<Char> view() const { return {m_units.get(), m_size}; }

  private:
    std::unique_ptr<Char[]> m_units;
    std::size_t m_size;
};

// A text that the character `next` follows in memory: the view ends before it.
template <class Char> class TextFollowedBy {
  public:
    TextFollowedBy(std::basic_string_view<Char> text, Char next) : m_buffer(text) {
        m_buffer += next;
    }
    std::basic_string_view<Char> view() const {
        return std::basic_string_view<Char>(m_buffer).substr(0, m_buffer.size() - 1);
    }

  private:
    std::basic_string<Char> m_buffer;
};

template <class Char> TextAtBlockEnd(std::basic_string_view<Char>) -> TextAtBlockEnd<Char>;
template <class Char> TextFollowedBy(std::basic_string_view<Char>, Char) -> TextFollowedBy<Char>;
