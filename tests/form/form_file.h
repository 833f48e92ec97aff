// SPDX-License-Identifier: MIT
#pragma once

// The window's layout file as the windows read it.

#include <teilwerk/form/layout.h>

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
