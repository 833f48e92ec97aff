// SPDX-License-Identifier: MIT
#include <teilwerk/form/layout.h>
#include <teilwerk/form/xml.h>
#include <teilwerk/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

namespace teilwerk::form {
namespace {

using Kind = FormControl::Kind;

// Reads a Designer form into a FormLayout, checks it, and places its controls for a given text
// height. parseForm walks the XML tree, turns widgets into controls through controlOf and lets
// checkControls compare them with a fixed table; a form that breaks a rule leaves through this
// exception, so a caller gets a checked layout or none. placeForm then scales the design geometry
// by text height over design text height and lets measured captions override some sizes.
// layoutFaults lists what no longer fits, and placeFormToFit raises the text height until that
// list is empty or a limit is reached.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("Formular: " + what);
}

// The controls both windows know by name, and what each must be. A form that lacks one or holds
// another cannot be shown: each window has a place for exactly these.
struct KnownControl {
    const char* name;
    Kind kind;
    // Null for a control that must stand at the top level of the window.
    const char* group; // the group of a radio item
};
// A new control needs its row here and a higher count. Raising the count without adding the row
// leaves an entry with a null name, which the comparisons in checkControls cannot take.
constexpr std::array<KnownControl, 16> knownControls{{
    {"Label1", Kind::Label, nullptr},
    {"Label2", Kind::Label, nullptr},
    {"Label3", Kind::Label, nullptr},
    {"Label4", Kind::Label, nullptr},
    {"Label5", Kind::Label, nullptr},
    {"Label6", Kind::Label, nullptr},
    {"Label7", Kind::Label, nullptr},
    {"rgRichtung", Kind::Group, nullptr},
    {"rbLinks", Kind::RadioItem, "rgRichtung"},
    {"rbRechts", Kind::RadioItem, "rgRichtung"},
    {"edDicke", Kind::Edit, nullptr},
    {"edHoehe", Kind::Edit, nullptr},
    {"edBreite", Kind::Edit, nullptr},
    {"edAnschlag", Kind::Edit, nullptr},
    {"edWinkel", Kind::Edit, nullptr},
    {"edSchnitt", Kind::Edit, nullptr},
}};

std::u16string utf16(const std::string& text) {
    try {
        return fromUtf8(text);
    } catch (const EUtf8Error&) {
        // Reports a bad byte as a form error like the others. fail does not return, so no value is
        // needed after the catch.
        fail("ungültiges UTF-8");
    }
}

// Takes a null element so that callers can pass the result of child() unchecked; the missing
// element is then reported by the name in what.
int number(const XmlElement* e, const char* what) {
    if (!e)
        fail(std::string(what) + " fehlt");
    int value = 0;
    const std::string& t = e->text;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text must be the number: "12 ", "12.5", "+12" and an empty text are refused, and
    // so is a value that does not fit an int.
    if (ec != std::errc() || end != t.data() + t.size())
        fail(std::string(what) + " ist keine Zahl");
    return value;
}

// The property element with that name, or nullptr.
const XmlElement* property(const XmlElement& widget, std::string_view name) {
    for (const XmlElement& c : widget.children)
        if (c.name == "property" && c.attribute("name") == name)
            return &c;
    return nullptr;
}

// A missing property and an empty one both give an empty string, so callers cannot tell them
// apart.
std::u16string stringProperty(const XmlElement& widget, std::string_view name) {
    const XmlElement* p = property(widget, name);
    const XmlElement* s = p ? p->child("string") : nullptr;
    return s ? utf16(s->text) : std::u16string();
}

std::optional<bool> boolProperty(const XmlElement& widget, std::string_view name) {
    const XmlElement* p = property(widget, name);
    const XmlElement* b = p ? p->child("bool") : nullptr;
    // Empty only when the property is missing, which leaves the default to the caller: controlOf
    // takes enabled as true and checked as false. Text other than exactly "true" reads as false.
    if (!b)
        return std::nullopt;
    return b->text == "true";
}

FormRect geometryOf(const XmlElement& widget) {
    const XmlElement* p = property(widget, "geometry");
    const XmlElement* r = p ? p->child("rect") : nullptr;
    if (!r)
        fail("Geometrie von " + std::string(widget.attribute("name")) + " fehlt");
    const FormRect rect{number(r->child("x"), "x"), number(r->child("y"), "y"),
                        number(r->child("width"), "width"), number(r->child("height"), "height")};
    // Far beyond any window; keeps every later product of a position and a text height in range.
    constexpr int limit = 1 << 16;
    for (int v : {rect.left, rect.top, rect.width, rect.height})
        if (v < -limit || v > limit)
            fail("Geometrie von " + std::string(widget.attribute("name")) + " ist zu groß");
    // A width or height of zero passes; only left and top may be negative.
    if (rect.width < 0 || rect.height < 0)
        fail("Geometrie von " + std::string(widget.attribute("name")) + " ist negativ");
    return rect;
}

// Follows palette, disabled, the colour role Base, brush and color. A missing step means no colour
// of its own, while a colour that is there must have all three channels, or the form is refused.
std::optional<FormColor> disabledBaseOf(const XmlElement& widget) {
    const XmlElement* p = property(widget, "palette");
    const XmlElement* palette = p ? p->child("palette") : nullptr;
    const XmlElement* disabled = palette ? palette->child("disabled") : nullptr;
    if (!disabled)
        return std::nullopt;
    for (const XmlElement& role : disabled->children) {
        if (role.name != "colorrole" || role.attribute("role") != "Base")
            continue;
        const XmlElement* brush = role.child("brush");
        const XmlElement* color = brush ? brush->child("color") : nullptr;
        if (!color)
            return std::nullopt;
        const auto channel = [&](const char* name) {
            const int v = number(color->child(name), name);
            // Checked before the narrowing cast, which would otherwise turn 256 into 0 without
            // notice.
            if (v < 0 || v > 255)
                fail(std::string(name) + " liegt nicht in 0..255");
            return static_cast<unsigned char>(v);
        };
        return FormColor{channel("red"), channel("green"), channel("blue")};
    }
    return std::nullopt;
}

// Reads what the classes share first, then what the class decides. A group box calls this function
// again for its child widgets, whose geometry is relative to the group and not to the window.
FormControl controlOf(const XmlElement& widget) {
    FormControl c;
    const std::string_view cls = widget.attribute("class");
    c.name = std::string(widget.attribute("name"));
    c.geometry = geometryOf(widget);
    c.toolTip = stringProperty(widget, "toolTip");
    c.enabled = boolProperty(widget, "enabled").value_or(true);
    c.checked = boolProperty(widget, "checked").value_or(false);
    if (const XmlElement* f = property(widget, "font"))
        if (const XmlElement* font = f->child("font"))
            if (const XmlElement* bold = font->child("bold"))
                c.bold = bold->text == "true";
    c.disabledBase = disabledBaseOf(widget);
    if (cls == "QLabel") {
        c.kind = Kind::Label;
        c.text = stringProperty(widget, "text");
        if (const XmlElement* p = property(widget, "buddy"))
            if (const XmlElement* name = p->child("cstring"))
                c.buddy = name->text;
    } else if (cls == "QLineEdit") {
        c.kind = Kind::Edit;
        c.text = stringProperty(widget, "text");
    } else if (cls == "QRadioButton") {
        c.kind = Kind::RadioItem;
        c.text = stringProperty(widget, "text");
    } else if (cls == "QGroupBox") {
        c.kind = Kind::Group;
        c.text = stringProperty(widget, "title");
        for (const XmlElement& child : widget.children)
            if (child.name == "widget") {
                FormControl item = controlOf(child);
                // The kind is known only after the child has been read, so a group inside a group
                // is parsed first and refused here.
                if (item.kind != Kind::RadioItem)
                    fail("in einer Gruppe ist nur ein QRadioButton möglich");
                c.items.push_back(std::move(item));
            }
    } else {
        fail("Klasse " + std::string(cls) + " wird nicht unterstützt");
    }
    return c;
}

// Every known control exactly once, of its kind and in its place, and nothing else.
void checkControls(const FormLayout& layout) {
    // Points into the layout, names included, so the layout must not change while this list is in
    // use. A null group marks a top-level control.
    std::vector<std::pair<const FormControl*, const char*>> seen; // control, its group
    for (const FormControl& c : layout.controls) {
        seen.emplace_back(&c, nullptr);
        for (const FormControl& item : c.items)
            seen.emplace_back(&item, c.name.c_str());
    }
    for (const auto& [control, group] : seen) {
        const std::string& name = control->name;
        const auto known = std::find_if(knownControls.begin(), knownControls.end(),
                                        [&name](const KnownControl& k) { return name == k.name; });
        if (known == knownControls.end())
            fail("unbekanntes Steuerelement \"" + control->name + "\"");
        // Compared as string_view because the two names are separate char pointers; == on the
        // pointers would compare addresses. A control without a group in the table must have none
        // in the form either.
        const bool inRightGroup =
            known->group ? group && std::string_view(group) == known->group : !group;
        if (known->kind != control->kind || !inRightGroup)
            fail(control->name + " ist nicht, was das Fenster erwartet");
    }
    // The first pass refuses strangers but lets repeats and gaps through: a second rbLinks in
    // rgRichtung passes there and is counted as 2 here.
    for (const KnownControl& k : knownControls) {
        const auto count = std::count_if(seen.begin(), seen.end(),
                                         [&](const auto& s) { return s.first->name == k.name; });
        if (count != 1)
            fail(std::string(k.name) + (count == 0 ? " fehlt" : " ist doppelt"));
    }
}

} // namespace

// Looks through each top-level control and then its items, so radio items are found by name too.
// The pointer refers into controls and holds only while that vector is unchanged.
const FormControl* FormLayout::find(std::string_view name) const {
    for (const FormControl& c : controls) {
        if (c.name == name)
            return &c;
        for (const FormControl& item : c.items)
            if (item.name == name)
                return &item;
    }
    return nullptr;
}

FormLayout parseForm(std::string_view document) {
    const XmlElement ui = parseXml(document);
    if (ui.name != "ui")
        fail("kein Designer-Formular");
    const XmlElement* form = ui.child("widget");
    if (!form)
        fail("Fenster fehlt");
    FormLayout layout;
    layout.className = std::string(form->attribute("name"));
    const FormRect size = geometryOf(*form);
    layout.clientWidth = size.width;
    layout.clientHeight = size.height;
    layout.caption = stringProperty(*form, "windowTitle");
    if (const XmlElement* f = property(*form, "font"))
        if (const XmlElement* font = f->child("font"))
            if (const XmlElement* family = font->child("family"))
                layout.fontFamily = utf16(family->text);
    // Unlike the font family, both numbers are required: a missing property ends as a null element
    // in number, which refuses the form.
    const XmlElement* pixelSize = property(*form, "fontPixelSize");
    layout.fontPixelSize =
        number(pixelSize ? pixelSize->child("number") : nullptr, "fontPixelSize");
    const XmlElement* textHeight = property(*form, "designTextHeight");
    layout.designTextHeight =
        number(textHeight ? textHeight->child("number") : nullptr, "designTextHeight");
    // designTextHeight becomes the divisor in scaled, so zero must not get past this point.
    if (layout.fontPixelSize <= 0 || layout.fontPixelSize > 1000 || layout.designTextHeight <= 0 ||
        layout.designTextHeight > 1000)
        fail("Schriftgröße ungültig");
    for (const XmlElement& child : form->children)
        if (child.name == "widget")
            layout.controls.push_back(controlOf(child));
    // Comes before the buddy and tab order checks, whose lookups by name are unambiguous only once
    // each name is known to occur once.
    checkControls(layout);
    for (const FormControl& c : layout.controls)
        if (!c.buddy.empty() && (!layout.find(c.buddy) || layout.find(c.buddy)->kind != Kind::Edit))
            fail(c.name + " ist für ein Feld, das es nicht gibt: \"" + c.buddy + "\"");
    // The tab order may be missing and then stays empty. A radio item may be named in it, since
    // find also looks inside groups.
    if (const XmlElement* tabstops = ui.child("tabstops"))
        for (const XmlElement& t : tabstops->children)
            if (t.name == "tabstop") {
                if (!layout.find(t.text))
                    fail("Tabulatorfolge nennt unbekanntes \"" + t.text + "\"");
                layout.tabOrder.push_back(t.text);
            }
    return layout;
}

// Rounds value * textHeight / designTextHeight to the nearest integer by moving the product half a
// divisor away from zero before the division truncates. scaled(8, 17, 16) is (136 + 8) / 16 = 9,
// and scaled(-8, 17, 16) is -9. designTextHeight must be positive.
int scaled(int value, int textHeight, int designTextHeight) {
    // Widened before multiplying, because a large position times a large text height can exceed an
    // int.
    const long long p = static_cast<long long>(value) * textHeight;
    const long long half = designTextHeight / 2;
    // Halves away from zero; an odd design height has no exact halves.
    return static_cast<int>((p >= 0 ? p + half : p - half) / designTextHeight);
}

// Scales the edges and takes the size from their difference, so that rectangles that touch in the
// design still touch. From 2 to 3, a control at 3 with width 3 gets the edges 5 and 9, width 4,
// and a neighbour at 6 starts at 9; scaling the width by itself would give 5 and run one pixel
// into it.
FormRect scaledRect(const FormRect& d, int textHeight, int designTextHeight) {
    const int left = scaled(d.left, textHeight, designTextHeight);
    const int top = scaled(d.top, textHeight, designTextHeight);
    const int right = scaled(d.right(), textHeight, designTextHeight);
    const int bottom = scaled(d.bottom(), textHeight, designTextHeight);
    return {left, top, right - left, bottom - top};
}

// The design size counts at 96 dpi: 11 pixels at 144 dpi are 16.5, rounded to 17.
int fontPixelSize(int designPixelSize, int dpi) {
    return scaled(designPixelSize, dpi, 96);
}

// The added 8 pixels do not grow with the text: a height of 16 gives 24, one of 32 gives 40.
int editHeight(int textHeight) {
    return textHeight + 8;
}

// Follows the text height rather than the dpi, as the rectangles do, so the form's font and its
// geometry grow by the same ratio: size 11 designed at 13 becomes 22 at 26.
int ownFontPixelSize(const FormLayout& layout, int textHeight) {
    return scaled(layout.fontPixelSize, textHeight, layout.designTextHeight);
}

// Throws for an unknown name instead of returning null. The reference points into this placement
// and must not outlive it.
const FormRect& Placement::rectOf(std::string_view name) const {
    for (const PlacedControl& c : controls)
        if (c.name == name)
            return c.rect;
    throw std::out_of_range("Formular: kein Steuerelement " + std::string(name));
}

Placement placeForm(const FormLayout& layout, int textHeight, const MeasureControl& measure) {
    const int d = layout.designTextHeight;
    Placement out;
    out.textHeight = textHeight;
    out.clientWidth = scaled(layout.clientWidth, textHeight, d);
    out.clientHeight = scaled(layout.clientHeight, textHeight, d);
    const auto place = [&](const FormControl& c) {
        FormRect r = scaledRect(c.geometry, textHeight, d);
        if (c.kind == Kind::Edit) {
            // Only the height is measured; the width stays the scaled one, since the text of a
            // field can change.
            r.height = editHeight(measure(c, textHeight).height);
        } else if (c.kind == Kind::Label) {
            // A label keeps its scaled corner but takes the size of its caption, so a long caption
            // can grow into its neighbour. Nothing is moved here; layoutFaults reports the
            // overlap.
            const FormSize caption = measure(c, textHeight);
            r.width = caption.width;
            r.height = caption.height;
        }
        out.controls.push_back({c.name, r});
    };
    for (const FormControl& c : layout.controls) {
        place(c);
        for (const FormControl& item : c.items)
            place(item);
    }
    return out;
}

namespace {

// Strict comparisons, so rectangles that only share an edge do not overlap: one ending at 40 and
// one starting at 40 are fine.
bool overlap(const FormRect& a, const FormRect& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

bool inside(const FormRect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.right() <= width && r.bottom() <= height;
}

// Rectangles are taken relative to the parent, whose own size is width by height. The placement
// must hold each child, or rectOf throws.
void checkSiblings(const std::vector<const FormControl*>& children, const Placement& placement,
                   const std::string& parent, int width, int height,
                   std::vector<std::string>& faults) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        const FormRect& a = placement.rectOf(children[i]->name);
        if (!inside(a, width, height))
            faults.push_back(children[i]->name + " sticks out of " + parent);
        // Starts after i, so each pair is compared and reported once.
        for (std::size_t j = i + 1; j < children.size(); ++j)
            if (overlap(a, placement.rectOf(children[j]->name)))
                faults.push_back(children[i]->name + " overlaps " + children[j]->name);
    }
}

} // namespace

// Needs a placement made from the same layout, and measures at the text height stored in it. An
// empty result means that the form fits.
std::vector<std::string> layoutFaults(const FormLayout& layout, const Placement& placement,
                                      const MeasureControl& measure) {
    std::vector<std::string> faults;
    const int h = placement.textHeight;
    std::vector<const FormControl*> top;
    for (const FormControl& c : layout.controls)
        top.push_back(&c);
    checkSiblings(top, placement, layout.className, placement.clientWidth, placement.clientHeight,
                  faults);
    for (const FormControl& c : layout.controls) {
        const FormRect& r = placement.rectOf(c.name);
        if (c.kind == Kind::Label) {
            const FormSize caption = measure(c, h);
            // A label placed by placeForm with the same measure has exactly this size and passes;
            // the test matters for placements made another way.
            if (caption.width > r.width || caption.height > r.height)
                faults.push_back(c.name + " clips its caption");
        } else if (c.kind == Kind::Group) {
            std::vector<const FormControl*> items;
            for (const FormControl& item : c.items)
                items.push_back(&item);
            // Items are checked against the group's size only, because their positions count from
            // its top left corner.
            checkSiblings(items, placement, c.name, r.width, r.height, faults);
            const FormSize title = measure(c, h);
            // A title as wide as the group already counts as clipped, while a label or radio
            // caption may fill its rectangle exactly.
            if (title.width >= r.width)
                faults.push_back(c.name + " clips its title");
            for (const FormControl& item : c.items) {
                const FormRect& ir = placement.rectOf(item.name);
                const FormSize need = measure(item, h);
                if (need.width > ir.width || need.height > ir.height)
                    faults.push_back(item.name + " clips its caption");
                // Both values count from the group's top edge, so an item may start right where
                // the title ends.
                if (ir.top < title.height)
                    faults.push_back(item.name + " runs into the group title");
            }
        }
    }
    return faults;
}

// Tries one text height after another, beginning with the requested one but at least 1. The height
// that was used is in the result's textHeight and can be larger than the one asked for.
Placement placeFormToFit(const FormLayout& layout, int textHeight, const MeasureControl& measure) {
    // Ends the search for a form that fits at no height: designed at 13, it stops at 104 and
    // returns that placement with its faults. A request already at or above the limit gets a
    // single placement, at the requested height.
    const int last = 8 * layout.designTextHeight;
    for (int h = std::max(textHeight, 1);; ++h) {
        Placement p = placeForm(layout, h, measure);
        if (h >= last || layoutFaults(layout, p, measure).empty())
            return p;
    }
}

} // namespace teilwerk::form
