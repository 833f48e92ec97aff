// SPDX-License-Identifier: MIT
#pragma once

// Where the decimal symbol comes from on Linux, and how the program follows the desktop's
// regional format while it runs.
//
// At start-up: the locale for numbers of the environment (LC_ALL, then LC_NUMERIC, then LANG),
// resolved with Qt's own locale data, so the system's locales need not be generated.
// While running: KDE Plasma's Formats (plasmalocalerc or plasma-localerc in the configuration
// directory) and GNOME's org.gnome.system.locale "region". Each of their notifications refreshes
// formatSettings(), also when nothing changed. A refresh writes no field: the next recalculation
// reads the texts with the new separator.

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

// Sets formatSettings() from numericLocaleFromEnvironment().
void readFormatSettingsFromEnvironment();

// KDE Plasma's locale for numbers in configDir: group [Formats] of plasmalocalerc (Plasma 6) or,
// when that file does not exist, of plasma-localerc (Plasma 5); key LC_NUMERIC, then LANG.
// Empty when neither file or key gives a name.
QString plasmaNumericLocale(const QString& configDir);

// Follows the desktop's regional format from construction to destruction.
class RegionalFormatWatcher : public QObject {
    Q_OBJECT
  public:
    // configDir: the user's configuration directory ($XDG_CONFIG_HOME or ~/.config). Without it
    // (missing) KDE's files are not followed; without the GNOME schema GNOME's setting is not.
    explicit RegionalFormatWatcher(const QString& configDir, QObject* parent = nullptr);
    ~RegionalFormatWatcher() override;
    RegionalFormatWatcher(const RegionalFormatWatcher&) = delete;
    RegionalFormatWatcher& operator=(const RegionalFormatWatcher&) = delete;

    bool followsPlasma() const { return m_inotify >= 0; }
    bool followsGnome() const { return m_gnome != nullptr; }

  Q_SIGNALS:
    // After every refresh, with the separator now in formatSettings().
    void refreshed(char16_t separator);

  private:
    void plasmaDirectoryChanged();
    void refreshFromPlasma();
    void refreshFromGnome();
    void apply(const QString& localeName);
    static void onGnomeRegionChanged(_GSettings*, char*, void* self);

    QString m_configDir;
    int m_inotify = -1;
    std::unique_ptr<QSocketNotifier> m_plasmaNotifier;
    _GSettings* m_gnome = nullptr;
    unsigned long m_gnomeHandler = 0;
};

} // namespace teilwerk
