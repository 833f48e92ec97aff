// SPDX-License-Identifier: MIT
// GIO first: its structures have members named like Qt's keyword macros.
#include <gio/gio.h>

#include "regionalformat.h"

#include <teilwerk/numbertext.h>

#include <QFile>
#include <QLocale>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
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

// GIO and GObject are loaded when the first watcher starts in a GNOME session, not linked:
// loading them and running their initialisers at process start costs several milliseconds before
// the window can show, and the watcher starts only after the first paint; outside GNOME they
// would only hold memory. They stay loaded: GObject's types cannot be
// unloaded. Without the library, GNOME's setting is not followed, as without its schema.
struct Gio {
    decltype(&g_settings_schema_source_get_default) schemaSourceGetDefault;
    decltype(&g_settings_schema_source_lookup) schemaSourceLookup;
    decltype(&g_settings_schema_unref) schemaUnref;
    decltype(&g_settings_new_full) settingsNewFull;
    decltype(&g_settings_get_string) settingsGetString;
    decltype(&g_signal_connect_data) signalConnectData;
    decltype(&g_signal_handler_disconnect) signalHandlerDisconnect;
    decltype(&g_object_unref) objectUnref;
    decltype(&g_free) free;
};

template <typename F> bool resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const Gio* loadGio() {
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!library)
        return nullptr;
    static Gio gio;
    const bool complete =
        resolve(library, "g_settings_schema_source_get_default", gio.schemaSourceGetDefault) &&
        resolve(library, "g_settings_schema_source_lookup", gio.schemaSourceLookup) &&
        resolve(library, "g_settings_schema_unref", gio.schemaUnref) &&
        resolve(library, "g_settings_new_full", gio.settingsNewFull) &&
        resolve(library, "g_settings_get_string", gio.settingsGetString) &&
        resolve(library, "g_signal_connect_data", gio.signalConnectData) &&
        resolve(library, "g_signal_handler_disconnect", gio.signalHandlerDisconnect) &&
        resolve(library, "g_object_unref", gio.objectUnref) && resolve(library, "g_free", gio.free);
    return complete ? &gio : nullptr;
}

const Gio* gio() {
    static const Gio* const loaded = loadGio();
    return loaded;
}

} // namespace

bool inGnomeSession() {
    const QString value = environmentValue("XDG_CURRENT_DESKTOP");
    const QList<QStringView> desktops = QStringView(value).split(u':');
    return std::any_of(desktops.begin(), desktops.end(), [](QStringView desktop) {
        return desktop.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0;
    });
}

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

char16_t separatorFromEnvironment() {
    return separatorForLocale(numericLocaleFromEnvironment());
}

char16_t separatorAtStartUp(const QString& configDir) {
    const QString plasma = plasmaNumericLocale(configDir);
    return separatorForLocale(plasma.isEmpty() ? numericLocaleFromEnvironment() : plasma);
}

QString plasmaNumericLocale(const QString& configDir) {
    const QString plasma6 = configDir + u'/' + QLatin1String(plasma6File);
    if (QFile::exists(plasma6))
        return formatsLocale(plasma6);
    return formatsLocale(configDir + u'/' + QLatin1String(plasma5File));
}

RegionalFormatWatcher::RegionalFormatWatcher(const QString& configDir, char16_t startUpSeparator,
                                             QObject* parent)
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

    const Gio* g = inGnomeSession() ? gio() : nullptr;
    GSettingsSchemaSource* source = g ? g->schemaSourceGetDefault() : nullptr;
    GSettingsSchema* schema =
        source ? g->schemaSourceLookup(source, "org.gnome.system.locale", TRUE) : nullptr;
    if (schema) {
        m_gnome = g->settingsNewFull(schema, nullptr, nullptr);
        g->schemaUnref(schema);
        m_gnomeHandler = g->signalConnectData(
            m_gnome, "changed::region", G_CALLBACK(&RegionalFormatWatcher::onGnomeRegionChanged),
            this, nullptr, GConnectFlags(0));
    }

    // The start-up could not read GNOME's region; what it would have given is applied now. The
    // read also arms GSettings, which reports changes only of keys that were read once.
    QString name = plasmaNumericLocale(configDir);
    if (name.isEmpty())
        name = gnomeRegion();
    if (name.isEmpty())
        name = numericLocaleFromEnvironment();
    const char16_t separator = separatorForLocale(name);
    if (separator != startUpSeparator) {
        QMetaObject::invokeMethod(
            this, [this, separator] { Q_EMIT refreshed(separator); }, Qt::QueuedConnection);
    }
}

RegionalFormatWatcher::~RegionalFormatWatcher() {
    if (m_gnome) {
        gio()->signalHandlerDisconnect(m_gnome, m_gnomeHandler);
        gio()->objectUnref(m_gnome);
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
    apply(gnomeRegion());
}

QString RegionalFormatWatcher::gnomeRegion() const {
    if (!m_gnome)
        return {};
    gchar* region = gio()->settingsGetString(m_gnome, "region");
    const QString name = QString::fromUtf8(region);
    gio()->free(region);
    return name;
}

void RegionalFormatWatcher::apply(const QString& localeName) {
    // A desktop that names no locale leaves numbers to the session's environment.
    const QString name = localeName.isEmpty() ? numericLocaleFromEnvironment() : localeName;
    Q_EMIT refreshed(separatorForLocale(name));
}

void RegionalFormatWatcher::onGnomeRegionChanged(_GSettings*, char*, void* self) {
    static_cast<RegionalFormatWatcher*>(self)->refreshFromGnome();
}

} // namespace teilwerk
