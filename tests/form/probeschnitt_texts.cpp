// SPDX-License-Identifier: MIT
// Compiled twice: PROBESCHNITT_TEXTS names the function, and in the software build the namespace
// of the core and the form is renamed on the command line.
#include "probeschnitt_texts.h"

#include <teilwerk/form/probeschnitt.h>

std::vector<std::u16string> PROBESCHNITT_TEXTS(const ProbeschnittCut& cut) {
    using namespace teilwerk::form;
    const ProbeschnittInputs in{MainValue::current(cut.Breite),
                                MainValue::current(cut.Hoehe),
                                MainValue::current(cut.Winkel),
                                cut.Richtung,
                                {cut.texts[0], cut.texts[1], cut.texts[2]},
                                cut.separator};
    const ProbeschnittResult r = evaluateProbeschnitt(in);
    std::u16string invalid;
    for (const bool marked : r.invalid)
        invalid += marked ? u'1' : u'0';
    return {r.refusal,
            r.kerf,
            r.fence,
            r.angle,
            r.warning,
            r.thickness.value_or(u"-"),
            r.setUp ? r.setUp->Schnitt : u"-",
            r.setUp ? r.setUp->Anschlag : u"-",
            invalid};
}
