// SPDX-License-Identifier: MIT
#pragma once

// What the help window's picture and the printed card share in painting with GDI.

#include <teilwerk/form/layout.h>

#include <windows.h>

namespace teilwerk::win32 {

inline COLORREF colorOf(form::FormColor c) {
    return RGB(c.red, c.green, c.blue);
}

// A GDI object selected into a device context for the scope, and deleted after unless it is a
// stock object the caller does not own.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object, bool owned = true)
        : m_dc(dc), m_object(object), m_old(SelectObject(dc, object)), m_owned(owned) {}
    ~Selected() {
        SelectObject(m_dc, m_old);
        if (m_owned)
            DeleteObject(m_object);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC m_dc;
    HGDIOBJ m_object, m_old;
    bool m_owned;
};

} // namespace teilwerk::win32
