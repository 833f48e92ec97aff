// SPDX-License-Identifier: MIT
#pragma once

// The window's layout: the Designer form Unit1.ui read into plain data, and the arithmetic that
// places it for the real window font. Both windows apply what this computes and nothing else.
//
// Reading: positions are pixels at 96 dpi; items of a group are relative to the group.
//   <widget class="QLineEdit" name="edDicke"> geometry 290,45 49x24, text "3,0", toolTip ...
//     -> FormControl{Kind::Edit, "edDicke", {290, 45, 49, 24}, u"3,0", u"Schnittdicke ..."}
//
// Placing: every position grows with the text height H of the window font (the height of "0"),
// against the form's design text height D (16): a design value v becomes v * H / D, rounded half
// away from zero. Edges are scaled, not sizes, so controls that touch at design size still touch.
// An edit is as tall as the text of its own font plus its border (text height + 8), whatever H
// is; a label is exactly as large as its
// caption; a control with a font of its own (the bold heading) has that font scaled by H / D.
// With H = 20 the 354 x 242 client area becomes 443 x 303, and edDicke's edges 290, 45, 339
// become 363, 56, 424.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teilwerk::form {

struct FormRect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    friend bool operator==(const FormRect&, const FormRect&) = default;
};

struct FormSize {
    int width = 0, height = 0;
    friend bool operator==(const FormSize&, const FormSize&) = default;
};

struct FormColor {
    unsigned char red = 0, green = 0, blue = 0;
    friend bool operator==(const FormColor&, const FormColor&) = default;
};

struct FormControl {
    enum class Kind { Label, Group, RadioItem, Edit };
    Kind kind = Kind::Label;
    std::string name;
    FormRect geometry;
    std::u16string text; // caption, group title or edit text
    std::u16string toolTip;
    bool enabled = true;
    bool checked = false;
    bool bold = false;                     // has a bold font of its own
    std::optional<FormColor> disabledBase; // background while disabled
    std::string buddy;                     // a label's field, which is named after its caption
    std::vector<FormControl> items;        // the radio items of a group
};

struct FormLayout {
    std::string className;
    std::u16string caption;
    int clientWidth = 0, clientHeight = 0;
    std::u16string fontFamily;
    int fontPixelSize = 0;             // em height at 96 dpi
    int designTextHeight = 0;          // height of "0" in that font at 96 dpi
    std::vector<FormControl> controls; // in creation order
    std::vector<std::string> tabOrder; // control and item names

    // The control or group item with that name, or nullptr.
    const FormControl* find(std::string_view name) const;
};

// Reads a form document. Throws EXmlError for malformed XML and std::runtime_error (its message
// starting "Formular: ") for a form the windows cannot show: no size or font size, a widget class
// they do not know, a control missing or one they have no place for, text that is not UTF-8.
FormLayout parseForm(std::string_view document);

// v * textHeight / designTextHeight, halves away from zero: scaled(290, 20, 16) == 363,
// scaled(-290, 20, 16) == -363.
int scaled(int value, int textHeight, int designTextHeight);

// The left, top, right and bottom edges scaled; width and height are their differences.
// {290, 45, 49 x 24} at 20 / 16 -> {363, 56, 61 x 30}.
FormRect scaledRect(const FormRect& design, int textHeight, int designTextHeight);

// The window font's em height in pixels on a screen of the given logical resolution, from its
// design height at 96 dpi: 13 at 96 dpi, 16 at 120 dpi (16.25), 20 at 144 dpi (19.5).
int fontPixelSize(int designPixelSize, int dpi);

// An edit's height for a font whose text height is textHeight: the text and 8 pixels of border
// and inner margin (24 for 16).
int editHeight(int textHeight);

// The em height of a control's own font (the bold heading) at text height H: its design height
// scaled by H / D, like every position. 13 at H = 16, 16 at H = 20.
int ownFontPixelSize(const FormLayout& layout, int textHeight);

// What the window measures of a control at text height H, in the font the control is shown in (a
// bold control in the bold font of ownFontPixelSize(layout, H), every other one in the window
// font):
// - a label: its caption's extent;
// - an edit: the height of "0" in its font (as height; the width is not used);
// - a radio item: what it needs to show its check mark and caption;
// - a group: the right and bottom edges of its title, from the group's top-left corner.
using MeasureControl = std::function<FormSize(const FormControl&, int textHeight)>;

struct PlacedControl {
    std::string name;
    FormRect rect; // relative to the parent: the window, or the group for an item
};

struct Placement {
    int textHeight = 0;
    int clientWidth = 0, clientHeight = 0;
    std::vector<PlacedControl> controls; // creation order, each group followed by its items

    // The placed rectangle of a control or item; throws std::out_of_range for an unknown name.
    const FormRect& rectOf(std::string_view name) const;
};

// Places every control and item for the text height.
Placement placeForm(const FormLayout& layout, int textHeight, const MeasureControl& measure);

// What is wrong with a placement: two controls of one parent that overlap, a control outside its
// parent, a label or item too small for its caption, a group too narrow for its title, an item
// running into its group's title. Empty when sound.
std::vector<std::string> layoutFaults(const FormLayout& layout, const Placement& placement,
                                      const MeasureControl& measure);

// The placement for the smallest text height from textHeight upward (at most 8 D) at which
// layoutFaults finds nothing. With the design font that is textHeight itself; a fallback font with
// wider glyphs makes the whole layout grow until its captions fit.
Placement placeFormToFit(const FormLayout& layout, int textHeight, const MeasureControl& measure);

} // namespace teilwerk::form
