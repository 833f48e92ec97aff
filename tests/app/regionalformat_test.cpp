// SPDX-License-Identifier: MIT
// The decimal symbol: from KDE Plasma's Formats, then the environment at start-up; GNOME's region
// too once the watcher starts; from both desktops' settings while the program runs; the next
// recalculation uses it.

#include "regionalformat.h"

#include <teilwerk/calculation.h>
#include <teilwerk/numbertext.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace teilwerk;

namespace {

struct Environment {
    const char* lcAll;
    const char* lcNumeric;
    const char* lang;
};

void setEnvironment(const Environment& e) {
    const std::pair<const char*, const char*> values[] = {
        {"LC_ALL", e.lcAll}, {"LC_NUMERIC", e.lcNumeric}, {"LANG", e.lang}};
    for (const auto& [name, value] : values) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
}

TEST(DecimalSymbolAtStartUp, FromLcAllThenLcNumericThenLang) {
    struct Case {
        Environment environment;
        char16_t separator;
    };
    const Case cases[] = {
        {{nullptr, nullptr, "de_DE.UTF-8"}, u','},
        {{nullptr, nullptr, "en_US.UTF-8"}, u'.'},
        {{"en_US.UTF-8", nullptr, "de_DE.UTF-8"}, u'.'},       // LC_ALL beats LANG
        {{"de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, u','}, // and LC_NUMERIC
        {{nullptr, "fr_FR.UTF-8", "en_US.UTF-8"}, u','},       // LC_NUMERIC beats LANG
        {{"", "", "de_AT"}, u','},                             // empty means not set
        {{nullptr, nullptr, "de_DE@euro"}, u','},
        {{nullptr, nullptr, "de_CH.UTF-8"}, u'.'},
        {{nullptr, nullptr, nullptr}, u'.'},
        {{nullptr, nullptr, "C.UTF-8"}, u'.'},
        {{nullptr, nullptr, "POSIX"}, u'.'},
        {{nullptr, nullptr, "xx_YY"}, u'.'}, // unknown to Qt: the C locale
    };
    for (const Case& c : cases) {
        setEnvironment(c.environment);
        EXPECT_EQ(separatorFromEnvironment(), c.separator)
            << "LC_ALL=" << (c.environment.lcAll ? c.environment.lcAll : "-")
            << " LC_NUMERIC=" << (c.environment.lcNumeric ? c.environment.lcNumeric : "-")
            << " LANG=" << (c.environment.lang ? c.environment.lang : "-");
    }
}

// Plasma's Formats name the locale before the environment does, as they do for a refresh.
TEST(DecimalSymbolAtStartUp, FromPlasmaFormatsThenTheEnvironment) {
    struct Case {
        const char* fileName; // in the configuration directory; nullptr: none
        const char* content;
        const char* lang;
        char16_t separator;
    };
    const Case cases[] = {
        {"plasma-localerc", "[Formats]\nLANG=de_DE.UTF-8\n", "en_US.UTF-8", u','},
        {"plasmalocalerc", "[Formats]\nLANG=de_DE.UTF-8\nLC_NUMERIC=en_US.UTF-8\n", "de_DE.UTF-8",
         u'.'},
        {"plasmalocalerc", "[Translations]\nLANGUAGE=de\n", "de_DE.UTF-8", u','}, // no locale
        {nullptr, nullptr, "en_US.UTF-8", u'.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "no file");
        QTemporaryDir config;
        if (c.fileName) {
            QFile file(config.filePath(QString::fromLatin1(c.fileName)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        setEnvironment({nullptr, nullptr, c.lang});
        EXPECT_EQ(separatorAtStartUp(config.path()), c.separator);
    }
}

TEST(DesktopSession, GnomeIsOneOfTheNamedDesktops) {
    struct Case {
        const char* desktops; // nullptr: not set
        bool gnome;
    };
    const Case cases[] = {
        {"GNOME", true}, {"ubuntu:GNOME", true}, {"GNOME-Classic:GNOME", true},
        {"gnome", true}, {"KDE", false},         {"GNOME-Flashback", false},
        {"", false},     {nullptr, false},
    };
    const QByteArray session = qgetenv("XDG_CURRENT_DESKTOP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktops ? c.desktops : "not set");
        if (c.desktops)
            qputenv("XDG_CURRENT_DESKTOP", c.desktops);
        else
            qunsetenv("XDG_CURRENT_DESKTOP");
        EXPECT_EQ(inGnomeSession(), c.gnome);
    }
    qputenv("XDG_CURRENT_DESKTOP", session);
}

TEST(DecimalSymbol, OnlyASingleUtf16CharacterIsUsed) {
    struct Case {
        QString symbol;
        char16_t separator;
    };
    const Case cases[] = {
        {QStringLiteral(","), u','},
        {QStringLiteral("."), u'.'},
        {QString(QChar(0x066B)), u'\u066B'},       // the Arabic decimal separator
        {QStringLiteral(",,"), u'.'},              // two characters
        {QString::fromUtf16(u"\U0001D7CE"), u'.'}, // one code point, two UTF-16 units
        {QString(), u'.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol.toStdString());
        EXPECT_EQ(separatorForSymbol(c.symbol), c.separator);
    }
}

// A configuration directory of the user, the watcher over it, and a calculation that follows the
// separators the watcher reads.
class DesktopFormat : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        setEnvironment({nullptr, nullptr, "de_DE.UTF-8"});
        setDefaults(state);
    }

    // From now on every separator the watcher reads is the one the calculation uses.
    void follow(const RegionalFormatWatcher& watcher) {
        QObject::connect(&watcher, &RegionalFormatWatcher::refreshed, &app,
                         [this](char16_t read) { separator = read; });
    }

    // KDE's way of saving: a new file renamed over the old one.
    void writeKde(const char* fileName, const QByteArray& content) {
        const QString path = config.filePath(QString::fromLatin1(fileName));
        QFile file(path + QStringLiteral(".new"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ASSERT_TRUE(std::rename(QFile::encodeName(file.fileName()).constData(),
                                QFile::encodeName(path).constData()) == 0);
    }

    // The window's recalculation: blade "3,0" or "3.0" at 45 degrees, height 20, width 100.
    CalcOutputs recalculateWithBlade(std::u16string_view dicke) {
        return recalculate(state, {u"45", dicke, u"20", u"100", 0}, separator);
    }

    // After a switch from ',' to '.': "3,0" is rejected (the kerf field keeps its text and the
    // fence uses the kerf stored before), "3.0" is read and the results are written with '.'.
    void expectPointFromNowOn() {
        EXPECT_EQ(separator, u'.');
        const CalcOutputs withComma = recalculateWithBlade(u"3,0");
        EXPECT_FALSE(withComma.Schnitt.has_value());
        const CalcOutputs withPoint = recalculateWithBlade(u"3.0");
        EXPECT_EQ(withPoint.Schnitt, std::u16string(u"4.24"));
        EXPECT_EQ(withPoint.Anschlag, std::u16string(u"37.88"));
    }

    int argc = 1;
    char programName[9] = "teilwerk";
    char* argv[2] = {programName, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir config;
    CalcState state{};
    char16_t separator = u','; // as the start-up read it from the environment
};

TEST_F(DesktopFormat, PlasmaFormatsSwitchTheSeparatorWhileRunning) {
    writeKde("plasma-localerc", "[Formats]\nLANG=de_DE.UTF-8\n");
    RegionalFormatWatcher watcher(config.path(), separator);
    follow(watcher);
    ASSERT_TRUE(watcher.followsPlasma());
    QSignalSpy refreshed(&watcher, &RegionalFormatWatcher::refreshed);
    EXPECT_EQ(recalculateWithBlade(u"3,0").Schnitt, std::u16string(u"4,24"));

    // Plasma 5's file, with LC_NUMERIC set apart from LANG; another file in between is not ours.
    writeKde("kdeglobals", "[General]\nColorScheme=Breeze\n");
    writeKde("plasma-localerc", "[Formats]\nLANG=de_DE.UTF-8\nLC_NUMERIC=en_US.UTF-8\n");
    ASSERT_TRUE(refreshed.wait(5000));
    EXPECT_EQ(refreshed.count(), 1);
    expectPointFromNowOn();

    // Saving the same settings again still refreshes: a separator changed behind the watcher's
    // back is read anew.
    separator = u',';
    writeKde("plasma-localerc", "[Formats]\nLANG=de_DE.UTF-8\nLC_NUMERIC=en_US.UTF-8\n");
    ASSERT_TRUE(refreshed.wait(5000));
    EXPECT_EQ(separator, u'.');

    // Plasma 6's file takes over once it exists; without keys it leaves the environment's LANG.
    writeKde("plasmalocalerc", "[Formats]\nLANG=de_DE.UTF-8\n");
    ASSERT_TRUE(refreshed.wait(5000));
    EXPECT_EQ(separator, u',');
    setEnvironment({nullptr, nullptr, "en_GB.UTF-8"});
    writeKde("plasmalocalerc", "[Translations]\nLANGUAGE=de\n");
    ASSERT_TRUE(refreshed.wait(5000));
    expectPointFromNowOn();
}

TEST(PlasmaFile, ReadsOnlyTheFormatsGroup) {
    QTemporaryDir config;
    struct Case {
        const char* content;
        const char* locale;
    };
    const Case cases[] = {
        {"[Formats]\nLANG=de_DE.UTF-8\n", "de_DE.UTF-8"},
        {"[Formats]\nLC_NUMERIC=fr_FR.UTF-8\nLANG=en_US.UTF-8\n", "fr_FR.UTF-8"},
        {"[Other]\nLC_NUMERIC=fr_FR.UTF-8\n[Formats]\nLANG=en_US.UTF-8\n", "en_US.UTF-8"},
        {"[Formats]\n useDetailed = true \n LC_NUMERIC = de_CH.UTF-8 \n", "de_CH.UTF-8"},
        {"[Formats]\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        QFile file(config.filePath(QStringLiteral("plasma-localerc")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(plasmaNumericLocale(config.path()), QString::fromLatin1(c.locale));
    }
    EXPECT_EQ(plasmaNumericLocale(config.filePath(QStringLiteral("fehlt"))), QString());
}

// main() points GSettings at a key file in a scratch configuration directory; `gsettings`, a
// separate process, changes the setting the way GNOME's Settings does.
TEST_F(DesktopFormat, GnomeRegionSwitchesTheSeparatorWhileRunning) {
    RegionalFormatWatcher watcher(config.path(), separator);
    follow(watcher);
    ASSERT_TRUE(watcher.followsGnome()) << "the schema org.gnome.system.locale is not installed";
    QSignalSpy refreshed(&watcher, &RegionalFormatWatcher::refreshed);
    const auto setRegion = [](const QString& region) {
        return QProcess::execute(QStringLiteral("gsettings"),
                                 {QStringLiteral("set"), QStringLiteral("org.gnome.system.locale"),
                                  QStringLiteral("region"), region});
    };

    ASSERT_EQ(setRegion(QStringLiteral("'en_US.UTF-8'")), 0);
    ASSERT_TRUE(refreshed.wait(5000));
    expectPointFromNowOn();

    // An empty region leaves numbers to the environment again.
    ASSERT_EQ(setRegion(QStringLiteral("''")), 0);
    ASSERT_TRUE(refreshed.wait(5000));
    EXPECT_EQ(separator, u',');
}

// The start-up leaves GNOME's region out; the watcher applies it when it starts in a GNOME
// session, unless Plasma's Formats name a locale, as the start-up would have read them first.
TEST_F(DesktopFormat, GnomeRegionAppliesWhenTheWatcherStarts) {
    const auto setRegion = [](const char* region) {
        return QProcess::execute(QStringLiteral("gsettings"),
                                 {QStringLiteral("set"), QStringLiteral("org.gnome.system.locale"),
                                  QStringLiteral("region"), QString::fromLatin1(region)});
    };
    ASSERT_EQ(setRegion("'en_US.UTF-8'"), 0);
    {
        RegionalFormatWatcher watcher(config.path(), separator);
        follow(watcher);
        ASSERT_TRUE(watcher.followsGnome())
            << "the schema org.gnome.system.locale is not installed";
        QSignalSpy refreshed(&watcher, &RegionalFormatWatcher::refreshed);
        ASSERT_TRUE(refreshed.wait(5000));
        EXPECT_EQ(refreshed.count(), 1);
        EXPECT_EQ(refreshed.at(0).at(0).value<char16_t>(), u'.');
        expectPointFromNowOn();
    }

    // Outside a GNOME session the region is neither applied nor followed.
    separator = u',';
    const QByteArray session = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    {
        RegionalFormatWatcher watcher(config.path(), separator);
        follow(watcher);
        EXPECT_FALSE(watcher.followsGnome());
        QSignalSpy refreshed(&watcher, &RegionalFormatWatcher::refreshed);
        EXPECT_FALSE(refreshed.wait(200));
        EXPECT_EQ(separator, u',');
    }
    qputenv("XDG_CURRENT_DESKTOP", session);

    // Plasma's Formats come before it, as at start-up.
    writeKde("plasmalocalerc", "[Formats]\nLANG=de_DE.UTF-8\n");
    {
        RegionalFormatWatcher watcher(config.path(), separator);
        follow(watcher);
        QSignalSpy refreshed(&watcher, &RegionalFormatWatcher::refreshed);
        EXPECT_FALSE(refreshed.wait(200));
        EXPECT_EQ(separator, u',');
    }
    ASSERT_EQ(setRegion("''"), 0);
}

} // namespace

int main(int argc, char** argv) {
    // Before GLib reads them: this process's GSettings live in a key file of its own.
    static QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    qputenv("GSETTINGS_BACKEND", "keyfile");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
