// SPDX-License-Identifier: MIT
#pragma once

// The colours of the marks and of the result fields, worked out from the colour scheme the user
// chose for the desktop: light, dark or high contrast. Each window reads the scheme's colours from
// its toolkit, asks markColours and paints with the answer, and asks again whenever the scheme
// changes while the program runs.
//
// Contrast is measured as on the web (WCAG 2): the relative luminance L of a colour from its
// linearised sRGB channels, and (L1 + 0.05) / (L2 + 0.05) of the lighter over the darker colour,
// from 1:1 (the same) to 21:1 (black on white).

#include <teilwerk/form/layout.h>

namespace teilwerk::form {

// The colours of the scheme in force, as the toolkit reports them.
struct SchemeColours {
    FormColor base;         // an input field's background
    FormColor text;         // an input field's text
    FormColor disabledBase; // a disabled field's background
    FormColor disabledText; // a disabled field's text
};

// How the layout draws a result field on a light scheme: the classic silver field and its greyed
// text.
struct ResultLook {
    FormColor base, text;
};

// What an input whose text does not read is drawn in.
struct InvalidColours {
    FormColor base; // its background
    FormColor text; // its text
    friend bool operator==(const InvalidColours&, const InvalidColours&) = default;
};

struct MarkColours {
    FormColor invalidBase;   // the background of an input whose text does not read
    FormColor invalidText;   // its text
    FormColor resultBase;    // the background of both result fields
    FormColor resultText;    // the text of a current result
    FormColor outOfDateText; // the text of an out-of-date result, which is also struck through
    friend bool operator==(const MarkColours&, const MarkColours&) = default;
};

// Text keeps at least this contrast with its background...
inline constexpr double textContrast = 4.5;
// ...and the dimmed text of an out-of-date result this much, where the scheme lets it.
inline constexpr double dimTextContrast = 3.0;
// An out-of-date result's text is visibly dimmer than a current one's: it stands out from the
// background at most this share as much, measured as (contrast - 1).
inline constexpr double dimmerShare = 2.0 / 3.0;

// - An invalid input: its background is the base colour tinted toward red until it stands out
//   from the base as much as light red (255, 224, 224) from white (their contrast), then lightened
//   or darkened away from the text, if need be, until the text keeps textContrast on it. The
//   text is the scheme's own text colour, which the background was chosen for: a window that
//   left it to whatever the device context held would draw black on (67, 0, 0).
//     white base, black text -> (255, 224, 224)   black base, white text -> (67, 0, 0)
// - The result fields on a light scheme (the base lighter than the text) look as the layout draws
//   them: `designed`, and the out-of-date text in the grey (150, 150, 150), where that is
//   visibly dimmer than the designed text; where the system's greyed text is paler already
//   (Wine's (166, 166, 166) on silver), halfway from it to the background.
// - On a dark scheme they look like the scheme's own disabled fields, with their text lightened
//   or darkened to textContrast where it has less; an out-of-date result's text lies halfway
//   to the background, but keeps dimTextContrast.
// The result fields take no input and are drawn disabled, but their text is drawn in these
// colours, not in whatever greyed text colour the toolkit gives disabled fields.
MarkColours markColours(const SchemeColours& scheme, const ResultLook& designed);

// The same marks for a screen read at arm's length, in a bright shop or outdoors, where the
// result is the number carried to the saw: every result text reads at textContrast, an
// out-of-date one too, which is still visibly dimmer and struck through. A current result is
// drawn in the scheme's text colour, as the numbers typed, moved away from the background where
// it has too little contrast to leave room for a dimmer readable one; an out-of-date result in the
// dimmest colour on the way from the background to it that has textContrast. The backgrounds and
// the invalid mark are markColours', but for a result background of middle grey, on which not even
// white or black has room for both (6.25:1): it is lightened or darkened, away from whichever of
// them stands out more, as little as gives them room.
//     white base, black text, silver results -> current (0, 0, 0), out of date (79, 79, 79)
//     results on (120, 120, 120)              -> on (141, 141, 141): (1, 1, 1), (39, 39, 39)
MarkColours readableMarkColours(const SchemeColours& scheme, const ResultLook& designed);

// The colours of an input whose text does not read, on a scheme whose input fields have this base
// and text colour: markColours' invalidBase and invalidText, for fields that show no result.
InvalidColours invalidInputColours(FormColor base, FormColor text);

// 0 for black to 1 for white.
double relativeLuminance(FormColor c);
// 1 to 21, the same either way round.
double contrastRatio(FormColor a, FormColor b);

} // namespace teilwerk::form
