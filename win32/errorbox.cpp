// SPDX-License-Identifier: MIT
#include "errorbox.h"

#include "wide.h"

#include <teilwerk/form/rules.h>
#include <teilwerk/utf8.h>

namespace teilwerk::win32 {
namespace {

// Turns the exception being handled into a message box: showCurrentError gets the message from the
// form's rules and stops if there is none, then messageText decodes it as UTF-8 and falls back to
// the ANSI code page when that throws, so a wrongly encoded message still reaches the user.
std::u16string messageText(const std::string& message) {
    try {
        return fromUtf8(message);
    } catch (const EUtf8Error&) {
        const int length = static_cast<int>(message.size());
        const int n = MultiByteToWideChar(CP_ACP, 0, message.data(), length, nullptr, 0);
        // A failed conversion gives n = 0 and so an empty text.
        std::u16string out(static_cast<std::size_t>(n > 0 ? n : 0), u'\0');
        if (n > 0)
            MultiByteToWideChar(CP_ACP, 0, message.data(), length,
                                reinterpret_cast<wchar_t*>(out.data()), n);
        return out;
    }
}

} // namespace

void showCurrentError(UINT extraFlags) {
    const std::optional<std::string> message = form::currentErrorMessage();
    if (!message)
        return;
    const std::u16string text = form::errorBoxText(messageText(*message));
    const std::u16string caption(form::errorBoxCaption);
    MessageBoxW(GetActiveWindow(), wide(text), wide(caption), MB_OK | MB_ICONERROR | extraFlags);
}

} // namespace teilwerk::win32
