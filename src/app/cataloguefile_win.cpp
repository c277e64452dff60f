// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: reading a catalogue file on Windows.
// Named pipes and devices do not live among a folder's files there, so a regular file found by
// name is what the open reaches.
#include "catalogue.h"

#include <QFile>
#include <QFileInfo>

std::optional<QByteArray> readCatalogueFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxCatalogueSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than allowed tells a file that grew meanwhile from one that fits.
    QByteArray bytes = file.read(maxCatalogueSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxCatalogueSize)
        return std::nullopt;
    return bytes;
}
