// SPDX-License-Identifier: MIT
// The form reader, the embedded layout, and the error box's text.
#include "errorbox.h"
#include "formlayout.h"
#include "xmlreader.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using namespace teilwerk::win32;

TEST(XmlReader, ReadsElementsAttributesTextAndEntities) {
    const XmlElement root = parseXml("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->"
                                     "<a x='1' y=\"&quot;2&quot;\"><b>T&amp;C &#xE4;&#252;</b>"
                                     "<!-- inside --><c/></a>\n");
    EXPECT_EQ(root.name, "a");
    EXPECT_EQ(root.attribute("x"), "1");
    EXPECT_EQ(root.attribute("y"), "\"2\"");
    EXPECT_EQ(root.attribute("z"), "");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.child("b")->text, "T&C \xC3\xA4\xC3\xBC");
    EXPECT_NE(root.child("c"), nullptr);
    EXPECT_EQ(root.child("d"), nullptr);
}

TEST(XmlReader, RejectsWhatIsNotWellFormed) {
    for (const char* bad : {"", "<a>", "<a></b>", "<a x=1/>", "<a>&nbsp;</a>", "<a>&#0;</a>",
                            "<a/><b/>", "<a x='1/>", "<a>&amp</a>", "<!-- open <a/>"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseXml(bad), EXmlError);
    }
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    EXPECT_THROW(parseXml(deep), EXmlError);
}

TEST(FormLayout, TheEmbeddedFormHoldsTheWindowInCreationAndTabOrder) {
    HRSRC info = FindResourceW(nullptr, L"TFRMMAIN", MAKEINTRESOURCEW(10));
    ASSERT_NE(info, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, info)));
    const FormLayout form = parseForm(std::string_view(bytes, SizeofResource(nullptr, info)));

    EXPECT_EQ(form.className, "TfrmMain");
    EXPECT_EQ(form.caption, L"Teilwerk");
    EXPECT_EQ(form.clientWidth, 354);
    EXPECT_EQ(form.clientHeight, 242);
    EXPECT_EQ(form.fontFamily, L"Tahoma");
    EXPECT_EQ(form.fontPixelSize, 13);
    EXPECT_EQ(form.designTextHeight, 16);
    std::string order;
    for (const FormControl& c : form.controls)
        order += c.name + " ";
    EXPECT_EQ(order, "Label1 Label2 Label3 Label4 Label5 Label6 Label7 rgRichtung edDicke "
                     "edHoehe edBreite edAnschlag edWinkel edSchnitt ");
    const FormControl& group = form.controls[7];
    ASSERT_EQ(group.items.size(), 2u);
    EXPECT_EQ(group.items[0].text, L"nach links");
    EXPECT_TRUE(group.items[0].checked);
    EXPECT_EQ(group.items[1].geometry.top, 38);
    EXPECT_TRUE(form.controls[6].bold);
    EXPECT_EQ(form.controls[4].text, L"Ânschlag [mm]:");
    EXPECT_FALSE(form.controls[11].enabled);
    ASSERT_TRUE(form.controls[11].disabledBase.has_value());
    EXPECT_EQ(form.controls[11].disabledBase->red, 192);
    EXPECT_EQ(form.tabOrder.size(), 8u);
}

TEST(FormLayout, RejectsAFormTheWindowCannotShow) {
    const char* const bad[] = {
        "<ui/>",
        "<ui><widget class='QWidget' name='F'/></ui>",
        "<ui><widget class='QWidget' name='F'><property name='geometry'><rect><x>0</x><y>0</y>"
        "<width>1</width><height>x</height></rect></property></widget></ui>",
        "<ui><widget class='QWidget' name='F'><property name='geometry'><rect><x>0</x><y>0</y>"
        "<width>1</width><height>1</height></rect></property>"
        "<property name='fontPixelSize'><number>13</number></property>"
        "<property name='designTextHeight'><number>16</number></property>"
        "<widget class='QPushButton' name='b'/></widget></ui>",
    };
    for (const char* form : bad) {
        SCOPED_TRACE(form);
        EXPECT_THROW(parseForm(form), std::runtime_error);
    }
}

TEST(ErrorBox, AppendsAFullStopAfterACharacterBeyondTheFullStop) {
    const struct {
        const wchar_t* message;
        const wchar_t* text;
    } cases[] = {
        {L"Zugriff verweigert", L"Zugriff verweigert."},
        {L"Fertig.", L"Fertig."},
        {L"Fehler!", L"Fehler!"},
        {L"Wert: 5", L"Wert: 5."},
        {L"Liste:", L"Liste:."},
        {L"100 %", L"100 %"},
        {L"(leer)", L"(leer)"},
        {L"Größe ü", L"Größe ü."},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorBoxText(c.message), c.text);
}
