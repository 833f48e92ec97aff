// SPDX-License-Identifier: MIT
#pragma once

// A fresh form into which a test types a whole set-up, as the user would.

#include "form_file.h"

#include <teilwerk/form/form.h>

#include <string>

class SetupTest : public FreshFormTest {
  protected:
    // Picks the direction item, then types thickness, angle, height and width.
    void enter(const std::u16string& dicke, const std::u16string& winkel,
               const std::u16string& hoehe, const std::u16string& breite, int itemIndex) {
        using teilwerk::form::Input;
        form.directionChanged(itemIndex);
        form.inputChanged(Input::Dicke, dicke);
        form.inputChanged(Input::Winkel, winkel);
        form.inputChanged(Input::Hoehe, hoehe);
        form.inputChanged(Input::Breite, breite);
    }
};
