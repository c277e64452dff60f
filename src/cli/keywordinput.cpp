// Zimbrel Passwords command line: reads the Repeat-mode keyword from standard input.
// Signals during the prompt are held until the terminal's echo is back, then re-raised.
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

// A keyword is a line a person types or a script pipes; this only stops an endless stream
// (cat /dev/zero) from eating all memory.
constexpr qsizetype maxKeywordBytes = 1 << 20;

constexpr std::array caughtSignals{SIGALRM, SIGHUP,  SIGINT,  SIGQUIT,
                                   SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU};

volatile sig_atomic_t pendingSignal = 0;
int readError = 0; // errno of a failed read, kept apart from the terminal calls that follow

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

enum class LineEnd : quint8 { NewLine, EndOfFile, Interrupted, Error, TooLong };

// What a failed wait or read means: a real error, the prompt ended by a held signal, or
// nothing but an interruption, to be tried again.
std::optional<LineEnd> afterFailedCall()
{
    if (errno != EINTR) {
        readError = errno;
        return LineEnd::Error;
    }
    if (pendingSignal != 0)
        return LineEnd::Interrupted;
    return std::nullopt;
}

// Reads up to and including the first line feed. With waitMask, the caller keeps the held
// signals blocked and they are let in only while waiting for input, so a signal that comes
// just before the wait still ends it instead of leaving the prompt hanging.
LineEnd readLine(QByteArray &line, const sigset_t *waitMask = nullptr)
{
    std::array<char, 4096> chunk{};
    for (;;) {
        if (waitMask) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (::ppoll(&input, 1, nullptr, waitMask) < 0) {
                if (const auto end = afterFailedCall())
                    return *end;
                continue;
            }
        }
        const ssize_t n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (n < 0) {
            if (const auto end = afterFailedCall())
                return *end;
            continue;
        }
        if (n == 0)
            return LineEnd::EndOfFile;
        const char *end = static_cast<const char *>(std::memchr(chunk.data(), '\n', size_t(n)));
        line.append(chunk.data(), end ? end - chunk.data() : n);
        if (line.size() > maxKeywordBytes)
            return LineEnd::TooLong;
        if (end)
            return LineEnd::NewLine;
    }
}

// The terminal prompt: echo off, every caught signal held until the old mode is back.
LineEnd readFromTerminal(QByteArray &line)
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

        line.clear();
        const LineEnd end = readLine(line, &previous);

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
        line.fill('\0');
        line.clear();
        ::kill(::getpid(), signal);
        // Still alive: a stop signal and a later SIGCONT, or a handler of the caller.
        if (signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU)
            continue;
        return LineEnd::Interrupted;
    }
}

} // namespace

KeywordInput readKeyword()
{
    KeywordInput result;
    QByteArray line;
    const LineEnd end = ::isatty(STDIN_FILENO) ? readFromTerminal(line) : readLine(line);
    switch (end) {
    case LineEnd::NewLine:
        break;
    case LineEnd::EndOfFile:
        // A last line without a line feed still counts; no line at all does not.
        if (line.isEmpty()) {
            result.error = u"No keyword on standard input."_s;
            return result;
        }
        break;
    case LineEnd::Interrupted:
        result.error = u"Reading the keyword was interrupted."_s;
        return result;
    case LineEnd::Error:
        result.error = u"Cannot read the keyword: %1"_s.arg(
            QString::fromLocal8Bit(std::strerror(readError)));
        return result;
    case LineEnd::TooLong:
        result.error = u"The keyword on standard input is too long."_s;
        return result;
    }
    // A file written on Windows ends its lines with CR LF.
    if (line.endsWith('\r'))
        line.chop(1);
    result.line = line;
    return result;
}
