// SPDX-License-Identifier: MIT
#pragma once

// The window's layout file as the windows read it.

#include <teilwerk/calculation.h>
#include <teilwerk/form/form.h>
#include <teilwerk/form/layout.h>
#include <teilwerk/numbertext.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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

// A fresh form over the real layout, created as the window creates it: the separator ',' and a
// clean calculation state first.
class FreshFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        teilwerk::formatSettings().decimalSeparator = u',';
        teilwerk::calcState() = {};
        form = teilwerk::form::Form(designLayout());
        form.FormCreate();
    }
    void TearDown() override { teilwerk::formatSettings().decimalSeparator = u','; }

    teilwerk::form::Form form{designLayout()};
};
