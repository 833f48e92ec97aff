// SPDX-License-Identifier: MIT
#pragma once

// The set-up on paper: one card that goes to the saw, with the values as the main window shows
// them, what the set-up asks of the user, and the cross-section true to scale, so that it can be
// held against the workpiece's end or the tilted blade. It is worked out here once, as a list of
// drawing operations in millimetres; each window only paints the list on its printer (Qt's
// QPainter, GDI, the page's SVG) and keeps no layout, text or number of its own.
//
// Printers and viewers scale silently ("fit to page", Letter on an A4 queue), so the card carries
// its own check: two lines of 100 mm with millimetre ticks, and the words to say what to do when
// they are not. Everything lies inside the area that A4 and US Letter share, less 10 mm all round,
// so neither paper has a reason to scale it.
//
// Texts are set in the program's window font, Tahoma, whose advance widths the form knows
// (cardTextWidth): a painter sets a text's baseline where the list says and, where its own font
// writes it wider than the list's width, squeezes it to that width, so that no text runs into
// another or off the card.

#include <teilwerk/form/form.h>
#include <teilwerk/form/help.h>
#include <teilwerk/form/setup.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teilwerk::form {

// The card's area in millimetres: A4 (210 x 297) and US Letter (215,9 x 279,4) share 210 x 279,4;
// less 10 mm all round. A painter puts its top-left corner 10 mm right of and below the paper's.
inline constexpr double cardWidth = 190, cardHeight = 259, cardMargin = 10;
// A4, the paper the page asks the browser for.
inline constexpr double a4Width = 210, a4Height = 297;

// The font the card's texts are set in, and the widths the card is laid out with.
inline constexpr std::u16string_view cardFontFamily = u"Tahoma";
// A text's advance in the card font, in ems (the font's size): u"0" -> 0.546, bold 0.637.
// Characters the table does not know count a whole em, so that a text never comes out longer.
double cardTextWidth(std::u16string_view text, bool bold);

// What an operation shows, so that a test or a screen reader can tell the parts of the card.
enum class CardItem {
    Title,
    Scale,     // "Maßstab 1:1", as prominent as the title
    Value,     // a caption or the value beside it, as the main window shows it
    Warning,   // what the set-up asks of the user (the help's warning, line by line)
    Drawing,   // the cross-section; part says which piece
    CheckLine, // the check lines of 100 mm and their ticks
    CheckNote, // what to do when a check line is not 100 mm long
    Version
};

// One operation of the card, in millimetres from the card area's top-left corner, y down.
// - Line: an open polyline through points (two or more), in ink, penWidth wide, flat ends, so
//   that a line from x to x + 100 is 100 mm long on paper, not a pen's width longer.
// - Polygon: its corners (three or more), filled with fill where filled, and outlined in ink
//   where penWidth > 0.
// - Text: points {the left end of its baseline}; fontSize the font's em in millimetres, bold or
//   not; width its advance (cardTextWidth times fontSize), which a painter keeps to.
struct CardOp {
    enum class Kind { Line, Polygon, Text };
    Kind kind = Kind::Line;
    CardItem item = CardItem::Drawing;
    Part part = Part::Table; // for CardItem::Drawing
    std::vector<Point> points;
    FormColor ink = sheetInk;
    double penWidth = 0;
    bool filled = false;
    FormColor fill;
    std::u16string text;
    double fontSize = 0;
    bool bold = false;
    double width = 0;
};

struct Card {
    std::vector<CardOp> ops; // in painting order
    // Millimetres on paper per millimetre of the workpiece: 1, 0.5, 0.4, 0.2 or 0.1, and the
    // words the card states it in: "Maßstab 1:1", "Maßstab 1:2", "Maßstab 1:2,5" ...
    double scale = 1;
    std::u16string scaleText;
};

// A card, or why there is none. A window disables its print action and shows the reason where
// the user looks; the page prints the reason as its one line.
struct CardOrReason {
    std::optional<Card> card;
    std::u16string reason; // empty where there is a card
};

// The card of the form's set-up, while every input reads and both results are current and the
// set-up can be drawn to scale; else the reason:
//   nothing typed yet      -> "Die Höhe fehlt; ein Einrichtblatt gibt es nur mit aktuellen Werten."
//   "20 mm" in the height  -> "Die Höhe ist nicht lesbar; ein Einrichtblatt gibt es nur mit
//                              aktuellen Werten."
//   a set-up the help draws schematic -> its note and " Darum gibt es kein Einrichtblatt."
//   too large even at 1:10 -> "Das Werkstück ist auch im Maßstab 1:10 zu groß für das
//                              Einrichtblatt."
// The scale is 1:1 where the drawing fits its box at true size, else the largest of 1:2, 1:2,5,
// 1:5 and 1:10 that fits, written with the decimal symbol in force.
CardOrReason setupCard(const Form& form);

// The help window's button that prints the card, the name of the line beside it that says why
// there is none, and the print preview's title.
inline constexpr std::u16string_view printCardCaption = u"Einrichtblatt drucken …";
inline constexpr std::u16string_view printCardNoteName = u"Warum kein Einrichtblatt";
inline constexpr std::u16string_view printPreviewTitle = u"Einrichtblatt – Druckvorschau";
// The page's button, which opens the browser's print of the card.
inline constexpr std::u16string_view printPageCaption = u"Drucken";

// The program's version as the card states it: "Teilwerk 1.0.0".
std::u16string cardVersionText();

} // namespace teilwerk::form
