// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: the process set-up on Windows.
// Arguments come from the wide command line, so they are Unicode whatever the code page.
#include "cli/secrettext.h"
#include "cli/winerror.h"
#include "process.h"

#include <cstring>
#include <cwchar>
#include <windows.h>
// After windows.h, whose types it needs.
#include <shellapi.h>

using namespace Qt::StringLiterals;

bool prepareStandardStreams(bool &stdoutClosed)
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    stdoutClosed = out == nullptr || out == INVALID_HANDLE_VALUE;
    return true;
}

std::optional<QStringList> commandLineArguments(int, char *[], QString &error)
{
    // argv is in the ANSI code page, which cannot hold every character of a keyword.
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) {
        error = u"Cannot read the command line."_s;
        return std::nullopt;
    }
    QStringList arguments;
    arguments.reserve(count);
    bool valid = true;
    for (int i = 0; i < count; ++i) {
        // Copied unit for unit: fromWCharArray() would take a leading U+FEFF for a byte
        // order mark and drop it, unlike the dialog's field.
        const qsizetype length = qsizetype(std::wcslen(wide[i]));
        QString text(reinterpret_cast<const QChar *>(wide[i]), length);
        wipeMemory(wide[i], size_t(length) * sizeof(wchar_t));
        // An unpaired surrogate would be refused as bad UTF-8 on other systems.
        if (valid && !text.isValidUtf16()) {
            valid = false;
            error = u"Argument %1 is not valid UTF-16."_s.arg(i);
        }
        arguments.append(std::move(text));
    }
    ::LocalFree(wide);
    if (!valid) {
        for (QString &argument : arguments)
            wipe(argument);
        return std::nullopt;
    }
    return arguments;
}

void wipeCommandLine(int argc, char *argv[])
{
    // The C runtime's ANSI copy, then the system's own wide and ANSI command lines, which
    // also hold the program's name; nothing reads them after the arguments were taken.
    for (int i = 1; i < argc; ++i)
        wipeMemory(argv[i], std::strlen(argv[i]));
    wchar_t *wide = ::GetCommandLineW();
    wipeMemory(wide, std::wcslen(wide) * sizeof(wchar_t));
    char *ansi = ::GetCommandLineA();
    wipeMemory(ansi, std::strlen(ansi));
}

void writeStandardError(const QString &text)
{
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(err, &mode)) {
        // The console shows UTF-16 right whatever its code page.
        ::WriteConsoleW(err, reinterpret_cast<const wchar_t *>(text.utf16()), DWORD(text.size()),
                        &written, nullptr);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    ::WriteFile(err, utf8.constData(), DWORD(utf8.size()), &written, nullptr);
}

QString systemErrorText(unsigned long code)
{
    wchar_t *text = nullptr;
    const DWORD size = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = QString::fromWCharArray(text, int(size)).trimmed();
    ::LocalFree(text);
    if (message.endsWith(u'.'))
        message.chop(1);
    if (message.isEmpty())
        message = u"error %1"_s.arg(code);
    return message;
}

QString platformHelpSwitch()
{
    return u"/?"_s;
}
