// SPDX-License-Identifier: MIT
#pragma once

namespace teilwerk::ui {

// Makes the window font "Tahoma" available to this process. A system font of that family is
// used as it is; otherwise the free "Tahoma" (regular and bold) that Debian ships with Wine under
// /usr/share/wine/fonts is registered for this process only. Safe to call more than once; needs
// a QGuiApplication. Returns whether a "Tahoma" family is available afterwards; without one the
// window falls back to the system's sans-serif and grows its layout until the texts fit.
bool provideTahoma();

} // namespace teilwerk::ui
