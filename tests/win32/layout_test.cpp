// SPDX-License-Identifier: MIT
// The layout the program carries: the form's reader and rules are tested on the host
// (tests/form); here only that the embedded resource is the window's form.
#include <teilwerk/form/layout.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

TEST(FormLayout, TheEmbeddedFormIsTheWindowInCreationAndTabOrder) {
    HRSRC info = FindResourceW(nullptr, L"TFRMMAIN", MAKEINTRESOURCEW(10));
    ASSERT_NE(info, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, info)));
    const teilwerk::form::FormLayout form =
        teilwerk::form::parseForm(std::string_view(bytes, SizeofResource(nullptr, info)));

    EXPECT_EQ(form.className, "TfrmMain");
    EXPECT_EQ(form.caption, u"Teilwerk");
    std::string order;
    for (const teilwerk::form::FormControl& c : form.controls)
        order += c.name + " ";
    EXPECT_EQ(order, "Label1 Label2 Label3 Label4 Label5 Label6 Label7 rgRichtung edDicke "
                     "edHoehe edBreite edAnschlag edWinkel edSchnitt ");
    EXPECT_EQ(form.tabOrder.size(), 8u);
}
