// SPDX-License-Identifier: MIT
// The real program's window in the real start-up and loop: frmMain while it runs, exit code 0 when
// it is closed, and KDE's Formats switching the separator under a window that keeps its texts.

#include "application.h"
#include "boxwatch.h"
#include "mainwindow.h"

#include "Unit1.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace teilwerk;

namespace {

QString textOf(const char* name) {
    return frmMain->findChild<QLineEdit*>(QLatin1String(name))->text();
}

void typeInto(const char* name, const QString& text) {
    auto* field = frmMain->findChild<QLineEdit*>(QLatin1String(name));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

TEST(MainWindow, FollowsPlasmaFormatsWhileRunningAndEndsWith0WhenClosed) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qunsetenv("LC_ALL");
    qunsetenv("LC_NUMERIC");
    qputenv("LANG", "de_DE.UTF-8");

    char name[] = "teilwerk";
    char* argv[] = {name, nullptr};
    struct Seen {
        bool frmMainIsTheWindow = false;
        QString dickeAfterSwitch, schnittAfterSwitch;
        QString schnittWithComma, anschlagWithComma, schnittWithPoint;
    } seen;
    int step = 0;
    std::unique_ptr<BoxWatch> watch;
    // KDE saves a new file and renames it over the old one.
    const auto saveKdeFormats = [&config] {
        const QString path = config.filePath(QStringLiteral("plasma-localerc"));
        QFile file(path + QStringLiteral(".tmp"));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("[Formats]\nLANG=de_DE.UTF-8\nLC_NUMERIC=en_US.UTF-8\n");
        file.close();
        std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData());
    };
    const int exitCode = runApplication(1, argv, [&](char16_t separator) {
        std::unique_ptr<QWidget> window = createMainWindow(separator);
        QWidget* created = window.get();
        watch = std::make_unique<BoxWatch>([&, created] {
            if (!frmMain || !frmMain->isVisible())
                return;
            switch (step) {
            case 0:
                seen.frmMainIsTheWindow = frmMain == created;
                ++step;
                break;
            case 1:
                if (frmMain->form().decimalSeparator() != u'.') {
                    // The program follows the desktop from its first paint on; until the
                    // refresh comes, KDE saves again.
                    saveKdeFormats();
                    return;
                }
                seen.dickeAfterSwitch = textOf("edDicke");
                seen.schnittAfterSwitch = textOf("edSchnitt");
                // "3,0" is now rejected: the kerf keeps its text, the fence uses the stored kerf.
                typeInto("edHoehe", QStringLiteral("2"));
                typeInto("edBreite", QStringLiteral("100"));
                seen.schnittWithComma = textOf("edSchnitt");
                seen.anschlagWithComma = textOf("edAnschlag");
                typeInto("edDicke", QStringLiteral("3.0"));
                seen.schnittWithPoint = textOf("edSchnitt");
                ++step;
                break;
            default:
                frmMain->close();
            }
        });
        return window;
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(frmMain, nullptr);
    EXPECT_TRUE(watch->boxes.empty());
    EXPECT_TRUE(seen.frmMainIsTheWindow);
    EXPECT_EQ(seen.dickeAfterSwitch, QStringLiteral("3,0"));
    EXPECT_EQ(seen.schnittAfterSwitch, QStringLiteral("4,24"));
    EXPECT_EQ(seen.schnittWithComma, QStringLiteral("4,24"));
    EXPECT_EQ(seen.anschlagWithComma, QStringLiteral("46.88"));
    EXPECT_EQ(seen.schnittWithPoint, QStringLiteral("4.24"));
}

// The presets are written with the separator the start-up read, here from Plasma's Formats over
// the environment, and read back as they are: nothing is marked.
TEST(MainWindow, PresetsInTheSeparatorOfPlasmaFormats) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    {
        QFile file(config.filePath(QStringLiteral("plasmalocalerc")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Formats]\nLANG=de_DE.UTF-8\n");
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qunsetenv("LC_ALL");
    qunsetenv("LC_NUMERIC");
    qputenv("LANG", "en_US.UTF-8");

    char name[] = "teilwerk";
    char* argv[] = {name, nullptr};
    QString dicke, schnitt;
    bool marked = true;
    std::unique_ptr<BoxWatch> watch;
    const int exitCode = runApplication(1, argv, [&](char16_t separator) {
        std::unique_ptr<QWidget> window = createMainWindow(separator);
        watch = std::make_unique<BoxWatch>([&] {
            if (!frmMain || !frmMain->isVisible())
                return;
            dicke = textOf("edDicke");
            schnitt = textOf("edSchnitt");
            const teilwerk::form::Marks marks = frmMain->form().marks();
            marked = marks.isOutOfDate(teilwerk::form::Result::Schnitt) ||
                     marks.isOutOfDate(teilwerk::form::Result::Anschlag);
            for (teilwerk::form::Input input : teilwerk::form::allInputs)
                marked = marked || marks.isInvalid(input);
            frmMain->close();
        });
        return window;
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(dicke, QStringLiteral("3,0"));
    EXPECT_EQ(schnitt, QStringLiteral("4,24"));
    EXPECT_FALSE(marked);
}

} // namespace
