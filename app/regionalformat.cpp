// SPDX-License-Identifier: MIT
// GIO first: its structures have members named like Qt's keyword macros.
#include <gio/gio.h>

#include "regionalformat.h"

#include <teilwerk/numbertext.h>

#include <QFile>
#include <QLocale>
#include <QSocketNotifier>

#include <cstdlib>
#include <string_view>
#include <sys/inotify.h>
#include <unistd.h>

namespace teilwerk {

namespace {

constexpr auto plasma6File = "plasmalocalerc";
constexpr auto plasma5File = "plasma-localerc";

QString environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QString();
}

// The [Formats] group of a KConfig file: "LC_NUMERIC" then "LANG". KConfig writes plain
// "key=value" lines; a localised or immutable key ("LANG[$i]") is not ours to read.
QString formatsLocale(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString numeric, lang;
    bool inFormats = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inFormats = line == QLatin1String("[Formats]");
            continue;
        }
        if (!inFormats)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("LC_NUMERIC"))
            numeric = value;
        else if (key == QLatin1String("LANG"))
            lang = value;
    }
    return numeric.isEmpty() ? lang : numeric;
}

} // namespace

QString numericLocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString value = environmentValue(name);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("C");
}

char16_t separatorForSymbol(const QString& symbol) {
    return decimalSeparatorFor(
        std::u16string_view(reinterpret_cast<const char16_t*>(symbol.utf16()), symbol.size()));
}

char16_t separatorForLocale(const QString& localeName) {
    // QLocale reads "de_DE.UTF-8@euro" as de_DE; "C", "POSIX" and unknown names give the C
    // locale, whose symbol is ".".
    return separatorForSymbol(QLocale(localeName).decimalPoint());
}

void readFormatSettingsFromEnvironment() {
    formatSettings().decimalSeparator = separatorForLocale(numericLocaleFromEnvironment());
}

QString plasmaNumericLocale(const QString& configDir) {
    const QString plasma6 = configDir + u'/' + QLatin1String(plasma6File);
    if (QFile::exists(plasma6))
        return formatsLocale(plasma6);
    return formatsLocale(configDir + u'/' + QLatin1String(plasma5File));
}

RegionalFormatWatcher::RegionalFormatWatcher(const QString& configDir, QObject* parent)
    : QObject(parent), m_configDir(configDir) {
    // KDE saves its files by writing a new one and renaming it over the old, so the directory is
    // watched, and only events that name one of the two files count.
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0 &&
        inotify_add_watch(m_inotify, QFile::encodeName(configDir).constData(),
                          IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE) < 0) {
        close(m_inotify);
        m_inotify = -1;
    }
    if (m_inotify >= 0) {
        m_plasmaNotifier = std::make_unique<QSocketNotifier>(m_inotify, QSocketNotifier::Read);
        connect(m_plasmaNotifier.get(), &QSocketNotifier::activated, this,
                &RegionalFormatWatcher::plasmaDirectoryChanged);
    }

    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.system.locale", TRUE) : nullptr;
    if (schema) {
        m_gnome = g_settings_new_full(schema, nullptr, nullptr);
        g_settings_schema_unref(schema);
        m_gnomeHandler =
            g_signal_connect(m_gnome, "changed::region",
                             G_CALLBACK(&RegionalFormatWatcher::onGnomeRegionChanged), this);
        // GSettings reports changes only of keys that were read once.
        g_free(g_settings_get_string(m_gnome, "region"));
    }
}

RegionalFormatWatcher::~RegionalFormatWatcher() {
    if (m_gnome) {
        g_signal_handler_disconnect(m_gnome, m_gnomeHandler);
        g_object_unref(m_gnome);
    }
    m_plasmaNotifier.reset();
    if (m_inotify >= 0)
        close(m_inotify);
}

void RegionalFormatWatcher::plasmaDirectoryChanged() {
    alignas(inotify_event) char buffer[4096];
    bool ours = false;
    ssize_t length;
    while ((length = read(m_inotify, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0) {
                const std::string_view name(event->name);
                ours = ours || name == plasma6File || name == plasma5File;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (ours)
        refreshFromPlasma();
}

void RegionalFormatWatcher::refreshFromPlasma() {
    apply(plasmaNumericLocale(m_configDir));
}

void RegionalFormatWatcher::refreshFromGnome() {
    gchar* region = g_settings_get_string(m_gnome, "region");
    const QString name = QString::fromUtf8(region);
    g_free(region);
    apply(name);
}

void RegionalFormatWatcher::apply(const QString& localeName) {
    // A desktop that names no locale leaves numbers to the session's environment.
    const QString name = localeName.isEmpty() ? numericLocaleFromEnvironment() : localeName;
    formatSettings().decimalSeparator = separatorForLocale(name);
    Q_EMIT refreshed(formatSettings().decimalSeparator);
}

void RegionalFormatWatcher::onGnomeRegionChanged(_GSettings*, char*, void* self) {
    static_cast<RegionalFormatWatcher*>(self)->refreshFromGnome();
}

} // namespace teilwerk
