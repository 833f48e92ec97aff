// SPDX-License-Identifier: MIT
// The XML subset that the layout file is read with.
#include <teilwerk/form/xml.h>

#include <gtest/gtest.h>

#include <string>

using namespace teilwerk::form;

// Parses small documents from string literals and checks the resulting element tree, then feeds in
// malformed ones that must each end in EXmlError.
TEST(XmlReader, ReadsElementsAttributesTextAndEntities) {
    const XmlElement root = parseXml("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->"
                                     "<a x='1' y=\"&quot;2&quot;\"><b>T&amp;C &#xE4;&#252;&#39;</b>"
                                     "<!-- inside --><c/></a>\n");
    EXPECT_EQ(root.name, "a");
    EXPECT_EQ(root.attribute("x"), "1");
    EXPECT_EQ(root.attribute("y"), "\"2\"");
    // A missing attribute reads as an empty string, a missing child as null.
    EXPECT_EQ(root.attribute("z"), "");
    // The comment between b and c is no child; a wrong count stops the test before child("b") is
    // dereferenced.
    ASSERT_EQ(root.children.size(), 2u);
    // References come out as UTF-8: &#252; is U+00FC, bytes C3 BC.
    EXPECT_EQ(root.child("b")->text, "T&C \xC3\xA4\xC3\xBC'");
    EXPECT_NE(root.child("c"), nullptr);
    EXPECT_EQ(root.child("d"), nullptr);
}

TEST(XmlReader, RejectsWhatIsNotWellFormed) {
    // &#xD800; is a surrogate; &#1234567; and &#x110000; lie above U+10FFFF, the last code point.
    for (const char* bad :
         {"", "<a>", "<a></b>", "<a x=1/>", "<a>&nbsp;</a>", "<a>&#0;</a>", "<a/><b/>", "<a x='1/>",
          "<a>&amp</a>", "<!-- open <a/>", "<a>&#xD800;</a>", "<a>&#x110000;</a>",
          "<a>&#1234567;</a>", "<?xml <a/>"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseXml(bad), EXmlError);
    }
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    EXPECT_THROW(parseXml(deep), EXmlError);
}
