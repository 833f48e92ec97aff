// SPDX-License-Identifier: MIT
// UTF-8 both ways, as error messages and layout texts use it.
#include <teilwerk/utf8.h>

#include "bounded_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace teilwerk;

TEST(Utf8, RoundTripsEveryLengthOfSequence) {
    const struct {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"Höhe [mm]", "H\xC3\xB6he [mm]"},
        {u"\u00B0", "\xC2\xB0"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\uFFFF\u0080\u07FF\u0800", "\xEF\xBF\xBF\xC2\x80\xDF\xBF\xE0\xA0\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf8(c.utf16), c.utf8);
        EXPECT_EQ(fromUtf8(c.utf8), c.utf16);
    }
}

// A surrogate without its partner becomes U+FFFD on its own. A high surrogate at the very end
// has no partner to look at: the text ends where its heap block ends, so that a look at the next
// unit is an overread the address sanitizer reports, and the same text followed in its buffer by
// a low surrogate, which a look past the end would pair with it.
TEST(Utf8, WritesEachLoneSurrogateAsTheReplacementCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        std::u16string_view utf16;
        std::string utf8;
    } cases[] = {
        {u"\xD800", replacement},
        {u"a\xDBFF", "a" + replacement},
        {u"\xDC00", replacement},
        {u"a\xDFFFz", "a" + replacement + "z"},
        {u"\xD800z", replacement + "z"},
        {u"a\xD800z", "a" + replacement + "z"},
        {u"\xD800\xD800", replacement + replacement},
        {u"\xDC00\xD800", replacement + replacement},
        {u"\xD800\xD83D\xDE00", replacement + "\xF0\x9F\x98\x80"},
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"}, // the last code point, for contrast
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toUtf8(TextAtBlockEnd(c.utf16).view()), c.utf8);
        EXPECT_EQ(toUtf8(TextFollowedBy(c.utf16, u'\xDC00').view()), c.utf8);
    }
}

// Each text also ends where its heap block ends, so that a sequence cut off at the end cannot be
// completed from memory behind it.
TEST(Utf8, RejectsWhatIsNotUtf8) {
    for (std::string_view bad :
         {"\xC3", "\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
          "\xF8\x88\x80\x80\x80", "\xC3\x28", "a\xE2\x82", "a\xF0\x9F\x98"}) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_THROW(fromUtf8(TextAtBlockEnd(bad).view()), EUtf8Error);
        EXPECT_THROW(fromUtf8(TextFollowedBy(bad, '\x80').view()), EUtf8Error);
    }
}
