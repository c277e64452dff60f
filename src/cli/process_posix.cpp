// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: the process set-up on POSIX systems.
// Arguments are UTF-8 whatever the locale says, and the descriptors 0 to 2 always exist.
#include "cli/secrettext.h"
#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

bool prepareStandardStreams(bool &stdoutClosed)
{
    // A closed pipe must show up as EPIPE from write(), not kill us with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // A closed standard descriptor would be reused by the next open(), and the passwords would
    // go into whatever Qt opened there; /dev/null holds the place instead.
    stdoutClosed = false;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            stdoutClosed = stdoutClosed || fd == STDOUT_FILENO;
            if (::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
                return false;
        }
    }
    return true;
}

std::optional<QStringList> commandLineArguments(int argc, char *argv[], QString &error)
{
    // A keyword in another encoding would silently give another password, so it is refused.
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        auto text = decodeUtf8(QByteArrayView(argv[i]));
        if (!text) {
            for (QString &done : arguments)
                wipe(done);
            error = u"Argument %1 is not valid UTF-8."_s.arg(i);
            return std::nullopt;
        }
        arguments.append(*std::move(text));
    }
    return arguments;
}

void wipeCommandLine(int argc, char *argv[])
{
    // The program's name stays; /proc/<pid>/cmdline shows the rest no longer.
    for (int i = 1; i < argc; ++i)
        wipeMemory(argv[i], std::strlen(argv[i]));
}

void writeStandardError(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const char *data = utf8.constData();
    qsizetype left = utf8.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}

QString platformHelpSwitch()
{
    return {};
}
