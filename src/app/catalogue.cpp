// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: checking a compiled catalogue before the toolkit reads it.
// The layout is Qt's .qm format: a magic, then sections of a tag byte and a big-endian 32-bit
// length. Lookups go through the hash table into the message records and, when present, the
// context table; the plural rules are evaluated for texts with a count.
#include "catalogue.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr std::array<uchar, 16> magic{0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                      0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};

enum SectionTag : uchar {
    Contexts = 0x2f,
    Hashes = 0x42,
    Messages = 0x69,
    PluralRules = 0x88,
    Dependencies = 0x96,
    Language = 0xa7,
};

enum RecordTag : uchar {
    End = 1,
    Translation = 3,
    Obsolete = 5,
    SourceText = 6,
    Context = 7,
    Comment = 8,
};

// Plural rule byte code.
enum : uchar {
    OpEqual = 0x01,
    OpBelow = 0x02,
    OpAtMost = 0x03,
    OpBetween = 0x04,
    OpMask = 0x07,
    And = 0xfd,
    Or = 0xfe,
    NewRule = 0xff,
};

struct Section
{
    const uchar *data = nullptr;
    quint32 length = 0;
    bool present = false;
};

quint32 read32(const uchar *p)
{
    return qFromBigEndian<quint32>(p);
}

// The context lists are chains that may run into each other; a position that is
// known to lead to a sound end is not walked again, which keeps the whole check linear.
class Walked
{
public:
    explicit Walked(quint32 size)
        : m_sound(size, false)
    {}
    bool isSound(quint32 pos) const { return m_sound[pos]; }
    void visit(quint32 pos) { m_path.push_back(pos); }
    void markSound()
    {
        for (const quint32 pos : m_path)
            m_sound[pos] = true;
        m_path.clear();
    }

private:
    std::vector<bool> m_sound;
    std::vector<quint32> m_path;
};

// One message record, from its first tag to its end tag, all inside the section. The toolkit
// walks every record of a text's hash at each lookup of it, so records that share bytes would
// let a catalogue of a few entries cost as much as many; each byte may belong to one record.
CatalogueFault checkRecord(const Section &messages, quint32 pos, std::vector<bool> &used)
{
    const quint32 end = messages.length;
    // Claims the bytes [from, to) for this record.
    const auto claim = [&used](quint32 from, quint32 to) {
        for (quint32 i = from; i < to; ++i) {
            if (used[i])
                return false;
            used[i] = true;
        }
        return true;
    };
    for (;;) {
        if (pos >= end)
            return CatalogueFault::RecordFieldCut;
        if (used[pos])
            return CatalogueFault::RecordsShared;
        used[pos] = true;
        const uchar tag = messages.data[pos++];
        if (tag == End)
            return CatalogueFault::None;
        if (tag != Translation && tag != Obsolete && tag != SourceText && tag != Context
            && tag != Comment)
            return CatalogueFault::RecordTagUnknown;
        if (end - pos < 4)
            return CatalogueFault::RecordFieldCut;
        quint32 length = 0;
        if (tag != Obsolete) {
            length = read32(messages.data + pos);
            if (length > end - pos - 4)
                return CatalogueFault::RecordFieldCut;
            if (tag == Translation && length % 2 != 0)
                return CatalogueFault::TranslationOdd;
        }
        if (!claim(pos, pos + 4 + length))
            return CatalogueFault::RecordsShared;
        pos += 4 + length;
    }
}

CatalogueFault checkHashes(const Section &hashes, const Section &messages)
{
    if (hashes.length % 8 != 0)
        return CatalogueFault::HashTableRagged;
    // Claiming each byte once keeps the walk linear, whatever the entries point at.
    std::vector<bool> used(messages.length, false);
    for (quint32 entry = 0; entry < hashes.length; entry += 8) {
        const quint32 offset = read32(hashes.data + entry + 4);
        if (offset >= messages.length)
            return CatalogueFault::OffsetOutside;
        if (const CatalogueFault fault = checkRecord(messages, offset, used);
            fault != CatalogueFault::None)
            return fault;
    }
    return CatalogueFault::None;
}

// A 16-bit bucket count, the buckets, then lists of length-prefixed names ending in a 0 byte;
// a bucket holds the list's offset in 16-bit units after the buckets, or 0 for none.
CatalogueFault checkContexts(const Section &contexts)
{
    if (contexts.length < 2)
        return CatalogueFault::ContextTableCut;
    const quint32 buckets = qFromBigEndian<quint16>(contexts.data);
    if (buckets == 0)
        return CatalogueFault::ContextTableEmpty;
    const quint32 names = 2 + 2 * buckets;
    if (names > contexts.length)
        return CatalogueFault::ContextTableCut;
    Walked walked(contexts.length);
    for (quint32 bucket = 0; bucket < buckets; ++bucket) {
        const quint32 offset = qFromBigEndian<quint16>(contexts.data + 2 + 2 * bucket);
        if (offset == 0)
            continue;
        quint32 pos = names + 2 * offset;
        for (;;) {
            // lrelease ends the last list at the section's end without its 0 byte; the reader
            // then reads the byte after the section, which prepareCatalogue() makes a 0.
            if (pos == contexts.length)
                break;
            if (pos > contexts.length)
                return CatalogueFault::ContextNameCut;
            if (walked.isSound(pos))
                break;
            walked.visit(pos);
            const quint32 length = contexts.data[pos++];
            if (length == 0)
                break;
            if (length > contexts.length - pos)
                return CatalogueFault::ContextNameCut;
            pos += length;
        }
        walked.markSound();
    }
    return CatalogueFault::None;
}

// Conditions joined by And, Or and NewRule; each condition an operator byte and one operand,
// two for a range. The same rules Qt's reader applies before it accepts a catalogue.
CatalogueFault checkPluralRules(const Section &rules)
{
    const uchar *code = rules.data;
    const quint32 size = rules.length;
    quint32 pos = 0;
    while (pos < size) {
        const uchar op = code[pos];
        if (op & 0x80)
            return CatalogueFault::BadPluralRules;
        const quint32 operands = (op & OpMask) == OpBetween ? 2 : 1;
        if ((op & OpMask) < OpEqual || (op & OpMask) > OpBetween || size - pos - 1 < operands)
            return CatalogueFault::BadPluralRules;
        pos += 1 + operands;
        if (pos == size)
            return CatalogueFault::None;
        const uchar join = code[pos++];
        if ((join != And && join != Or && join != NewRule) || pos == size)
            return CatalogueFault::BadPluralRules;
    }
    return CatalogueFault::None;
}

} // namespace

QByteArray prepareCatalogue(QByteArrayView checked)
{
    QByteArray others = checked.first(qsizetype(magic.size())).toByteArray();
    QByteArray contexts;
    qsizetype pos = qsizetype(magic.size());
    while (pos < checked.size()) {
        const qsizetype length
            = 5 + read32(reinterpret_cast<const uchar *>(checked.data()) + pos + 1);
        (checked[pos] == char(Contexts) ? contexts : others) += checked.sliced(pos, length);
        pos += length;
    }
    // A QByteArray always ends in a 0 byte after its size.
    return others + contexts;
}

CatalogueFault checkCatalogue(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    if (size > maxCatalogueSize)
        return CatalogueFault::TooLarge;
    if (size < qsizetype(magic.size()) || !std::equal(magic.begin(), magic.end(), data))
        return CatalogueFault::BadMagic;

    Section contexts, hashes, messages, rules, language;
    qsizetype pos = qsizetype(magic.size());
    // The sections fill the file exactly, as the toolkit's compiler writes them.
    while (pos < size) {
        if (size - pos < 5)
            return CatalogueFault::SectionHeaderCut;
        const uchar tag = data[pos];
        const quint32 length = read32(data + pos + 1);
        pos += 5;
        Section *section = nullptr;
        switch (tag) {
        case Contexts:
            section = &contexts;
            break;
        case Hashes:
            section = &hashes;
            break;
        case Messages:
            section = &messages;
            break;
        case PluralRules:
            section = &rules;
            break;
        case Language:
            section = &language;
            break;
        case Dependencies:
            return CatalogueFault::NamesOtherFiles;
        default:
            return CatalogueFault::UnknownSection;
        }
        if (length == 0)
            return CatalogueFault::EmptySection;
        if (length > quint64(size - pos))
            return CatalogueFault::SectionPastEnd;
        if (section->present)
            return CatalogueFault::RepeatedSection;
        *section = {data + pos, length, true};
        pos += length;
    }

    if (contexts.present)
        if (const CatalogueFault fault = checkContexts(contexts); fault != CatalogueFault::None)
            return fault;
    if (hashes.present)
        if (const CatalogueFault fault = checkHashes(hashes, messages);
            fault != CatalogueFault::None)
            return fault;
    if (rules.present)
        return checkPluralRules(rules);
    return CatalogueFault::None;
}
