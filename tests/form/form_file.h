// SPDX-License-Identifier: MIT
#pragma once

// The window's layout file as the windows read it.

#include <teilwerk/form/form.h>
#include <teilwerk/form/layout.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

inline std::string formFileText() {
    std::ifstream in(TEILWERK_FORM_FILE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline const teilwerk::form::FormLayout& designLayout() {
    static const teilwerk::form::FormLayout layout = teilwerk::form::parseForm(formFileText());
    return layout;
}

// A form over the real layout, created as the window creates it on a system whose decimal symbol
// is a comma.
inline teilwerk::form::Form createdForm(std::u16string_view decimalSymbol = u",") {
    teilwerk::form::Form form(designLayout());
    form.separatorChanged(decimalSymbol);
    form.FormCreate();
    return form;
}

class FreshFormTest : public ::testing::Test {
  protected:
    // Also a case table's way to start each case afresh.
    void SetUp() override { form = createdForm(); }

    teilwerk::form::Form form = createdForm();
};
