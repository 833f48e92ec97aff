// SPDX-License-Identifier: MIT
#pragma once

// Where the decimal symbol comes from on Linux, and how the program follows the desktop's
// regional format while it runs.
//
// The desktop's setting comes first, the environment after it: KDE Plasma's Formats
// (plasmalocalerc or plasma-localerc in the configuration directory), then, in a GNOME session,
// GNOME's org.gnome.system.locale "region", then the locale for numbers of the environment (LC_ALL,
// then LC_NUMERIC, then LANG). Locale names are resolved with Qt's own locale data, so the system's
// locales need not be generated.
// At start-up, before the window is built: Plasma's file, then the environment. GNOME's setting
// needs GIO, whose loading would cost the start-up more than the whole window does, so it is
// read when the watcher starts, right after the first paint, and applied then if it gives
// another separator. Outside a GNOME session GIO is not loaded at all: no other desktop changes
// that key, and GIO with its settings backend is most of what the running program holds beyond
// its window.
// While running: each notification of Plasma's files or of GNOME's region reads the separator
// again from the source that changed (then the environment), also when nothing changed, and hands
// it on. A refresh writes no field: the next recalculation reads the texts with the new
// separator.

#include <QObject>
#include <QString>

#include <memory>

struct _GSettings;
class QSocketNotifier;

namespace teilwerk {

// The first of LC_ALL, LC_NUMERIC, LANG that is set and not empty; "C" when none is.
QString numericLocaleFromEnvironment();

// The separator of a regional decimal symbol: "," -> ',', "." -> '.', ",," -> '.', "" -> '.'.
char16_t separatorForSymbol(const QString& symbol);

// The separator of a locale name: "de_DE.UTF-8" -> ',', "en_US" -> '.', "C" -> '.'; a name Qt
// does not know gives '.'.
char16_t separatorForLocale(const QString& localeName);

// Whether XDG_CURRENT_DESKTOP names GNOME: "GNOME", "ubuntu:GNOME" -> true; "KDE", "" -> false.
bool inGnomeSession();

// The separator of numericLocaleFromEnvironment().
char16_t separatorFromEnvironment();

// The separator as the start-up reads it: from plasmaNumericLocale(configDir) when that names a
// locale, else from the environment. With [Formats] LANG=de_DE.UTF-8 in configDir's
// plasmalocalerc and LANG=en_US.UTF-8: ','.
char16_t separatorAtStartUp(const QString& configDir);

// KDE Plasma's locale for numbers in configDir: group [Formats] of plasmalocalerc (Plasma 6) or,
// when that file does not exist, of plasma-localerc (Plasma 5); key LC_NUMERIC, then LANG.
// Empty when neither file or key gives a name.
QString plasmaNumericLocale(const QString& configDir);

// Follows the desktop's regional format from construction to destruction.
class RegionalFormatWatcher : public QObject {
    Q_OBJECT
  public:
    // configDir: the user's configuration directory ($XDG_CONFIG_HOME or ~/.config). Without it
    // (missing) KDE's files are not followed; outside a GNOME session (inGnomeSession) or without
    // the GNOME schema GNOME's setting is not.
    // Starting, it reads the symbol as the start-up does, with GNOME's region after Plasma's
    // file; when that gives another separator than startUpSeparator, the one the start-up read,
    // refreshed() follows from the event loop, so whoever connects to the new watcher learns of
    // it.
    RegionalFormatWatcher(const QString& configDir, char16_t startUpSeparator,
                          QObject* parent = nullptr);
    ~RegionalFormatWatcher() override;
    RegionalFormatWatcher(const RegionalFormatWatcher&) = delete;
    RegionalFormatWatcher& operator=(const RegionalFormatWatcher&) = delete;

    bool followsPlasma() const { return m_inotify >= 0; }
    bool followsGnome() const { return m_gnome != nullptr; }

  Q_SIGNALS:
    // After every refresh, with the separator read.
    void refreshed(char16_t separator);

  private:
    void plasmaDirectoryChanged();
    void refreshFromPlasma();
    void refreshFromGnome();
    void apply(const QString& localeName);
    QString gnomeRegion() const;
    static void onGnomeRegionChanged(_GSettings*, char*, void* self);

    QString m_configDir;
    int m_inotify = -1;
    std::unique_ptr<QSocketNotifier> m_plasmaNotifier;
    _GSettings* m_gnome = nullptr;
    unsigned long m_gnomeHandler = 0;
};

} // namespace teilwerk
