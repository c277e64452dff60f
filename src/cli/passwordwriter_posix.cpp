// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: standard output on POSIX systems.
// SIGPIPE is ignored at start, so a reader that went away shows up here as EPIPE.
#include "passwordwriter.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

WriteResult writeStandardOutput(const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EPIPE)
                return {WriteOutcome::ReaderGone, {}};
            return {WriteOutcome::Failed, QString::fromLocal8Bit(std::strerror(errno))};
        }
        data += n;
        size -= n;
    }
    return {};
}
