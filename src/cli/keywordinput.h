// Zimbrel Passwords command line: reads the Repeat-mode keyword from standard input.
// At a terminal the keyword is typed without echo, and the terminal is always put back.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct KeywordInput
{
    std::optional<QByteArray> line; // UTF-8, without its line ending; nothing on failure
    QString error;
};

// One line from file descriptor 0. When it is a terminal, "Keyword: " is shown on stderr
// and echo is off while the line is typed.
KeywordInput readKeyword();
