// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zimbrel Passwords: whether a catalogue's text may stand for the program's own.
// The catalogue is read from the working directory, so its texts are strangers' input: rich text
// in them could nest deep enough to overflow the stack in the toolkit's layout, take minutes to
// lay out, or name files (images) that the toolkit would open and read.
#pragma once

#include <QStringView>

// The longest translation used for a source text of sourceLength characters: a few times the
// length, for languages that say it at length, and some for the shortest texts.
constexpr qsizetype maxTranslationLength(qsizetype sourceLength)
{
    return 4 * sourceLength + 64;
}

// True when translation may be shown in place of source: no longer than maxTranslationLength(),
// shown as plain text where the source is plain, and where the source is rich text, with only
// the source's own tags (each as the source writes it, attributes and style sheets included),
// nested no deeper than the source nests them.
bool translationFits(QStringView source, QStringView translation);
