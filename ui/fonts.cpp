// SPDX-License-Identifier: MIT
#include "fonts.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace teilwerk::ui {
namespace {

bool hasTahoma() {
    return QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive);
}

} // namespace

bool provideTahoma() {
    if (hasTahoma())
        return true;
    // Not in fontconfig's search path, so only a process that asks for them sees these files.
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"})
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/") +
                                          QLatin1String(file));
    return hasTahoma();
}

} // namespace teilwerk::ui
