// SPDX-License-Identifier: MIT
#include "errorbox.h"

#include "formlayout.h"

#include <exception>
#include <stdexcept>

namespace teilwerk::win32 {

std::wstring errorBoxText(std::wstring_view message) {
    std::wstring text(message);
    if (!text.empty() && text.back() > L'.')
        text += L'.';
    return text;
}

void showErrorBox(std::wstring_view message, UINT extraFlags) {
    const std::wstring text = errorBoxText(message);
    MessageBoxW(GetActiveWindow(), text.c_str(), L"Teilwerk", MB_OK | MB_ICONERROR | extraFlags);
}

std::wstring currentExceptionMessage() {
    try {
        throw;
    } catch (const std::exception& e) {
        try {
            return widen(e.what());
        } catch (const std::exception&) {
            // A message that is not UTF-8 is shown as the system's code page reads it.
            const std::string_view what = e.what();
            const int n = MultiByteToWideChar(CP_ACP, 0, what.data(), static_cast<int>(what.size()),
                                              nullptr, 0);
            std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
            if (n > 0)
                MultiByteToWideChar(CP_ACP, 0, what.data(), static_cast<int>(what.size()),
                                    out.data(), n);
            return out;
        }
    } catch (...) {
        return L"Unbekannter Fehler";
    }
}

} // namespace teilwerk::win32
