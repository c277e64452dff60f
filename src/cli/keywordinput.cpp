// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: reads the Repeat-mode keyword from standard input.
// The platform parts read the line; what it means is decided here, once for all systems.
#include "keywordinput.h"

#include "cli/commandline.h"
#include "cli/secrettext.h"

using namespace Qt::StringLiterals;

namespace {

// A UTF-16 unit takes at most three bytes of UTF-8, and a file from Windows adds a CR; more
// than this can only be a keyword the dialog would not take, or an endless stream.
constexpr qsizetype maxKeywordBytes = 3 * maxFieldLength + 1;

KeywordInput failure(KeywordLine &line, const QString &error)
{
    wipe(line.bytes);
    if (line.text)
        wipe(*line.text);
    return {std::nullopt, error};
}

} // namespace

KeywordInput readKeyword()
{
    KeywordLine line = readKeywordLine(maxKeywordBytes);
    switch (line.end) {
    case LineEnd::NewLine:
        break;
    case LineEnd::EndOfFile:
        // A last line without a line feed still counts; no line at all does not.
        if (line.bytes.isEmpty() && (!line.text || line.text->isEmpty()))
            return failure(line, u"No keyword on standard input."_s);
        break;
    case LineEnd::Interrupted:
        return failure(line, u"Reading the keyword was interrupted."_s);
    case LineEnd::Error:
        return failure(line, u"Cannot read the keyword: %1"_s.arg(line.reason));
    case LineEnd::TooLong:
        return failure(line, tooLongText(u"The keyword on standard input"_s));
    }

    KeywordInput result;
    if (line.text) {
        // Moved, not copied: wiping a copy would wipe this buffer too.
        result.keyword = std::move(*line.text);
    } else {
        // A file written on Windows ends its lines with CR LF.
        if (line.bytes.endsWith('\r'))
            line.bytes.chop(1);
        result.keyword = decodeUtf8(line.bytes);
        wipe(line.bytes);
        if (!result.keyword)
            return {std::nullopt, u"The keyword on standard input is not valid UTF-8."_s};
    }
    if (result.keyword->size() > maxFieldLength) {
        wipe(*result.keyword);
        return {std::nullopt, tooLongText(u"The keyword on standard input"_s)};
    }
    return result;
}
