// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: buffered output of the passwords, one per line.
// Plain system writes in large blocks: stdio or QTextStream would cost more than the generator.
#include "passwordwriter.h"

#include <cstring>

namespace {
constexpr qsizetype blockSize = 64 * 1024;
}

PasswordWriter::PasswordWriter()
    : m_buffer(blockSize, Qt::Uninitialized)
{}

bool PasswordWriter::add(const QString &password)
{
    if (m_result.outcome != WriteOutcome::Written)
        return false;
    // UTF-8 needs at most three bytes per UTF-16 unit, plus the line feed.
    const qsizetype room = password.size() * 3 + 1;
    if (m_used + room > m_buffer.size() && !flush())
        return false;
    if (room > m_buffer.size())
        m_buffer.resize(room);

    char *out = m_buffer.data() + m_used;
    char *const start = out;
    bool ascii = true;
    for (const QChar c : password) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80) {
            ascii = false;
            break;
        }
        *out++ = char(unit);
    }
    if (!ascii) {
        // The symbol classes are ASCII; this only keeps other text intact.
        const QByteArray utf8 = password.toUtf8();
        std::memcpy(start, utf8.constData(), size_t(utf8.size()));
        out = start + utf8.size();
    }
    *out++ = '\n';
    m_used = out - m_buffer.data();
    return true;
}

bool PasswordWriter::flush()
{
    if (m_result.outcome != WriteOutcome::Written)
        return false;
    if (m_used > 0)
        m_result = writeStandardOutput(m_buffer.constData(), m_used);
    m_used = 0;
    return m_result.outcome == WriteOutcome::Written;
}
