// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zimbrel Passwords: the program's source texts, read from the German catalogue's source, which
// holds every text the program translates. For the fuzz target and the benchmarks.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QXmlStreamReader>

struct SourceText
{
    QByteArray context, source, comment;
};

inline QList<SourceText> readSourceTexts(const char *tsPath)
{
    QList<SourceText> texts;
    QFile file(QString::fromLocal8Bit(tsPath));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", tsPath);
    QXmlStreamReader xml(&file);
    QByteArray context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"name")
            context = xml.readElementText().toUtf8();
        else if (name == u"source")
            texts.append(SourceText{context, xml.readElementText().toUtf8(), {}});
        else if (name == u"comment" && !texts.isEmpty())
            texts.last().comment = xml.readElementText().toUtf8();
    }
    if (texts.isEmpty())
        qFatal("no messages in %s", tsPath);
    return texts;
}
