// SPDX-License-Identifier: MIT
#pragma once

// A window whose messages an object handles. The object passes itself as CreateWindowExW's last
// argument and registers windowProcOf<T> as its class's window procedure; from WM_NCCREATE on,
// every message of the window goes to the object, and none reaches it once the window has been
// detached (DestroyWindowDetached) or destroyed.

#include "errorbox.h"

#include <windows.h>

#include <memory>
#include <type_traits>

namespace teilwerk::win32 {

// Detaches the window from its object before destroying it, so that none of the messages of its
// destruction reaches an object that is being destroyed or is gone.
struct DestroyWindowDetached {
    void operator()(HWND hwnd) const {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
};
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, DestroyWindowDetached>;

// The window procedure for objects of T: at WM_NCCREATE it calls self->attachWindow(hwnd) and
// keeps self with the window; each message then goes to self->handleMessage(msg, wParam, lParam).
// No exception may unwind through the system's frames: one that escapes a handler is shown in the
// error box, and the loop goes on.
template <class T>
LRESULT CALLBACK windowProcOf(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->attachWindow(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    try {
        return self->handleMessage(msg, wParam, lParam);
    } catch (...) {
        showCurrentError();
        return 0;
    }
}

} // namespace teilwerk::win32
