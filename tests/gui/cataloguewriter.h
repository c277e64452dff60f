// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zimbrel Passwords tests: compiled catalogues written in memory, in the layout lrelease writes
// (a hash table sorted by hash, records of translation, source text, context and comment), so
// a test can make a hostile one of any size without a tool or a stored file.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <utility>

namespace CatalogueWriter {

struct Message
{
    QByteArray context, source, comment;
    QString translation;
};

inline void append32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// The toolkit's lookup hash: ELF's, over the source text and then the comment.
inline quint32 hash(const QByteArray &source, const QByteArray &comment)
{
    quint32 h = 0;
    for (const QByteArray *text : {&source, &comment}) {
        for (const char c : *text) {
            h = (h << 4) + uchar(c);
            if (const quint32 g = h & 0xf0000000u) {
                h ^= g >> 24;
                h &= ~g;
            }
        }
    }
    return h ? h : 1;
}

inline QByteArray record(const Message &m)
{
    QByteArray out;
    out.append(char(3)); // the translation, UTF-16 big-endian
    append32(out, quint32(m.translation.size() * 2));
    for (const QChar c : m.translation) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xff));
    }
    const std::pair<char, const QByteArray *> fields[]
        = {{char(6), &m.source}, {char(7), &m.context}, {char(8), &m.comment}};
    for (const auto &[tag, text] : fields) {
        if (text->isEmpty() && tag == char(8))
            continue;
        out.append(tag);
        append32(out, quint32(text->size()));
        out.append(*text);
    }
    out.append(char(1)); // end
    return out;
}

inline QByteArray section(char tag, const QByteArray &body)
{
    QByteArray out(1, tag);
    append32(out, quint32(body.size()));
    return out + body;
}

inline QByteArray assemble(const QByteArray &hashes, const QByteArray &messages)
{
    const char magic[] = "\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd";
    return QByteArray(magic, 16) + section(char(0x42), hashes) + section(char(0x69), messages);
}

// A catalogue of the messages, one hash entry and one record each.
inline QByteArray write(const QList<Message> &messages)
{
    QList<std::pair<quint32, quint32>> entries; // hash, record offset
    QByteArray records;
    for (const Message &m : messages) {
        entries.append({hash(m.source, m.comment), quint32(records.size())});
        records += record(m);
    }
    std::sort(entries.begin(), entries.end());
    QByteArray hashes;
    for (const auto &[h, offset] : entries) {
        append32(hashes, h);
        append32(hashes, offset);
    }
    return assemble(hashes, records);
}

} // namespace CatalogueWriter
