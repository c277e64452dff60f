// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: buffered output of the passwords, one per line.
// Streaming keeps memory flat whatever the count.
#pragma once

#include <QByteArray>
#include <QString>

enum class WriteOutcome : quint8 { Written, ReaderGone, Failed };

struct WriteResult
{
    WriteOutcome outcome = WriteOutcome::Written;
    QString reason; // for Failed
};

// Platform part (passwordwriter_posix.cpp, passwordwriter_win.cpp): all of data to standard
// output, byte for byte: UTF-8 with "\n" line ends on every system.
WriteResult writeStandardOutput(const char *data, qsizetype size);

class PasswordWriter final
{
    Q_DISABLE_COPY_MOVE(PasswordWriter)

public:
    PasswordWriter();

    // False once a write has failed; result() then tells why.
    bool add(const QString &password);
    bool flush();

    const WriteResult &result() const { return m_result; }

private:
    WriteResult m_result;
    qsizetype m_used = 0;
    QByteArray m_buffer;
};
