// SPDX-License-Identifier: MIT
#pragma once

// The window's layout as the Designer form describes it, read at start-up from the resource
// "TFRMMAIN" (the form file itself, embedded at build time). Positions are pixels at 96 dpi;
// items of a group are relative to the group, as in the form.
//
//   <widget class="QLineEdit" name="edDicke"> geometry 290,45 49x24, text "3,0", toolTip ...
//     -> FormControl{Kind::Edit, "edDicke", {290, 45, 49, 24}, L"3,0", L"Schnittdicke ..."}

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teilwerk::win32 {

struct FormRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct FormColor {
    unsigned char red = 0, green = 0, blue = 0;
};

struct FormControl {
    enum class Kind { Label, Group, RadioItem, Edit };
    Kind kind = Kind::Label;
    std::string name;
    FormRect geometry;
    std::wstring text; // caption, group title or edit text
    std::wstring toolTip;
    bool enabled = true;
    bool checked = false;
    bool bold = false;
    std::optional<FormColor> disabledBase; // background while disabled
    std::vector<FormControl> items;        // the radio items of a group
};

struct FormLayout {
    std::string className;
    std::wstring caption;
    int clientWidth = 0, clientHeight = 0;
    std::wstring fontFamily;
    int fontPixelSize = 0;             // em height at 96 dpi
    int designTextHeight = 0;          // height of "0" in that font at 96 dpi
    std::vector<FormControl> controls; // in creation order
    std::vector<std::string> tabOrder; // control and item names
};

// Reads a form document. Throws EXmlError for malformed XML and std::runtime_error for a form
// that lacks what the window needs (a size, a font size) or holds a widget class it cannot show.
FormLayout parseForm(std::string_view document);

// Converts UTF-8 to UTF-16; throws std::runtime_error for invalid UTF-8.
std::wstring widen(std::string_view utf8);

} // namespace teilwerk::win32
