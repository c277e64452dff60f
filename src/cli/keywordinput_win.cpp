// Zimbrel Passwords command line: the keyword's line from a Windows console or pipe.
// The console's mode is put back on every way out, Ctrl+C and Ctrl+Break included.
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

void restoreMode()
{
    if (modeChanged.exchange(false))
        ::SetConsoleMode(consoleInput, savedMode);
}

// Runs on a thread of its own when Ctrl+C or Ctrl+Break is pressed or the console closes.
BOOL WINAPI restoreConsole(DWORD event)
{
    restoreMode();
    if (event == CTRL_C_EVENT) {
        // The read returns with nothing; the prompt then ends the process as Ctrl+C would.
        interrupted = true;
        return TRUE;
    }
    return FALSE; // the default handler ends the process, as without us
}
// Reads UTF-16 straight from the console, so the code page plays no part.
LineEnd readFromConsole(HANDLE input, DWORD mode, KeywordLine &line, qsizetype maxUnits)
{
    consoleInput = input;
    savedMode = mode;
    interrupted = false;
    modeChanged = true;
    ::SetConsoleCtrlHandler(restoreConsole, TRUE);
    ::SetConsoleMode(input, (mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT)
                                & ~DWORD(ENABLE_ECHO_INPUT));
    writeStandardError(u"Keyword: "_s);

    std::array<wchar_t, 1024> chunk{};
    QString text;
    // Room for the longest line from the start, so no growing leaves an old copy behind.
    text.reserve(maxUnits + qsizetype(chunk.size()));
    LineEnd end = LineEnd::EndOfFile;
    for (;;) {
        DWORD n = 0;
        if (!::ReadConsoleW(input, chunk.data(), DWORD(chunk.size()), &n, nullptr)) {
            const DWORD code = ::GetLastError();
            end = code == ERROR_OPERATION_ABORTED ? LineEnd::Interrupted : LineEnd::Error;
            line.reason = systemErrorText(code);
            break;
        }
        if (n == 0) {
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
    wipeMemory(chunk.data(), chunk.size() * sizeof(wchar_t));

    restoreMode();
    ::SetConsoleCtrlHandler(restoreConsole, FALSE);
    // The Return key was not echoed.
    writeStandardError(u"\n"_s);
    if (interrupted) {
        wipe(text);
        // With the console restored, end the way Ctrl+C ends a console program.
        ::ExitProcess(STATUS_CONTROL_C_EXIT);
    }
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
