// SPDX-License-Identifier: MIT
#include "formlayout.h"

#include "xmlreader.h"

#include <windows.h>

#include <charconv>
#include <stdexcept>

namespace teilwerk::win32 {

// Turns a Designer form's XML into a FormLayout. parseForm reads the window's own properties from
// the top widget, runs controlOf over its direct child widgets, and last takes the tab stops;
// controlOf calls itself for the items of a group. The lookups give nullptr for what is missing,
// so optional properties fall back to defaults, while number and geometryOf throw through fail.
// The element pointers lead into the tree held by parseForm and end with it; the layout keeps its
// own copies, with displayed texts converted by widen.
std::wstring widen(std::string_view utf8) {
    // MultiByteToWideChar fails on a length of 0, so without this an empty text would be reported
    // as invalid UTF-8.
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    // This call only measures. MB_ERR_INVALID_CHARS makes malformed bytes fail here instead of
    // turning into replacement characters.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0)
        throw std::runtime_error("Formular: ungültiges UTF-8");
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, out.data(), n);
    return out;
}

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("Formular: " + what);
}

// Takes nullptr for a missing element, so callers can pass a lookup's result unchecked; what names
// the value in the error.
int number(const XmlElement* e, const char* what) {
    if (!e)
        fail(std::string(what) + " fehlt");
    int value = 0;
    const std::string& t = e->text;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text must be the number: "24" and "-3" pass, while "24px" stops at the p and
    // fails, as do an empty text, a leading space and a value too large for int.
    if (ec != std::errc() || end != t.data() + t.size())
        fail(std::string(what) + " ist keine Zahl");
    return value;
}

// The property element with that name, or nullptr.
const XmlElement* property(const XmlElement& widget, std::string_view name) {
    // Searches direct children only, so a group never picks up a property of its radio items. The
    // first match wins.
    for (const XmlElement& c : widget.children)
        if (c.name == "property" && c.attribute("name") == name)
            return &c;
    return nullptr;
}

std::wstring stringProperty(const XmlElement& widget, std::string_view name) {
    const XmlElement* p = property(widget, name);
    const XmlElement* s = p ? p->child("string") : nullptr;
    return s ? widen(s->text) : std::wstring();
}

// An absent property gives nullopt rather than false, which lets controlOf choose the default:
// enabled starts as true, checked as false.
std::optional<bool> boolProperty(const XmlElement& widget, std::string_view name) {
    const XmlElement* p = property(widget, name);
    const XmlElement* b = p ? p->child("bool") : nullptr;
    if (!b)
        return std::nullopt;
    return b->text == "true";
}

FormRect geometryOf(const XmlElement& widget) {
    const XmlElement* p = property(widget, "geometry");
    const XmlElement* r = p ? p->child("rect") : nullptr;
    if (!r)
        fail("Geometrie von " + std::string(widget.attribute("name")) + " fehlt");
    return {number(r->child("x"), "x"), number(r->child("y"), "y"),
            number(r->child("width"), "width"), number(r->child("height"), "height")};
}

std::optional<FormColor> disabledBaseOf(const XmlElement& widget) {
    const XmlElement* p = property(widget, "palette");
    const XmlElement* palette = p ? p->child("palette") : nullptr;
    const XmlElement* disabled = palette ? palette->child("disabled") : nullptr;
    if (!disabled)
        return std::nullopt;
    // The first Base role decides: without a brush colour it ends the search with nullopt.
    for (const XmlElement& role : disabled->children) {
        if (role.name != "colorrole" || role.attribute("role") != "Base")
            continue;
        const XmlElement* brush = role.child("brush");
        const XmlElement* color = brush ? brush->child("color") : nullptr;
        if (!color)
            return std::nullopt;
        return FormColor{static_cast<unsigned char>(number(color->child("red"), "red")),
                         static_cast<unsigned char>(number(color->child("green"), "green")),
                         static_cast<unsigned char>(number(color->child("blue"), "blue"))};
    }
    return std::nullopt;
}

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
        c.kind = FormControl::Kind::Label;
        c.text = stringProperty(widget, "text");
    } else if (cls == "QLineEdit") {
        c.kind = FormControl::Kind::Edit;
        c.text = stringProperty(widget, "text");
    } else if (cls == "QRadioButton") {
        c.kind = FormControl::Kind::RadioItem;
        c.text = stringProperty(widget, "text");
    } else if (cls == "QGroupBox") {
        c.kind = FormControl::Kind::Group;
        c.text = stringProperty(widget, "title");
        for (const XmlElement& child : widget.children)
            if (child.name == "widget") {
                FormControl item = controlOf(child);
                // A class that is not supported at all has already failed inside the recursive
                // call; this turns away labels, edits and nested groups.
                if (item.kind != FormControl::Kind::RadioItem)
                    fail("in einer Gruppe ist nur ein QRadioButton möglich");
                c.items.push_back(std::move(item));
            }
    } else {
        fail("Klasse " + std::string(cls) + " wird nicht unterstützt");
    }
    return c;
}

} // namespace

FormLayout parseForm(std::string_view document) {
    const XmlElement ui = parseXml(document);
    if (ui.name != "ui")
        fail("kein Designer-Formular");
    const XmlElement* form = ui.child("widget");
    if (!form)
        fail("Fenster fehlt");
    FormLayout layout;
    layout.className = std::string(form->attribute("name"));
    // Only width and height are used, but geometryOf also insists on x and y, so the form must
    // have all four.
    const FormRect size = geometryOf(*form);
    layout.clientWidth = size.width;
    layout.clientHeight = size.height;
    layout.caption = stringProperty(*form, "windowTitle");
    if (const XmlElement* f = property(*form, "font"))
        if (const XmlElement* font = f->child("font"))
            if (const XmlElement* family = font->child("family"))
                layout.fontFamily = widen(family->text);
    const XmlElement* pixelSize = property(*form, "fontPixelSize");
    // A missing property reaches number as nullptr and is reported there as missing; unlike the
    // font family, both sizes are required.
    layout.fontPixelSize =
        number(pixelSize ? pixelSize->child("number") : nullptr, "fontPixelSize");
    const XmlElement* textHeight = property(*form, "designTextHeight");
    layout.designTextHeight =
        number(textHeight ? textHeight->child("number") : nullptr, "designTextHeight");
    // Zero and negative values parse as numbers, so they are rejected here.
    if (layout.fontPixelSize <= 0 || layout.designTextHeight <= 0)
        fail("Schriftgröße ungültig");
    // Document order becomes the order of controls; children that are not widgets, such as
    // properties, are skipped.
    for (const XmlElement& child : form->children)
        if (child.name == "widget")
            layout.controls.push_back(controlOf(child));
    // The tab stops sit beside the top widget, under ui. Without them tabOrder stays empty.
    if (const XmlElement* tabstops = ui.child("tabstops"))
        for (const XmlElement& t : tabstops->children)
            if (t.name == "tabstop")
                layout.tabOrder.push_back(t.text);
    return layout;
}

} // namespace teilwerk::win32
