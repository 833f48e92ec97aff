// SPDX-License-Identifier: MIT
#pragma once

// Accessible descriptions and names of a window's controls through the system's Dynamic
// Annotation (IAccPropServices of oleacc): a screen reader asks a control's accessible object for
// its description or name, and the system answers with the text set here in place of the
// control's own. COM and the service are set up at the first text, so a window without marks
// never loads them. Where the system has no such service, or does not keep the property (Wine 8
// answers E_NOTIMPL), set returns false and the controls keep their own.

#include <windows.h>

#include <string_view>
#include <utility>
#include <vector>

struct IAccPropServices;

namespace teilwerk::win32 {

class AccessibleDescriptions {
  public:
    AccessibleDescriptions() = default;
    AccessibleDescriptions(const AccessibleDescriptions&) = delete;
    AccessibleDescriptions& operator=(const AccessibleDescriptions&) = delete;
    ~AccessibleDescriptions();

    enum class Property { Description, Name };

    // Gives the control's client object this description (or name), or back its own for an empty
    // one. True when the system holds the text now (for an empty one: when nothing of ours is left
    // on the control).
    bool set(HWND control, std::wstring_view text, Property property = Property::Description);

    // Takes every text off again; the window calls it while its controls still exist.
    void clear();

  private:
    bool start();

    IAccPropServices* m_services = nullptr;
    bool m_started = false, m_comInitialized = false;
    std::vector<std::pair<HWND, Property>> m_annotated;
};

} // namespace teilwerk::win32
