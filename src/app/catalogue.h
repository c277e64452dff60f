// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: checking a compiled catalogue before the toolkit reads it.
// Qt's reader trusts every length and offset in the file; a damaged catalogue in the working
// directory made it read far outside the file and crash. This check walks everything the reader
// will walk, so a catalogue that passes cannot lead it outside its bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Catalogues of this program are a few kilobytes; anything far larger is not one of ours.
inline constexpr qsizetype maxCatalogueSize = 1024 * 1024;

// The first fault found, or None for a catalogue Qt's reader can walk safely.
enum class CatalogueFault {
    None,
    TooLarge,          // larger than maxCatalogueSize
    BadMagic,          // too short for the magic, or not the magic
    SectionHeaderCut,  // a section's tag and length run past the end of the file
    UnknownSection,    // a section tag the reader does not know
    EmptySection,      // a section of length 0 (the reader would stop there)
    SectionPastEnd,    // a section's length runs past the end of the file
    RepeatedSection,   // a section appears twice (the reader would keep the last)
    NamesOtherFiles,   // a dependency list: the reader would load those files unchecked
    ContextTableCut,   // the context table's size or buckets run past its section
    ContextTableEmpty, // a context table of size 0 (the reader divides by it)
    ContextNameCut,    // a context name list runs past its section
    HashTableRagged,   // the hash table is not whole 8-byte entries
    OffsetOutside,     // a hash table offset outside the messages section
    RecordTagUnknown,  // a message record holds a tag the reader does not know
    RecordFieldCut,    // a record's tag, length or text runs past its section
    TranslationOdd,    // a translation with an odd number of bytes (UTF-16 is two each)
    RecordsShared,     // two hash entries lead into the same bytes of the messages
    BadPluralRules,    // plural rules the reader refuses or cannot evaluate
};

// Checks the structure of a compiled catalogue. Linear in its size.
CatalogueFault checkCatalogue(QByteArrayView bytes);

// The checked bytes as Qt's reader should get them: the same sections, the context table last.
// A context's lookup can read the byte after that table, and a QByteArray's is always a 0.
QByteArray prepareCatalogue(QByteArrayView checked);

// The bytes of a regular file of at most maxCatalogueSize bytes, read once. Nothing for a
// missing or unreadable file, a directory, a device, a FIFO or a larger file; a FIFO is never
// waited on.
std::optional<QByteArray> readCatalogueFile(const QString &path);
