// SPDX-License-Identifier: MIT
#pragma once

// A fresh form into which a test types a whole set-up, as the user would.

#include "form_file.h"

#include <teilwerk/form/form.h>
#include <teilwerk/form/setup.h>

#include <algorithm>
#include <string>
#include <vector>

// The smallest box around some points: top is the least y and bottom the greatest, as on the
// screen (y down).
struct Box {
    double left, top, right, bottom;
};

inline Box boxOf(const std::vector<teilwerk::form::Point>& points) {
    Box box{points.at(0).x, points.at(0).y, points.at(0).x, points.at(0).y};
    for (const teilwerk::form::Point& p : points) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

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
