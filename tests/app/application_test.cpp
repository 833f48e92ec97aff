// SPDX-License-Identifier: MIT
// The application object and the start-up: error boxes, the loop going on after an error, the
// exit codes, arguments that change nothing, the icon.

#include "application.h"
#include "boxwatch.h"

#include <QEvent>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <utility>

using namespace teilwerk;

namespace {

TEST(ErrorBoxText, FullStopOnlyAfterCharactersAboveTheFullStop) {
    struct Case {
        const char16_t* message;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"Datei fehlt", u"Datei fehlt."},
        {u"Ende.", u"Ende."},        // 0x2E itself
        {u"Halt!", u"Halt!"},        // 0x21
        {u"Wert (3)", u"Wert (3)"},  // 0x29
        {u"a-", u"a-"},              // 0x2D
        {u"a/", u"a/."},             // 0x2F
        {u"Fehler 7", u"Fehler 7."}, // digits lie above
        {u"Größe ü", u"Größe ü."},   // so does every non-ASCII character
        {u"", u""},
    };
    for (const Case& c : cases) {
        const QString message = QString::fromUtf16(c.message);
        SCOPED_TRACE(message.toStdString());
        EXPECT_EQ(errorBoxText(message), QString::fromUtf16(c.shown));
    }
}

// Throws from its handler of one event type, as a faulty platform handler would.
class ThrowingWidget : public QWidget {
  public:
    static constexpr QEvent::Type throwsError = QEvent::Type(QEvent::User + 1);
    static constexpr QEvent::Type throwsAbort = QEvent::Type(QEvent::User + 2);
    static constexpr QEvent::Type throwsInt = QEvent::Type(QEvent::User + 3);
    explicit ThrowingWidget(int& keyPresses) : m_keyPresses(keyPresses) {}

  protected:
    bool event(QEvent* e) override {
        if (e->type() == throwsError)
            throw std::runtime_error("Ressource \"TFRMMAIN\" nicht gefunden");
        if (e->type() == throwsAbort)
            throw EAbort();
        if (e->type() == throwsInt)
            throw 42;
        if (e->type() == QEvent::KeyPress)
            ++m_keyPresses;
        return QWidget::event(e);
    }

  private:
    int& m_keyPresses;
};

struct ArgvFor {
    explicit ArgvFor(std::vector<std::string> args) : strings(std::move(args)) {
        for (std::string& s : strings)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(strings.size()); }
    char** argv() { return pointers.data(); }
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};

// The window's handlers run inside the real loop of runApplication. A window that throws from
// one event, then an abort, then an unknown exception: one box for the first, none for the
// abort, a generic one for the third; after each the loop goes on, and closing the window ends
// the process with 0.
TEST(RunningLoop, EscapedErrorsShowABoxAndTheLoopGoesOn) {
    ArgvFor args({"teilwerk"});
    ThrowingWidget* window = nullptr;
    std::unique_ptr<BoxWatch> watch;
    int step = 0, keyPresses = 0;
    const int exitCode = runApplication(args.argc(), args.argv(), [&](char16_t) {
        auto created = std::make_unique<ThrowingWidget>(keyPresses);
        window = created.get();
        watch = std::make_unique<BoxWatch>([&] {
            if (!window->isVisible())
                return;
            switch (step++) {
            case 0:
                QCoreApplication::postEvent(window, new QEvent(ThrowingWidget::throwsError));
                break;
            case 1:
                QCoreApplication::postEvent(window, new QEvent(ThrowingWidget::throwsAbort));
                break;
            case 2:
                QCoreApplication::postEvent(window, new QEvent(ThrowingWidget::throwsInt));
                break;
            case 3:
                // The loop still delivers input after three escaped errors.
                QTest::keyClick(window, Qt::Key_A);
                break;
            default:
                window->close();
            }
        });
        return created;
    });
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(watch->boxes.size(), 2u);
    const SeenBox& box = watch->boxes[0];
    EXPECT_EQ(box.text, QStringLiteral("Ressource \"TFRMMAIN\" nicht gefunden."));
    EXPECT_EQ(box.title, QStringLiteral("Teilwerk"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_EQ(box.standardButtons, QMessageBox::Ok);
    EXPECT_EQ(watch->boxes[1].text, QStringLiteral("Unbekannter Fehler."));
    EXPECT_EQ(keyPresses, 1);
}

// A failing start-up: one error box, exit code 1, and the window reference stays empty because
// the constructor never returned.
TEST(StartUp, FailureWhileCreatingTheWindowShowsABoxAndGives1) {
    ArgvFor args({"teilwerk"});
    QWidget* frmMainLike = nullptr;
    std::unique_ptr<BoxWatch> watch;
    const int exitCode = runApplication(args.argc(), args.argv(), [&](char16_t) {
        watch = std::make_unique<BoxWatch>();
        struct FailingWindow : QWidget {
            FailingWindow() { throw std::runtime_error("Fenster kaputt"); }
        };
        frmMainLike = new FailingWindow;
        return std::unique_ptr<QWidget>(frmMainLike);
    });
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(frmMainLike, nullptr);
    ASSERT_EQ(watch->boxes.size(), 1u);
    EXPECT_EQ(watch->boxes[0].text, QStringLiteral("Fenster kaputt."));
    EXPECT_EQ(watch->boxes[0].icon, QMessageBox::Critical);
}

TEST(StartUp, AbortWhileCreatingTheWindowGives1WithoutABox) {
    ArgvFor args({"teilwerk"});
    std::unique_ptr<BoxWatch> watch;
    const int exitCode =
        runApplication(args.argc(), args.argv(), [&](char16_t) -> std::unique_ptr<QWidget> {
            watch = std::make_unique<BoxWatch>();
            throw EAbort();
        });
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(watch->boxes.empty());
}

// Qt's own options and any other argument are not read: the platform stays the one chosen by
// QT_QPA_PLATFORM, the layout stays left to right, no style or title comes from the command line.
TEST(StartUp, ArgumentsChangeNothing) {
    ArgvFor args({"teilwerk", "-platform", "xcb:nonexistent", "-reverse", "-style", "windows",
                  "-qwindowtitle", "Fremd", "--help", "datei.txt"});
    QStringList seenArguments;
    QString platform, title;
    Qt::LayoutDirection direction = Qt::RightToLeft;
    const int exitCode = runApplication(args.argc(), args.argv(), [&](char16_t) {
        seenArguments = QCoreApplication::arguments();
        platform = QGuiApplication::platformName();
        direction = QGuiApplication::layoutDirection();
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Teilwerk"));
        QWidget* shown = window.get();
        QTimer::singleShot(0, shown, [shown, &title] {
            title = shown->windowTitle();
            shown->close();
        });
        return window;
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(seenArguments, QStringList{QStringLiteral("teilwerk")});
    EXPECT_EQ(platform, QStringLiteral("offscreen"));
    EXPECT_EQ(direction, Qt::LeftToRight);
    EXPECT_EQ(title, QStringLiteral("Teilwerk"));
}

// The window is created after the decimal symbol is known: Plasma's Formats in the user's
// configuration directory, then the environment.
TEST(StartUp, DecimalSymbolIsReadBeforeTheWindowExists) {
    struct Case {
        const char* plasmaFormats; // nullptr: no file
        const char* lang;
        char16_t separator;
    };
    const Case cases[] = {
        {nullptr, "de_DE.UTF-8", u','},
        {nullptr, "en_US.UTF-8", u'.'},
        {"[Formats]\nLANG=de_DE.UTF-8\n", "en_US.UTF-8", u','},
    };
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plasmaFormats ? c.plasmaFormats : c.lang);
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        if (c.plasmaFormats) {
            QFile file(config.filePath(QStringLiteral("plasmalocalerc")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.plasmaFormats);
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        qunsetenv("LC_ALL");
        qunsetenv("LC_NUMERIC");
        qputenv("LANG", c.lang);
        ArgvFor args({"teilwerk"});
        char16_t atCreation = 0;
        runApplication(args.argc(), args.argv(), [&](char16_t separator) {
            atCreation = separator;
            auto window = std::make_unique<QWidget>();
            QTimer::singleShot(0, window.get(), &QWidget::close);
            return window;
        });
        EXPECT_EQ(atCreation, c.separator);
    }
    qputenv("XDG_CONFIG_HOME", configHome);
}

// The edit fields' context menu speaks German like the window.
TEST(StartUp, QtsOwnTextsAreGerman) {
    ArgvFor args({"teilwerk"});
    QStringList menu;
    runApplication(args.argc(), args.argv(), [&](char16_t) {
        auto window = std::make_unique<QLineEdit>();
        QLineEdit* edit = window.get();
        QTimer::singleShot(0, edit, [edit, &menu] {
            const std::unique_ptr<QMenu> context(edit->createStandardContextMenu());
            for (const QAction* action : context->actions())
                if (!action->isSeparator())
                    menu << action->text().section(u'\t', 0, 0); // without the shortcut
            edit->close();
        });
        return window;
    });
    ASSERT_FALSE(menu.isEmpty());
    EXPECT_TRUE(menu.contains(QStringLiteral("&Rückgängig"))) << menu.join(" | ").toStdString();
    EXPECT_TRUE(menu.contains(QStringLiteral("Einf&ügen"))) << menu.join(" | ").toStdString();
    EXPECT_TRUE(menu.contains(QStringLiteral("Alles auswählen"))) << menu.join(" | ").toStdString();
}

// Qt loads some plugins only when the first window is created, shown or painted (on Wayland the
// shell integration, the buffer integration and the decorations): Qt's plugin folder is in reach
// at each of these moments.
TEST(StartUp, PluginFoldersInReachWhileTheWindowIsCreatedShownAndPainted) {
    struct Watch : QObject {
        std::optional<QStringList> atCreation, atShow, atFirstPaint;
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::Show && !atShow)
                atShow = QCoreApplication::libraryPaths();
            if (e->type() == QEvent::Paint && !atFirstPaint) {
                atFirstPaint = QCoreApplication::libraryPaths();
                QTimer::singleShot(0, static_cast<QWidget*>(watched), &QWidget::close);
            }
            return false;
        }
    } watch;
    ArgvFor args({"teilwerk"});
    const int exitCode = runApplication(args.argc(), args.argv(), [&](char16_t) {
        watch.atCreation = QCoreApplication::libraryPaths();
        auto window = std::make_unique<QWidget>();
        window->installEventFilter(&watch);
        return window;
    });
    EXPECT_EQ(exitCode, 0);
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const auto& [when, paths] :
         {std::pair{"creation", watch.atCreation}, std::pair{"show", watch.atShow},
          std::pair{"first paint", watch.atFirstPaint}}) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(paths.has_value());
        EXPECT_TRUE(paths->contains(plugins)) << paths->join(u' ').toStdString();
    }
}

TEST(StartUp, IconFromTheResourceOrTheGenericOne) {
    struct Case {
        const char* path;
        bool ours;
    };
    for (const Case c : {Case{":/icons/teilwerk.png", true}, Case{":/icons/fehlt.png", false}}) {
        SCOPED_TRACE(c.path);
        ArgvFor args({"teilwerk"});
        QIcon icon;
        const int exitCode = runApplication(
            args.argc(), args.argv(),
            [&](char16_t) {
                icon = QApplication::windowIcon();
                auto window = std::make_unique<QWidget>();
                QTimer::singleShot(0, window.get(), &QWidget::close);
                return window;
            },
            QString::fromLatin1(c.path));
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(icon.isNull(), !c.ours);
        if (c.ours) {
            EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
        }
    }
}

} // namespace
