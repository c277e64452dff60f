// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: the keyword's line from a POSIX terminal or pipe.
// Signals during the prompt are held until the terminal's echo is back, then re-raised.
#include "cli/secrettext.h"
#include "keywordinput.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array caughtSignals{SIGALRM, SIGHUP,  SIGINT,  SIGQUIT,
                                   SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU};

volatile sig_atomic_t pendingSignal = 0;

void holdSignal(int signal)
{
    pendingSignal = signal;
}

void writeAll(int fd, const char *text)
{
    qsizetype left = qsizetype(std::strlen(text));
    while (left > 0) {
        const ssize_t n = ::write(fd, text, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        left -= n;
    }
}

// What a failed wait or read means: a real error (its errno taken at once, before the
// terminal calls that follow can change it), the prompt ended by a held signal, or nothing
// but an interruption, to be tried again.
std::optional<LineEnd> afterFailedCall(KeywordLine &line)
{
    if (errno != EINTR) {
        line.reason = QString::fromLocal8Bit(std::strerror(errno));
        return LineEnd::Error;
    }
    if (pendingSignal != 0)
        return LineEnd::Interrupted;
    return std::nullopt;
}

// Reads up to and including the first line feed. With waitMask, the caller keeps the held
// signals blocked and they are let in only while waiting for input, so a signal that comes
// just before the wait still ends it instead of leaving the prompt hanging.
LineEnd readLineWaiting(KeywordLine &line, qsizetype maxBytes, std::array<char, 4096> &chunk,
                        const sigset_t *waitMask)
{
    for (;;) {
        if (waitMask) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (::ppoll(&input, 1, nullptr, waitMask) < 0) {
                if (const auto end = afterFailedCall(line))
                    return *end;
                continue;
            }
        }
        const ssize_t n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (n < 0) {
            if (const auto end = afterFailedCall(line))
                return *end;
            continue;
        }
        if (n == 0)
            return LineEnd::EndOfFile;
        const char *end = static_cast<const char *>(std::memchr(chunk.data(), '\n', size_t(n)));
        line.bytes.append(chunk.data(), end ? end - chunk.data() : n);
        if (line.bytes.size() > maxBytes)
            return LineEnd::TooLong;
        if (end)
            return LineEnd::NewLine;
    }
}

LineEnd readLine(KeywordLine &line, qsizetype maxBytes, const sigset_t *waitMask = nullptr)
{
    // Room for the longest line from the start, so no growing leaves an old copy behind.
    std::array<char, 4096> chunk{};
    line.bytes.reserve(maxBytes + qsizetype(chunk.size()));
    const LineEnd end = readLineWaiting(line, maxBytes, chunk, waitMask);
    wipeMemory(chunk.data(), chunk.size());
    return end;
}

// The terminal prompt: echo off, every caught signal held until the old mode is back.
LineEnd readFromTerminal(KeywordLine &line, qsizetype maxBytes)
{
    for (;;) {
        pendingSignal = 0;
        sigset_t held;
        sigset_t previous;
        sigemptyset(&held);
        for (const int signal : caughtSignals)
            sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &previous);
        std::array<struct sigaction, caughtSignals.size()> saved{};
        struct sigaction hold
        {
        };
        hold.sa_handler = holdSignal;
        sigemptyset(&hold.sa_mask);
        hold.sa_flags = 0; // no SA_RESTART: the signal must end the blocking read
        for (std::size_t i = 0; i < caughtSignals.size(); ++i) {
            sigaction(caughtSignals[i], nullptr, &saved[i]);
            // A signal the caller chose to ignore (nohup, background jobs) stays ignored.
            if (saved[i].sa_handler != SIG_IGN)
                sigaction(caughtSignals[i], &hold, nullptr);
        }

        termios original{};
        const bool haveMode = ::tcgetattr(STDIN_FILENO, &original) == 0;
        if (haveMode) {
            termios silent = original;
            silent.c_lflag &= tcflag_t(~(ECHO | ECHOE | ECHOK | ECHONL));
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
        }
        writeAll(STDERR_FILENO, "Keyword: ");

        wipe(line.bytes);
        const LineEnd end = readLine(line, maxBytes, &previous);

        if (haveMode)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &original);
        // The Return key was not echoed.
        writeAll(STDERR_FILENO, "\n");
        for (std::size_t i = 0; i < caughtSignals.size(); ++i)
            sigaction(caughtSignals[i], &saved[i], nullptr);
        // One that came outside the wait is still pending and now acts as it would have.
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);

        const int signal = pendingSignal;
        if (signal == 0)
            return end;
        // With the terminal restored, let the signal do what it would have done.
        wipe(line.bytes);
        ::kill(::getpid(), signal);
        // Still alive: a stop signal and a later SIGCONT, or a handler of the caller.
        if (signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU)
            continue;
        return LineEnd::Interrupted;
    }
}

} // namespace

KeywordLine readKeywordLine(qsizetype maxBytes)
{
    KeywordLine line;
    line.end = ::isatty(STDIN_FILENO) ? readFromTerminal(line, maxBytes) : readLine(line, maxBytes);
    return line;
}
