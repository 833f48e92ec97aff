// SPDX-License-Identifier: MIT
// Reading Unit1.ui and placing it for a text height: the numbers both windows apply.
#include "form_file.h"

#include <teilwerk/form/layout.h>
#include <teilwerk/form/xml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace teilwerk::form;

namespace {

// A stand-in for a window's text measurement: every character `advance` pixels wide, every line
// 16 pixels tall; a radio item adds its check mark, a group title starts 10 pixels in.
MeasureControl fixedWidthFont(int advance) {
    // The text height passed as second argument is ignored, so a caption is as wide at height 24
    // as at 16. Growing the layout therefore adds room around a text of fixed size, which is what
    // lets a search for a fitting height come to an end.
    return [advance](const FormControl& c, int) -> FormSize {
        const int text = static_cast<int>(c.text.size()) * advance;
        switch (c.kind) {
        case FormControl::Kind::Label:
            return {text, 16};
        case FormControl::Kind::RadioItem:
            return {text + 20, 16};
        case FormControl::Kind::Group:
            return {10 + text, 16};
        case FormControl::Kind::Edit:
            // An edit reports no width of its own; placement keeps the scaled design width and
            // takes just the height from here.
            return {0, 16};
        }
        return {};
    };
}

// The layout file with one piece of text replaced.
std::string formWith(const std::string& from, const std::string& to) {
    std::string text = formFileText();
    const auto at = text.find(from);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // A missing text is recorded as a failure and the form comes back unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The layout file with a control that holds no other moved to stand just before another one,
// into or out of that one's group.
std::string formMoving(const std::string& name, const std::string& before) {
    std::string text = formFileText();
    // Finds the name attribute first, then searches backwards for the tag that opens the same
    // element.
    const auto begin = text.rfind("<widget", text.find("name=\"" + name + "\""));
    // The first closing tag after the opening one belongs to this element only if it has no nested
    // widget; a group would be cut off at the end of its first item.
    const auto end = text.find("</widget>", begin);
    EXPECT_TRUE(begin != std::string::npos && end != std::string::npos) << name;
    // The 9 is the length of "</widget>", so the closing tag moves along with the element.
    const std::string element = text.substr(begin, end + 9 - begin);
    text.erase(begin, element.size());
    // Searched after the erase, because removing the element shifts every position behind it.
    const auto at = text.rfind("<widget", text.find("name=\"" + before + "\""));
    EXPECT_NE(at, std::string::npos) << before;
    return text.insert(at, element);
}

} // namespace

TEST(FormLayout, HoldsTheWindowInCreationAndTabOrder) {
    const FormLayout& form = designLayout();
    EXPECT_EQ(form.className, "TfrmMain");
    EXPECT_EQ(form.caption, u"Teilwerk");
    EXPECT_EQ(form.clientWidth, 354);
    EXPECT_EQ(form.clientHeight, 242);
    EXPECT_EQ(form.fontFamily, u"Tahoma");
    EXPECT_EQ(form.fontPixelSize, 13);
    EXPECT_EQ(form.designTextHeight, 16);
    // Each name is followed by a space, so one string comparison checks the names, their number
    // and their order, trailing space included.
    std::string order;
    for (const FormControl& c : form.controls)
        order += c.name + " ";
    EXPECT_EQ(order, "Label1 Label2 Label3 Label4 Label5 Label6 Label7 rgRichtung edDicke "
                     "edHoehe edBreite edAnschlag edWinkel edSchnitt ");
    // Index 7 is the group in the order just checked. Its radio items are held in its own list and
    // not among the form's controls, though find() reaches them by name as well.
    const FormControl& group = form.controls[7];
    // Fatal, since the lines below index both items.
    ASSERT_EQ(group.items.size(), 2u);
    EXPECT_EQ(group.items[0].text, u"nach links");
    EXPECT_TRUE(group.items[0].checked);
    EXPECT_EQ(group.items[1].geometry, (FormRect{8, 38, 95, 21}));
    EXPECT_TRUE(form.controls[6].bold);
    EXPECT_EQ(form.controls[4].text, u"Ânschlag [mm]:");
    EXPECT_EQ(form.find("edDicke")->toolTip, u"Schnittdicke des Sägeblatts");
    EXPECT_EQ(form.find("rbRechts")->toolTip, u"vom Anschlag weg (links) oder zum Anschlag hin");
    EXPECT_FALSE(form.find("edAnschlag")->enabled);
    EXPECT_EQ(form.find("edSchnitt")->disabledBase, (FormColor{192, 192, 192}));
    // A channel's ends read as they stand: black and white are colours too.
    const FormLayout ends = parseForm(
        formWith("<disabled>", "<disabled><colorrole role='Base'><brush><color><red>0</red>"
                               "<green>255</green><blue>0</blue></color></brush></colorrole>"));
    EXPECT_EQ(ends.find("edAnschlag")->disabledBase, (FormColor{0, 255, 0}));
    // Each field is named after its caption: the label's buddy.
    std::string buddies;
    for (const char* label : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7"})
        buddies += form.find(label)->buddy + " ";
    // The two spaces at the end are one after edSchnitt and one from Label7, whose buddy is empty.
    EXPECT_EQ(buddies, "edDicke edWinkel edHoehe edBreite edAnschlag edSchnitt  ");
    // Tab order differs from creation order: the two radio items come first, then the edits.
    // Labels and the group itself are not stops.
    EXPECT_EQ(form.tabOrder,
              (std::vector<std::string>{"rbLinks", "rbRechts", "edDicke", "edHoehe", "edBreite",
                                        "edAnschlag", "edWinkel", "edSchnitt"}));
}

TEST(FormLayout, RejectsAFormTheWindowsCannotShow) {
    // Together with the fonts below, this lets the small handwritten forms get past the earlier
    // requirements, so that each one fails for the reason it is named after.
    const std::string size = "<property name='geometry'><rect><x>0</x><y>0</y><width>1</width>"
                             "<height>1</height></rect></property>";
    const std::string fonts = "<property name='fontPixelSize'><number>13</number></property>"
                              "<property name='designTextHeight'><number>16</number></property>";
    // The larger cases change one thing in the real layout file, which parses as it stands, so the
    // change alone causes the refusal. The huge position, 2000000000, still fits a 32-bit int and
    // has to be refused for its range.
    const struct {
        const char* what;
        std::string form;
    } cases[] = {
        {"no window", "<ui/>"},
        {"no size", "<ui><widget class='QWidget' name='F'/></ui>"},
        {"a size that is no number",
         "<ui><widget class='QWidget' name='F'><property name='geometry'><rect><x>0</x><y>0</y>"
         "<width>1</width><height>x</height></rect></property></widget></ui>"},
        {"no font size", "<ui><widget class='QWidget' name='F'>" + size + "</widget></ui>"},
        {"a class no window shows", "<ui><widget class='QWidget' name='F'>" + size + fonts +
                                        "<widget class='QPushButton' name='b'/></widget></ui>"},
        {"every control missing",
         "<ui><widget class='QWidget' name='F'>" + size + fonts + "</widget></ui>"},
        {"a name no window knows", formWith("name=\"Label3\"", "name=\"Label8\"")},
        {"a control twice", formWith("name=\"Label3\"", "name=\"Label2\"")},
        {"a direction item outside its group", formMoving("rbRechts", "edDicke")},
        {"an edit inside the direction group", formMoving("edDicke", "rbLinks")},
        {"a label where an edit belongs",
         formWith("class=\"QLineEdit\" name=\"edHoehe\"", "class=\"QLabel\" name=\"edHoehe\"")},
        {"a tab stop no control has",
         formWith("<tabstop>edHoehe</tabstop>", "<tabstop>edHoehe</tabstop><tabstop>x</tabstop>")},
        {"a caption that is no UTF-8", formWith("Teilwerk</string>", "Teil\xFFwerk</string>")},
        {"a label for a field that is none",
         formWith("<cstring>edHoehe</cstring>", "<cstring>Label4</cstring>")},
        {"a negative width", formWith("<width>354</width>", "<width>-354</width>")},
        {"a huge position", formWith("<x>290</x>", "<x>2000000000</x>")},
        {"a colour beyond 255",
         formWith("<disabled>", "<disabled><colorrole role='Base'><brush><color><red>300</red>"
                                "<green>0</green><blue>0</blue></color></brush></colorrole>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An exception of another family, such as the std::invalid_argument or std::out_of_range
        // that std::stoi throws, would fail here, as both derive from std::logic_error.
        EXPECT_THROW(parseForm(c.form), std::runtime_error);
    }
}

// The rule is value * textHeight / 16. For example 290 at 20 gives 362.5 and becomes 363, -290
// becomes -363, and 45 gives 56.25 and becomes 56.
TEST(Scaling, RoundsEachEdgeHalfAwayFromZero) {
    const struct {
        int value, textHeight, expected;
    } cases[] = {
        {290, 16, 290}, {290, 20, 363}, {339, 20, 424}, {45, 20, 56},
        {354, 20, 443}, {242, 20, 303}, {8, 24, 12},    {-290, 20, -363},
        {105, 15, 98},  {0, 20, 0},     {1, 8, 1}, // 0.5 -> 1
        {-1, 8, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaled(c.value, c.textHeight, 16), c.expected)
            << c.value << " at " << c.textHeight;
    // Left 362.5 becomes 363 and right 339 * 20 / 16 = 423.75 becomes 424, so the width is 424 -
    // 363 = 61. Top 56.25 and bottom 86.25 become 56 and 86, a height of 30.
    EXPECT_EQ(scaledRect({290, 45, 49, 24}, 20, 16), (FormRect{363, 56, 61, 30}));
    // Edges, not sizes: two controls that touch at design size still touch.
    EXPECT_EQ(scaledRect({0, 0, 5, 5}, 20, 16).right(), scaledRect({5, 5, 5, 5}, 20, 16).left);
    // The base is 96 dpi: 13 * 120 / 96 = 16.25 gives 16, and 13 * 144 / 96 = 19.5 gives 20.
    for (const auto& [dpi, pixels] : {std::pair{96, 13}, {120, 16}, {144, 20}, {192, 26}})
        EXPECT_EQ(fontPixelSize(13, dpi), pixels) << dpi;
    EXPECT_EQ(editHeight(16), 24);
}

// What each window could measure its own way, the form decides once.
TEST(Placement, LabelsTakeTheirCaptionsSizeEditsTheirFontsAndTheHeadingItsScaledFont) {
    const FormLayout& form = designLayout();
    const MeasureControl measure = [](const FormControl& c, int) -> FormSize {
        if (c.kind == FormControl::Kind::Edit)
            return {0, 16};
        // A height of 15 differs from the design's 16, so a label that kept its design height
        // would show up in the cases below.
        return {static_cast<int>(c.text.size()) * 6, 15};
    };
    // At height 20 edDicke would be 30 tall if scaled, but its font still measures 16, which makes
    // it 24. Label1 moves from 160, 48 to 200, 60 and keeps its measured size.
    const struct {
        int textHeight;
        const char* control;
        FormRect rect;
    } cases[] = {
        {16, "edDicke", {290, 45, 49, 24}},
        {16, "Label1", {160, 48, 20 * 6, 15}}, // the caption's height alone, not the design's 16
        {20, "edDicke", {363, 56, 61, 24}},    // the edit follows its font, not the scale
        {20, "Label1", {200, 60, 20 * 6, 15}},
        {20, "rgRichtung", {20, 60, 131, 80}},
        {20, "rbRechts", {10, 48, 119, 26}}, // relative to its group
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " at " + std::to_string(c.textHeight));
        EXPECT_EQ(placeForm(form, c.textHeight, measure).rectOf(c.control), c.rect);
    }
    // The client area follows the same rounding as the edges: 354 gives 442.5 and then 443, 242
    // gives 302.5 and then 303.
    const Placement at20 = placeForm(form, 20, measure);
    EXPECT_EQ(at20.clientWidth, 443);
    EXPECT_EQ(at20.clientHeight, 303);
    EXPECT_THROW(at20.rectOf("Label9"), std::out_of_range);
    // The bold heading's own font grows with the text height like every position.
    for (const auto& [h, pixels] : {std::pair{16, 13}, {20, 16}, {24, 20}, {32, 26}})
        EXPECT_EQ(ownFontPixelSize(form, h), pixels) << h;
}

TEST(Placement, AWiderFontMakesTheLayoutGrowUntilNothingOverlapsOrClips) {
    const FormLayout& form = designLayout();
    // Label1 has 20 characters and starts at 160. At 6 pixels each it ends at 280, short of
    // edDicke at 290; at 9 it ends at 340 and runs into it.
    const MeasureControl narrow = fixedWidthFont(6), wide = fixedWidthFont(9);
    EXPECT_TRUE(layoutFaults(form, placeForm(form, 16, narrow), narrow).empty());
    // A height that already fits is returned unchanged.
    EXPECT_EQ(placeFormToFit(form, 16, narrow).textHeight, 16);

    const std::vector<std::string> faults = layoutFaults(form, placeForm(form, 16, wide), wide);
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(std::find(faults.begin(), faults.end(), "Label1 overlaps edDicke"), faults.end());
    // The check mark counts towards the caption: "nach links" needs 10 * 9 + 20 = 110 pixels in
    // the wide font, 80 in the narrow one.
    EXPECT_NE(std::find(faults.begin(), faults.end(), "rbLinks clips its caption"), faults.end());

    const Placement fitted = placeFormToFit(form, 16, wide);
    EXPECT_GT(fitted.textHeight, 16);
    EXPECT_TRUE(layoutFaults(form, fitted, wide).empty());
    // One step lower must still show a fault, so the search may not overshoot. For Label1 and
    // edDicke alone, height 22 puts the label's end at 400 against an edit at 399, while 23 gives
    // 410 against 417.
    EXPECT_FALSE(layoutFaults(form, placeForm(form, fitted.textHeight - 1, wide), wide).empty());
}

TEST(Placement, FindsAnItemInsideTheGroupsTitleAndAControlOutsideTheWindow) {
    const FormLayout& form = designLayout();
    // Only the title is large here; the other texts are 10 by 10, which keeps wide captions out of
    // the picture.
    const MeasureControl tallTitle = [](const FormControl& c, int) -> FormSize {
        if (c.kind == FormControl::Kind::Group)
            return {50, 30};
        return {10, 10};
    };
    const auto faults = layoutFaults(form, placeForm(form, 16, tallTitle), tallTitle);
    // Looks for one message in the list, so further faults caused by these odd sizes do not
    // matter.
    EXPECT_NE(std::find(faults.begin(), faults.end(), "rbLinks runs into the group title"),
              faults.end());

    // edDicke is 49 wide, so starting at 330 it ends at 379, past the client width of 354. The
    // message names the window by its class name.
    const FormLayout moved = parseForm(formWith("<x>290</x>", "<x>330</x>"));
    const auto outside = layoutFaults(moved, placeForm(moved, 16, tallTitle), tallTitle);
    EXPECT_NE(std::find(outside.begin(), outside.end(), "edDicke sticks out of TfrmMain"),
              outside.end());
}
