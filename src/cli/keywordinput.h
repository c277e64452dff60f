// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: reads the Repeat-mode keyword from standard input.
// At a terminal the keyword is typed without echo, and the terminal is always put back.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct KeywordInput
{
    std::optional<QString> keyword; // nothing on failure
    QString error;
};

// One line from standard input, decoded and checked. At a terminal or console "Keyword: " is
// shown on stderr and echo is off while the line is typed.
KeywordInput readKeyword();

// What the platform part hands back.
enum class LineEnd : quint8 { NewLine, EndOfFile, Interrupted, Error, TooLong };

struct KeywordLine
{
    LineEnd end = LineEnd::Error;
    QByteArray bytes;            // UTF-8 as read, without the line feed
    std::optional<QString> text; // set instead when a console hands over UTF-16 itself
    QString reason;              // why a read failed, for LineEnd::Error
};

// Platform part (keywordinput_posix.cpp, keywordinput_win.cpp): reads up to the first line
// feed, or stops with TooLong past maxBytes. The caller wipes what it gets.
KeywordLine readKeywordLine(qsizetype maxBytes);
