// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: strict decoding of outside text, and wiping of secrets.
// Wiping writes through shared buffers on purpose: a detach would only add another copy.
#include "secrettext.h"

#include <QStringDecoder>

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    // Stateless: no partial sequence is held back for a next call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                     | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        wipe(text);
        return std::nullopt;
    }
    return text;
}

void wipeMemory(void *data, std::size_t size)
{
    volatile unsigned char *p = static_cast<volatile unsigned char *>(data);
    while (size-- > 0)
        *p++ = 0;
}

void wipe(QString &text)
{
    // Literals live in read-only memory and hold nothing secret. The whole capacity goes,
    // since a line that was chopped keeps its old bytes beyond the end.
    if (text.data_ptr().d_ptr() != nullptr)
        wipeMemory(const_cast<QChar *>(text.constData()), size_t(text.capacity()) * sizeof(QChar));
    text = QString();
}

void wipe(QByteArray &bytes)
{
    if (bytes.data_ptr().d_ptr() != nullptr)
        wipeMemory(const_cast<char *>(bytes.constData()), size_t(bytes.capacity()));
    bytes = QByteArray();
}
