// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the fonts the forms were drawn for.
// Their fixed geometry holds the texts only in fonts with these metrics.
#include "formfonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QString formFamily()
{
    const QString tahoma = u"Tahoma"_s;
    const auto hasTahoma = [&] {
        return QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive);
    };
#ifdef Q_OS_LINUX
    // On Windows the path would name a folder on the current drive: under Wine, started from
    // drive Z:, the host's regular Tahoma would stand in for the system's own pair.
    if (!hasTahoma()) {
        // Debian's fonts-wine puts Tahoma where fontconfig does not look. Its bold face has
        // hairline strokes, so the regular face alone is added and bold is drawn from it.
        const QString path = u"/usr/share/wine/fonts/tahoma.ttf"_s;
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
#endif
    return hasTahoma() ? tahoma : u"Arial"_s;
}

} // namespace

void useFormFont(QWidget *dialog)
{
    static const QString family = formFamily();
    dialog->setFont(QFont(family, 8));
}
