// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: standard output on Windows.
// Raw bytes through WriteFile, so no C runtime text mode turns "\n" into CR LF.
#include "cli/winerror.h"
#include "passwordwriter.h"

#include <windows.h>

WriteResult writeStandardOutput(const char *data, qsizetype size)
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(out, &mode)) {
        // A console shows UTF-16 right whatever its code page; the blocks are whole lines.
        const QString text = QString::fromUtf8(data, size);
        const wchar_t *units = reinterpret_cast<const wchar_t *>(text.utf16());
        qsizetype left = text.size();
        while (left > 0) {
            DWORD written = 0;
            if (!::WriteConsoleW(out, units, DWORD(qMin<qsizetype>(left, 16384)), &written,
                                 nullptr))
                return {WriteOutcome::Failed, systemErrorText(::GetLastError())};
            units += written;
            left -= qsizetype(written);
        }
        return {};
    }
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(out, data, DWORD(qMin<qsizetype>(size, 1 << 20)), &written, nullptr)) {
            const DWORD code = ::GetLastError();
            // The reader closed the pipe (| more, a script that read enough). Windows says
            // ERROR_NO_DATA, Wine ERROR_PIPE_NOT_CONNECTED.
            if (code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA
                || code == ERROR_PIPE_NOT_CONNECTED)
                return {WriteOutcome::ReaderGone, {}};
            return {WriteOutcome::Failed, systemErrorText(code)};
        }
        data += written;
        size -= qsizetype(written);
    }
    return {};
}
