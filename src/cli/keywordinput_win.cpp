// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: the keyword's line from a Windows console or pipe.
// The console's mode is put back on every way out, Ctrl+C and Ctrl+Break included; Ctrl+C ends
// the prompt as an interrupted read.
#include "cli/process.h"
#include "cli/secrettext.h"
#include "cli/winerror.h"
#include "keywordinput.h"

#include <array>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

HANDLE consoleInput = nullptr;
DWORD savedMode = 0;
std::atomic<bool> modeChanged{false};
std::atomic<bool> interrupted{false};
std::atomic<bool> reading{false};
// Held by the handler while it breaks the read off, and by the reader when it stops reading, so
// a Return put into the input always comes before the flush that drops it.
SRWLOCK readingLock = SRWLOCK_INIT;
constexpr WORD returnScanCode = 0x1c;

void restoreMode()
{
    if (modeChanged.exchange(false))
        ::SetConsoleMode(consoleInput, savedMode);
}

// Runs on a thread of its own when Ctrl+C or Ctrl+Break is pressed or the console closes.
BOOL WINAPI endPrompt(DWORD event)
{
    if (event != CTRL_C_EVENT) {
        restoreMode();
        return FALSE; // the default handler ends the process, as without us
    }
    // The prompt ends itself: the read is broken off here, and the reading thread puts the
    // console back and reports the interruption. Windows' console ends a pending read on
    // Ctrl+C by itself; Wine's reads on, so the read is cancelled. A read that a cancel does
    // not reach, or one that begins only now, ends at a Return put into the input, which the
    // prompt drops with the rest of it.
    ::AcquireSRWLockExclusive(&readingLock);
    interrupted = true;
    if (reading) {
        ::CancelIoEx(consoleInput, nullptr);
        std::array<INPUT_RECORD, 2> keys{};
        for (std::size_t i = 0; i < keys.size(); ++i) {
            keys[i].EventType = KEY_EVENT;
            KEY_EVENT_RECORD &key = keys[i].Event.KeyEvent;
            key.bKeyDown = i == 0;
            key.wRepeatCount = 1;
            key.wVirtualKeyCode = VK_RETURN;
            key.wVirtualScanCode = returnScanCode;
            key.uChar.UnicodeChar = L'\r';
        }
        DWORD written = 0;
        ::WriteConsoleInputW(consoleInput, keys.data(), DWORD(keys.size()), &written);
    }
    ::ReleaseSRWLockExclusive(&readingLock);
    return TRUE;
}

// Reads UTF-16 straight from the console, so the code page plays no part.
LineEnd readFromConsole(HANDLE input, DWORD mode, KeywordLine &line, qsizetype maxUnits)
{
    consoleInput = input;
    savedMode = mode;
    interrupted = false;
    modeChanged = true;
    reading = true;
    ::SetConsoleCtrlHandler(endPrompt, TRUE);
    ::SetConsoleMode(input, (mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT)
                                & ~DWORD(ENABLE_ECHO_INPUT));
    writeStandardError(u"Keyword: "_s);

    std::array<wchar_t, 1024> chunk{};
    QString text;
    // Room for the longest line from the start, so no growing leaves an old copy behind.
    text.reserve(maxUnits + qsizetype(chunk.size()));
    LineEnd end = LineEnd::EndOfFile;
    while (!interrupted) {
        DWORD n = 0;
        if (!::ReadConsoleW(input, chunk.data(), DWORD(chunk.size()), &n, nullptr)) {
            const DWORD code = ::GetLastError();
            end = code == ERROR_OPERATION_ABORTED ? LineEnd::Interrupted : LineEnd::Error;
            line.reason = systemErrorText(code);
            break;
        }
        if (n == 0 || interrupted) {
            // A console read ends empty only when Ctrl+C broke it off.
            end = LineEnd::Interrupted;
            break;
        }
        const wchar_t *stop = std::wmemchr(chunk.data(), L'\n', n);
        text.append(QStringView(chunk.data(), stop ? stop - chunk.data() : qsizetype(n)));
        if (text.size() > maxUnits) {
            end = LineEnd::TooLong;
            break;
        }
        if (stop) {
            end = LineEnd::NewLine;
            break;
        }
    }
    ::AcquireSRWLockExclusive(&readingLock);
    reading = false;
    ::ReleaseSRWLockExclusive(&readingLock);
    wipeMemory(chunk.data(), chunk.size() * sizeof(wchar_t));
    if (interrupted) {
        end = LineEnd::Interrupted;
        wipe(text);
        // What was typed after Ctrl+C is part of the keyword, not a command for the shell.
        ::FlushConsoleInputBuffer(input);
    }

    restoreMode();
    ::SetConsoleCtrlHandler(endPrompt, FALSE);
    // The Return key was not echoed.
    writeStandardError(u"\n"_s);
    // The console ends a line with CR LF.
    if (text.endsWith(u'\r'))
        text.chop(1);
    line.text = std::move(text);
    return end;
}

LineEnd readFromHandle(HANDLE input, KeywordLine &line, qsizetype maxBytes)
{
    std::array<char, 4096> chunk{};
    line.bytes.reserve(maxBytes + qsizetype(chunk.size()));
    LineEnd end = LineEnd::EndOfFile;
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(input, chunk.data(), DWORD(chunk.size()), &n, nullptr)) {
            const DWORD code = ::GetLastError();
            // The writer closed its end of the pipe: the end of the input.
            if (code != ERROR_BROKEN_PIPE) {
                end = LineEnd::Error;
                line.reason = systemErrorText(code);
            }
            break;
        }
        if (n == 0)
            break;
        const char *stop = static_cast<const char *>(std::memchr(chunk.data(), '\n', n));
        line.bytes.append(chunk.data(), stop ? stop - chunk.data() : qsizetype(n));
        if (line.bytes.size() > maxBytes) {
            end = LineEnd::TooLong;
            break;
        }
        if (stop) {
            end = LineEnd::NewLine;
            break;
        }
    }
    wipeMemory(chunk.data(), chunk.size());
    return end;
}

} // namespace

KeywordLine readKeywordLine(qsizetype maxBytes)
{
    KeywordLine line;
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    // No standard input at all reads as an empty one, as /dev/null does elsewhere.
    if (input == nullptr || input == INVALID_HANDLE_VALUE) {
        line.end = LineEnd::EndOfFile;
        return line;
    }
    DWORD mode = 0;
    line.end = ::GetConsoleMode(input, &mode) ? readFromConsole(input, mode, line, maxBytes)
                                              : readFromHandle(input, line, maxBytes);
    return line;
}
