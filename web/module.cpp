// SPDX-License-Identifier: MIT
// The form as the web page sees it: one Page object holds the form and the test cut's section and
// answers in plain JavaScript values what the page paints. The page turns the browser's events into
// these calls and writes what comes back; every rule, text and colour comes from the form.
//
// One keystroke: the page's "input" event on edHoehe calls inputChanged("edHoehe", "2"); the form
// recalculates; the page asks view() and writes the result fields whose text differs, the marks,
// the descriptions, the section's lines, and repaints picture().

#include <teilwerk/form/card.h>
#include <teilwerk/form/colours.h>
#include <teilwerk/form/form.h>
#include <teilwerk/form/help.h>
#include <teilwerk/form/layout.h>
#include <teilwerk/form/probeschnitt.h>
#include <teilwerk/form/rules.h>
#include <teilwerk/form/setup.h>
#include <teilwerk/utf8.h>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace teilwerk::web {
// Unit1.ui, compiled in (embed.cmake).
extern const std::string_view formFile;
} // namespace teilwerk::web

using emscripten::val;
namespace form = teilwerk::form;

namespace {

val str(std::u16string_view text) {
    return val(teilwerk::toUtf8(text));
}

// A JavaScript string as UTF-16, unit by unit: a lone surrogate typed or pasted reaches the form
// as it is, as it would from the desktop's edit fields. (Through UTF-8, embind would pair it with
// the next code unit and the form would read a character nobody typed.)
std::u16string u16(const val& text) {
    return text.as<std::u16string>();
}

val colour(form::FormColor c) {
    val v = val::array();
    v.call<void>("push", static_cast<int>(c.red));
    v.call<void>("push", static_cast<int>(c.green));
    v.call<void>("push", static_cast<int>(c.blue));
    return v;
}

form::FormColor colourOf(const val& v) {
    return {static_cast<unsigned char>(v[0].as<int>()), static_cast<unsigned char>(v[1].as<int>()),
            static_cast<unsigned char>(v[2].as<int>())};
}

val rect(const form::FormRect& r) {
    val v = val::object();
    v.set("left", r.left);
    v.set("top", r.top);
    v.set("width", r.width);
    v.set("height", r.height);
    return v;
}

const char* kindName(form::FormControl::Kind kind) {
    switch (kind) {
    case form::FormControl::Kind::Label:
        return "label";
    case form::FormControl::Kind::Group:
        return "group";
    case form::FormControl::Kind::RadioItem:
        return "radio";
    case form::FormControl::Kind::Edit:
        return "edit";
    }
    return "label";
}

val control(const form::FormControl& c) {
    val v = val::object();
    v.set("kind", std::string(kindName(c.kind)));
    v.set("name", c.name);
    v.set("rect", rect(c.geometry));
    v.set("text", str(c.text));
    v.set("toolTip", str(c.toolTip));
    v.set("enabled", c.enabled);
    v.set("checked", c.checked);
    v.set("bold", c.bold);
    v.set("buddy", c.buddy);
    if (c.disabledBase)
        v.set("disabledBase", colour(*c.disabledBase));
    val items = val::array();
    for (const form::FormControl& item : c.items)
        items.call<void>("push", control(item));
    v.set("items", items);
    return v;
}

std::string json(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

std::string json(form::FormColor c) {
    return "[" + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
           std::to_string(c.blue) + "]";
}

// A JSON string of the text's code units: characters in UTF-8, a lone surrogate as its escape,
// which JSON.parse turns back into that very code unit, so that the page writes a field's text
// back as it was typed.
std::string json(std::u16string_view text) {
    std::string out = "\"";
    const auto escape = [&out](unsigned unit) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", unit);
        out += buffer;
    };
    const auto isHigh = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto isLow = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    std::size_t run = 0; // the start of the text up to the next lone surrogate
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool paired =
            i < text.size() && isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1]);
        const bool lone =
            i < text.size() && !paired &&
            (isHigh(text[i]) || (isLow(text[i]) && !(i > run && isHigh(text[i - 1]))));
        if (i < text.size() && !lone)
            continue;
        for (char c : teilwerk::toUtf8(text.substr(run, i - run))) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                escape(static_cast<unsigned char>(c));
            } else {
                out += c;
            }
        }
        if (lone)
            escape(text[i]);
        run = i + 1;
    }
    return out + "\"";
}

const char* partName(form::Part part) {
    switch (part) {
    case form::Part::Table:
        return "Table";
    case form::Part::Fence:
        return "Fence";
    case form::Part::Workpiece:
        return "Workpiece";
    case form::Part::LeftHalf:
        return "LeftHalf";
    case form::Part::RightHalf:
        return "RightHalf";
    case form::Part::Kerf:
        return "Kerf";
    case form::Part::FenceDimension:
        return "FenceDimension";
    case form::Part::KerfDimension:
        return "KerfDimension";
    case form::Part::BladeAngle:
        return "BladeAngle";
    case form::Part::MeasuredWidth:
        return "MeasuredWidth";
    }
    return "";
}

const char* cardOpKind(form::CardOp::Kind kind) {
    switch (kind) {
    case form::CardOp::Kind::Line:
        return "line";
    case form::CardOp::Kind::Polygon:
        return "polygon";
    case form::CardOp::Kind::Text:
        return "text";
    }
    return "line";
}

const char* opKind(form::DrawOp::Kind kind) {
    switch (kind) {
    case form::DrawOp::Kind::Line:
        return "line";
    case form::DrawOp::Kind::Polygon:
        return "polygon";
    case form::DrawOp::Kind::Arc:
        return "arc";
    case form::DrawOp::Kind::Text:
        return "text";
    }
    return "";
}

std::optional<form::Probemass> massOf(int index) {
    if (index < 0 || index >= static_cast<int>(form::allProbemasse.size()))
        return std::nullopt;
    return form::allProbemasse[static_cast<std::size_t>(index)];
}

class Page {
  public:
    // The page's start: the layout's presets with the browser's decimal symbol, then the
    // creation event, as the desktop start-up does it.
    explicit Page(const val& decimalSymbol)
        : m_layout(form::parseForm(teilwerk::web::formFile)), m_form(m_layout) {
        m_form.separatorChanged(u16(decimalSymbol));
        m_form.FormCreate();
        m_section.mainChanged(m_form);
        m_form.setRecalculationObserver([this](const teilwerk::CalcInputs& in) {
            m_recalculations.push_back(in.ItemIndex);
            for (std::u16string_view text : {in.Dicke, in.Winkel, in.Hoehe, in.Breite})
                m_recalculationTexts.emplace_back(text);
        });
    }

    // The inputs of every recalculation since the start or the last clearing, as each one saw
    // them: for the tests of the window's behaviour, which count them as on the desktop.
    val recalculations() const {
        val list = val::array();
        for (std::size_t i = 0; i < m_recalculations.size(); ++i) {
            val r = val::object();
            r.set("dicke", str(m_recalculationTexts[4 * i]));
            r.set("winkel", str(m_recalculationTexts[4 * i + 1]));
            r.set("hoehe", str(m_recalculationTexts[4 * i + 2]));
            r.set("breite", str(m_recalculationTexts[4 * i + 3]));
            r.set("itemIndex", m_recalculations[i]);
            list.call<void>("push", r);
        }
        return list;
    }
    void clearRecalculations() {
        m_recalculations.clear();
        m_recalculationTexts.clear();
    }

    val layout() const {
        val v = val::object();
        v.set("caption", str(m_layout.caption));
        v.set("clientWidth", m_layout.clientWidth);
        v.set("clientHeight", m_layout.clientHeight);
        v.set("fontFamily", str(m_layout.fontFamily));
        v.set("fontPixelSize", m_layout.fontPixelSize);
        v.set("designTextHeight", m_layout.designTextHeight);
        val controls = val::array();
        for (const form::FormControl& c : m_layout.controls)
            controls.call<void>("push", control(c));
        v.set("controls", controls);
        val order = val::array();
        for (const std::string& name : m_layout.tabOrder)
            order.call<void>("push", name);
        v.set("tabOrder", order);
        return v;
    }

    // The layout placed for the page's text height; measure(control, textHeight, boldPx) answers
    // {width, height} as the desktop windows measure (layout.h, MeasureControl).
    val place(int textHeight, val measure) const {
        const form::Placement p =
            form::placeFormToFit(m_layout, textHeight, [&](const form::FormControl& c, int h) {
                const val size = measure(control(c), h, form::ownFontPixelSize(m_layout, h));
                return form::FormSize{size["width"].as<int>(), size["height"].as<int>()};
            });
        val v = val::object();
        v.set("textHeight", p.textHeight);
        v.set("clientWidth", p.clientWidth);
        v.set("clientHeight", p.clientHeight);
        v.set("editHeight", form::editHeight(p.textHeight));
        v.set("boldPixelSize", form::ownFontPixelSize(m_layout, p.textHeight));
        val controls = val::object();
        for (const form::PlacedControl& c : p.controls)
            controls.set(c.name, rect(c.rect));
        v.set("controls", controls);
        return v;
    }

    void inputChanged(const std::string& name, const val& text) {
        if (const std::optional<form::Input> input = form::inputNamed(name)) {
            m_form.inputChanged(*input, u16(text));
            m_section.mainChanged(m_form);
        }
    }
    void directionChanged(int itemIndex) {
        m_form.directionChanged(itemIndex);
        m_section.mainChanged(m_form);
    }
    void separatorChanged(const val& symbol) {
        m_form.separatorChanged(u16(symbol));
        m_section.mainChanged(m_form);
    }
    void probeChanged(int index, const val& text) {
        if (const std::optional<form::Probemass> mass = massOf(index))
            m_section.textChanged(m_form, *mass, u16(text));
    }
    // The button: the thickness goes into the main window as the user's edit of edDicke.
    void takeOver() {
        if (const std::optional<std::u16string> thickness = m_section.thickness()) {
            m_form.inputChanged(form::Input::Dicke, *thickness);
            m_section.mainChanged(m_form);
        }
    }

    // Everything the page shows that changes with the user's actions, as JSON text (one crossing
    // into JavaScript, as for the picture).
    std::string view(int measuredIndex) const {
        const auto field = [](std::u16string_view text, const char* mark, bool marked,
                              std::u16string_view description) {
            return "{\"text\":" + json(text) + ",\"" + mark + "\":" + (marked ? "true" : "false") +
                   ",\"description\":" + json(description) + "}";
        };
        std::string out = "{\"inputs\":{";
        for (form::Input input : form::allInputs) {
            out += (input == form::allInputs.front() ? "\"" : ",\"") +
                   std::string(form::nameOf(input)) + "\":" +
                   field(m_form.text(input), "invalid", m_form.marks().isInvalid(input),
                         m_form.markDescription(input));
        }
        out += "},\"results\":{";
        for (form::Result result : form::allResults) {
            out += (result == form::allResults.front() ? "\"" : ",\"") +
                   std::string(form::nameOf(result)) + "\":" +
                   field(m_form.text(result), "outOfDate", m_form.marks().isOutOfDate(result),
                         m_form.markDescription(result));
        }
        out += "},\"itemIndex\":" + std::to_string(m_form.itemIndex()) +
               ",\"tabStopItem\":" + std::to_string(m_form.tabStopItem()) +
               ",\"probe\":{\"fields\":[";
        for (form::Probemass mass : form::allProbemasse) {
            out += (mass == form::allProbemasse.front() ? "" : ",") +
                   field(m_section.text(mass), "invalid", m_section.result().isInvalid(mass),
                         m_section.markDescription(mass));
        }
        out += "],\"lines\":[";
        bool first = true;
        for (const std::u16string& line : m_section.result().lines()) {
            out += (first ? "" : ",") + json(line);
            first = false;
        }
        out += std::string("],\"canTakeOver\":") + (m_section.canTakeOver() ? "true" : "false");

        const form::SetupDrawing drawing = m_form.setupDrawing();
        const std::optional<form::Probemass> measured = massOf(measuredIndex);
        out +=
            std::string("},\"help\":{\"greyed\":") +
            (drawing.greyed || drawing.schematic ? "true" : "false") +
            ",\"note\":" + json(drawing.note) + ",\"warning\":" + json(drawing.warning) +
            ",\"description\":" +
            json(form::accessibleTextOf(form::HelpPart::Picture, drawing, measured).description) +
            "},\"card\":{\"reason\":" + json(form::setupCard(m_form).reason) + "}}";
        return out;
    }

    // The set-up card as the printer gets it (card.h), as JSON text: the card's and the paper's
    // sizes in millimetres and its operations, or only why there is none.
    std::string card() const {
        const form::CardOrReason card = form::setupCard(m_form);
        std::string out =
            "{\"reason\":" + json(card.reason) + ",\"width\":" + json(form::cardWidth) +
            ",\"height\":" + json(form::cardHeight) + ",\"margin\":" + json(form::cardMargin) +
            ",\"paperWidth\":" + json(form::a4Width) + ",\"paperHeight\":" + json(form::a4Height) +
            ",\"font\":" + json(form::cardFontFamily) + ",\"ops\":[";
        if (card.card) {
            bool first = true;
            for (const form::CardOp& op : card.card->ops) {
                out += first ? "{" : ",{";
                first = false;
                out += "\"kind\":\"" + std::string(cardOpKind(op.kind)) + "\",\"points\":[";
                for (std::size_t i = 0; i < op.points.size(); ++i) {
                    out += i == 0 ? "" : ",";
                    out += json(op.points[i].x) + "," + json(op.points[i].y);
                }
                out += "],\"ink\":" + json(op.ink) + ",\"penWidth\":" + json(op.penWidth) +
                       ",\"fill\":" + (op.filled ? json(op.fill) : std::string("null")) +
                       ",\"text\":" + json(op.text) + ",\"fontSize\":" + json(op.fontSize) +
                       ",\"bold\":" + (op.bold ? "true" : "false") +
                       ",\"width\":" + json(op.width) + "}";
            }
        }
        return out + "]}";
    }

    // The picture for an area of that size; measureText(text) gives a text's advance width in the
    // picture's font, whose text height is textHeight. Answered as JSON text: one crossing into
    // JavaScript instead of one per value, which a keystroke would otherwise pay hundreds of times.
    std::string picture(int width, int height, int textHeight, val measureText,
                        int measuredIndex) const {
        const form::HelpPicture picture = form::helpPicture(
            m_form.setupDrawing(), {width, height},
            [&](std::u16string_view text) {
                return form::FormSize{measureText(str(text)).as<int>(), textHeight};
            },
            massOf(measuredIndex));
        std::string out = "{\"background\":" + json(picture.background) +
                          ",\"plain\":" + (picture.plain ? "true" : "false") + ",\"ops\":[";
        bool first = true;
        for (const form::DrawOp& op : picture.ops) {
            out += first ? "{" : ",{";
            first = false;
            out += "\"kind\":\"" + std::string(opKind(op.kind)) + "\",\"part\":\"" +
                   partName(op.part) + "\",\"points\":[";
            for (std::size_t i = 0; i < op.points.size(); ++i) {
                out += i == 0 ? "" : ",";
                out += json(op.points[i].x) + "," + json(op.points[i].y);
            }
            out += "],\"ink\":" + json(op.ink) + ",\"penWidth\":" + json(op.penWidth) +
                   ",\"fill\":" + json(op.fill) + ",\"startDegrees\":" + json(op.startDegrees) +
                   ",\"sweepDegrees\":" + json(op.sweepDegrees) + ",\"text\":" + json(op.text) +
                   "}";
        }
        return out + "]}";
    }

  private:
    form::FormLayout m_layout;
    form::Form m_form;
    form::ProbeschnittSection m_section;
    std::vector<int> m_recalculations;                // ItemIndex of each
    std::vector<std::u16string> m_recalculationTexts; // Dicke, Winkel, Hoehe, Breite of each
};

// The marks' colours from the scheme the browser paints fields in (colours.h). A phone is read
// in the shop, often in bright light: the results in the colours that read at any size.
val markColours(val base, val text, val disabledBase, val disabledText, val designedBase,
                val designedText) {
    const form::MarkColours c = form::readableMarkColours(
        {colourOf(base), colourOf(text), colourOf(disabledBase), colourOf(disabledText)},
        {colourOf(designedBase), colourOf(designedText)});
    val v = val::object();
    v.set("invalidBase", colour(c.invalidBase));
    v.set("invalidText", colour(c.invalidText));
    v.set("resultBase", colour(c.resultBase));
    v.set("resultText", colour(c.resultText));
    v.set("outOfDateText", colour(c.outOfDateText));
    return v;
}

// The fixed texts of the help and the test cut's section.
val texts() {
    val v = val::object();
    v.set("helpTitle", str(form::helpWindowTitle));
    val paragraphs = val::array();
    for (std::u16string_view p : form::helpParagraphs())
        paragraphs.call<void>("push", str(p));
    v.set("helpParagraphs", paragraphs);
    v.set("pictureName",
          str(form::accessibleTextOf(form::HelpPart::Picture, form::SetupDrawing{}).name));
    v.set("probeschnittTitle", str(form::probeschnittTitle));
    v.set("takeOverCaption", str(form::takeOverCaption));
    v.set("takeOverToolTip", str(form::takeOverToolTip));
    v.set("probeschnittResultName", str(form::probeschnittResultName));
    val masses = val::array();
    for (form::Probemass mass : form::allProbemasse) {
        val m = val::object();
        m.set("caption", str(form::captionOf(mass)));
        m.set("toolTip", str(form::toolTipOf(mass)));
        masses.call<void>("push", m);
    }
    v.set("probemasse", masses);
    v.set("printCaption", str(form::printPageCaption));
    v.set("tooltipWakeUpMs", form::tooltipWakeUpMs);
    v.set("tooltipDurationMs", form::tooltipDurationMs);
    return v;
}

// The item an arrow key moves to in the direction group, or -1 (rules.h).
int itemAfterArrow(int focusedItem, const std::string& key, int itemCount) {
    form::Key k = form::Key::Other;
    if (key == "ArrowLeft")
        k = form::Key::Left;
    else if (key == "ArrowRight")
        k = form::Key::Right;
    else if (key == "ArrowUp")
        k = form::Key::Up;
    else if (key == "ArrowDown")
        k = form::Key::Down;
    return form::itemAfterArrow(focusedItem, k, itemCount).value_or(-1);
}

} // namespace

EMSCRIPTEN_BINDINGS(teilwerk) {
    emscripten::class_<Page>("Page")
        .constructor<const val&>()
        .function("layout", &Page::layout)
        .function("place", &Page::place)
        .function("inputChanged", &Page::inputChanged)
        .function("directionChanged", &Page::directionChanged)
        .function("separatorChanged", &Page::separatorChanged)
        .function("probeChanged", &Page::probeChanged)
        .function("takeOver", &Page::takeOver)
        .function("view", &Page::view)
        .function("picture", &Page::picture)
        .function("card", &Page::card)
        .function("recalculations", &Page::recalculations)
        .function("clearRecalculations", &Page::clearRecalculations);
    emscripten::function("markColours", &markColours);
    emscripten::function("texts", &texts);
    emscripten::function("itemAfterArrow", &itemAfterArrow);
}
