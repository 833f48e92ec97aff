// SPDX-License-Identifier: MIT
#pragma once

// Accessible descriptions of the window's controls through the system's Dynamic Annotation
// (IAccPropServices of oleacc): a screen reader asks a control's accessible object for its
// description, and the system answers with the text set here in place of the control's own.
// COM and the service are set up at the first description, so a window without marks never loads
// them. Where the system has no such service, or does not keep the property (Wine 8 answers
// E_NOTIMPL), set returns false and the controls keep their own descriptions.

#include <windows.h>

#include <string_view>
#include <vector>

struct IAccPropServices;

namespace teilwerk::win32 {

class AccessibleDescriptions {
  public:
    AccessibleDescriptions() = default;
    AccessibleDescriptions(const AccessibleDescriptions&) = delete;
    AccessibleDescriptions& operator=(const AccessibleDescriptions&) = delete;
    ~AccessibleDescriptions();

    // Gives the control's client object this description, or back its own for an empty one.
    // True when the system holds the description now (for an empty one: when nothing of ours is
    // left on the control).
    bool set(HWND control, std::wstring_view description);

    // Takes every description off again; the window calls it while its controls still exist.
    void clear();

  private:
    bool start();

    IAccPropServices* m_services = nullptr;
    bool m_started = false, m_comInitialized = false;
    std::vector<HWND> m_annotated;
};

} // namespace teilwerk::win32
