// SPDX-License-Identifier: MIT
// UTF-8 both ways, as error messages and layout texts use it.
#include <teilwerk/utf8.h>

#include <gtest/gtest.h>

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
    EXPECT_EQ(toUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
}

TEST(Utf8, RejectsWhatIsNotUtf8) {
    for (const char* bad : {"\xC3", "\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                            "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xC3\x28", "a\xE2\x82"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(fromUtf8(bad), EUtf8Error);
    }
}
