// SPDX-License-Identifier: MIT
#include "application.h"

#include "Unit1.h"
#include "endsignals.h"
#include "regionalformat.h"

#include <teilwerk/fpu.h>

#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <optional>
#include <string>

#include <png.h>

namespace teilwerk {

QString applicationTitle() {
    return QString::fromStdU16String(std::u16string(form::errorBoxCaption));
}

QString errorBoxText(const QString& message) {
    return QString::fromStdU16String(form::errorBoxText(message.toStdU16String()));
}

void showErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), errorBoxText(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool loadGermanQtTexts(QTranslator& translator) {
    return translator.load(QStringLiteral("qtbase_de"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
           QCoreApplication::installTranslator(&translator);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

namespace {

// Shows the exception being handled in the error box; an EAbort shows nothing. Call only inside
// a catch block.
void showCurrentException() {
    if (const std::optional<std::string> message = form::currentErrorMessage())
        showErrorBox(QString::fromStdString(*message));
}

// Only a failure to create the window ends the start-up; nothing before it can fail.
std::unique_ptr<QWidget> createWindowOrReport(const WindowFactory& createWindow,
                                              char16_t separator) {
    try {
        auto window = createWindow(separator);
        if (!window)
            showErrorBox(QStringLiteral("Das Hauptfenster konnte nicht erstellt werden"));
        return window;
    } catch (...) {
        showCurrentException();
    }
    return nullptr;
}

// The icon decoded with libpng, which Qt's own PNG reading uses too. QImage's reader would first
// look through every image format plugin installed, which costs more than the rest of the icon.
// A missing or unreadable file gives a null image.
QImage readPng(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.constData(),
                                          static_cast<png_size_t>(data.size())))
        return {};
    // QImage's ARGB32 is one 32-bit word a pixel: B, G, R, A in memory on little-endian machines.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
    if (image.isNull() ||
        !png_image_finish_read(&png, nullptr, image.bits(),
                               static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return image;
}

// Qt ends the process with abort() when it finds no display; the messages it writes before are
// held back, and a fatal one becomes one line and exit code 1.
QtMessageHandler heldHandler = nullptr;
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage>* heldMessages = nullptr;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs("teilwerk: keine Anzeige verfügbar: Das Fenster lässt sich nicht öffnen "
                   "(DISPLAY oder WAYLAND_DISPLAY prüfen).\n",
                   stderr);
        std::_Exit(1);
    }
    heldMessages->push_back({type, QByteArray(context.category), message});
}

std::unique_ptr<Application> createApplicationOrExit(int& argc, char** argv) {
    std::vector<HeldMessage> held;
    heldMessages = &held;
    heldHandler = qInstallMessageHandler(holdOrEnd);
    auto app = std::make_unique<Application>(argc, argv);
    qInstallMessageHandler(heldHandler);
    heldMessages = nullptr;
    // The application started: what Qt said on the way is passed on as it would have been.
    for (const HeldMessage& m : held)
        qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()),
                          m.text);
    return app;
}

// Runs a function once, from the event loop, after the widget's first paint.
class AfterFirstPaint : public QObject {
  public:
    AfterFirstPaint(QWidget* widget, std::function<void()> then) : m_then(std::move(then)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, m_then, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    std::function<void()> m_then;
};

} // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
    // The last-resort handler: whatever a handler lets escape ends that handler only.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
    }
    return false;
}

int runApplication(int argc, char** argv, const WindowFactory& createWindow,
                   const QString& iconPath) {
    useExtendedPrecision();
    // The decimal separator is known before any window exists, so the window's number presets
    // are written with it.
    const QString configDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const char16_t separator = separatorAtStartUp(configDir);
    EndSignals endSignals;

    // Qt's own options ("-platform", "-style", "-reverse" …) are ignored with every other argument.
    char fallbackName[] = "teilwerk";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    std::unique_ptr<Application> appObject = createApplicationOrExit(qtArgc, qtArgv);
    Application& app = *appObject;
    endSignals.listen();
    // Qt's own texts, such as the edit fields' context menu, in the window's language.
    QTranslator qtTexts;
    loadGermanQtTexts(qtTexts);
    // Logging out or shutting down ends the program at once, without a question.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager&) { QCoreApplication::exit(0); });
    QGuiApplication::setDesktopFileName(QStringLiteral("de.teilwerk.Teilwerk"));

    // Read as an image first: an icon made from a missing file would not be null.
    const QImage icon = readPng(iconPath);
    if (!icon.isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));

    std::unique_ptr<QWidget> window = createWindowOrReport(createWindow, separator);
    if (!window)
        return 1;
    // Following the desktop's regional format is not needed to show the window; it starts once
    // the window has been painted, so loading GIO and the settings backend does not delay that.
    // Starting, it applies GNOME's region, which the start-up left out.
    std::unique_ptr<RegionalFormatWatcher> regionalFormat;
    AfterFirstPaint startFollowing(window.get(), [&regionalFormat, &window, &configDir, separator] {
        regionalFormat = std::make_unique<RegionalFormatWatcher>(configDir, separator);
        // Every separator the watcher reads goes to the main window's form; a window of
        // another kind (a test's own) has no numbers to read.
        if (auto* main = qobject_cast<TfrmMain*>(window.get()))
            QObject::connect(regionalFormat.get(), &RegionalFormatWatcher::refreshed, main,
                             &TfrmMain::separatorChanged);
    });
    window->show();
    const int exitCode = QApplication::exec();
    window.reset();
    return exitCode;
}

} // namespace teilwerk
