// SPDX-License-Identifier: MIT
#pragma once

// The process from its entry to its end: the floating-point mode, the decimal symbol, the one
// application object, the main window shown once, the event loop, the exit code.
//
// One error's road: a key press reaches a widget whose handler throws std::runtime_error("Kaputt").
// The exception leaves the handler, travels up through QApplication::notify into
// Application::notify, which shows "Kaputt." in the error box and returns; the loop goes on with
// the next event. An EAbort takes the same road and shows nothing.

#include <teilwerk/form/rules.h>

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QTranslator;
class QWidget;

namespace teilwerk {

// The silent kind of error: it ends what a handler was doing and is shown nowhere.
using form::EAbort;

// The caption of every error box.
QString applicationTitle();

// The error box's text (form::errorBoxText): "Datei fehlt" -> "Datei fehlt."
QString errorBoxText(const QString& message);

// A modal box with errorBoxText(message), the application title as caption, the critical icon and
// one OK button, owned by the active window. Returns when the user has closed it.
void showErrorBox(const QString& message);

// The application object. It runs each event's handler and turns an exception that escapes it
// into an error box, so the loop goes on after it.
class Application : public QApplication {
    Q_OBJECT
  public:
    // argc and argv must outlive the object (QApplication keeps references to them).
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own texts, such as an edit field's context menu, in German like the window: qtbase_de from
// Qt's translations. Installed on the running application until the translator is destroyed;
// false when the translations are not there (the texts then stay English).
bool loadGermanQtTexts(QTranslator& translator);

// Creates the hidden main window, whose number presets are written with the given decimal
// separator; runs after the application object exists and may throw.
using WindowFactory = std::function<std::unique_ptr<QWidget>(char16_t decimalSeparator)>;

// The whole life of the process, in this order: the extended-precision x87 mode; the decimal
// separator (separatorAtStartUp: KDE Plasma's Formats, then the environment); handlers that
// end the loop on SIGTERM, SIGHUP and SIGINT; the application object given argv[0] alone (every
// other argument, Qt's own options included, is ignored; QT_QPA_PLATFORM still chooses the
// platform); the icon from iconPath (the generic one when that cannot be read); the main window
// for that separator, shown once; from its first paint on, the watch on the desktop's regional
// format (which applies GNOME's region then), whose every separator goes to a TfrmMain's
// separatorChanged; the event loop. Returns the exit code: 0 after the loop has ended (window
// closed, a signal, the end of the session), 1 when creating the window failed (after an error
// box).
int runApplication(int argc, char** argv, const WindowFactory& createWindow,
                   const QString& iconPath = QStringLiteral(":/icons/teilwerk.png"));

} // namespace teilwerk
