#!/usr/bin/python3
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes damaged copies of a compiled catalogue (.qm), the same ones for the same seed.

    mutate_catalogue.py SEED.qm OUTDIR [COUNT] [RANDOM_SEED]

Most mutations aim at the fields the reader trusts: section tags and lengths, the hash table's
offsets, the message records' tags and lengths, the plural rules. The rest change bytes at
random, cut the file short or splice pieces of it, as a damaged download would.
"""
import os
import random
import struct
import sys

MAGIC_LENGTH = 16
RECORD_TAGS = (1, 3, 5, 6, 7, 8)  # end, translation, obsolete, source, context, comment
SECTION_TAGS = (0x2F, 0x42, 0x69, 0x88, 0x96, 0xA7)
EDGE_VALUES = (0, 1, 2, 3, 7, 8, 0x7F, 0x80, 0xFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000,
               0xFFFFFFFE, 0xFFFFFFFF)


def sections(data):
    """(tag, header offset, body offset, length) of each well-formed section."""
    found, pos = [], MAGIC_LENGTH
    while pos + 5 <= len(data):
        tag, length = data[pos], struct.unpack_from(">I", data, pos + 1)[0]
        if length == 0 or pos + 5 + length > len(data):
            break
        found.append((tag, pos, pos + 5, length))
        pos += 5 + length
    return found


def record_fields(data, body, length):
    """Offsets of the tag bytes and length fields of the records in a messages section."""
    tags, lengths, pos, end = [], [], body, body + length
    while pos < end:
        tag = data[pos]
        tags.append(pos)
        pos += 1
        if tag in (3, 6, 7, 8) and pos + 4 <= end:
            lengths.append(pos)
            pos += 4 + struct.unpack_from(">I", data, pos)[0]
        elif tag == 5:
            pos += 4
        elif tag != 1:
            break
    return tags, lengths


def put32(data, pos, value):
    if pos + 4 <= len(data):
        struct.pack_into(">I", data, pos, value & 0xFFFFFFFF)


def near(rng, value):
    return rng.choice(EDGE_VALUES + (value + rng.randint(-9, 9), value * 2, value + 0x100))


def mutate(rng, seed):
    data = bytearray(seed)
    secs = sections(seed)
    by_tag = {tag: (body, length) for tag, _, body, length in secs}
    kind = rng.randrange(12)
    if kind == 0:  # a few bytes anywhere, as in a bad copy
        for _ in range(rng.randint(1, 8)):
            data[rng.randrange(len(data))] = rng.randrange(256)
    elif kind == 1 and secs:  # a section's length
        _, header, _, length = rng.choice(secs)
        put32(data, header + 1, near(rng, length))
    elif kind == 2 and secs:  # a section's tag
        data[rng.choice(secs)[1]] = rng.choice(SECTION_TAGS + (0, 1, 0xFF))
    elif kind == 3 and 0x42 in by_tag:  # hash table offsets
        body, length = by_tag[0x42]
        messages = by_tag.get(0x69, (0, 0))[1]
        for _ in range(rng.randint(1, 4)):
            entry = body + 8 * rng.randrange(max(length // 8, 1))
            put32(data, entry + 4, near(rng, rng.choice((messages, messages - 1, 0))))
    elif kind == 4 and 0x69 in by_tag:  # record lengths
        tags, lengths = record_fields(seed, *by_tag[0x69])
        for pos in rng.sample(lengths, min(len(lengths), rng.randint(1, 3))):
            put32(data, pos, near(rng, struct.unpack_from(">I", seed, pos)[0]))
    elif kind == 5 and 0x69 in by_tag:  # record tags
        tags, _ = record_fields(seed, *by_tag[0x69])
        for pos in rng.sample(tags, min(len(tags), rng.randint(1, 3))):
            data[pos] = rng.choice(RECORD_TAGS + (0, 2, 4, 9, 0xFF))
    elif kind == 6:  # cut short
        del data[rng.randrange(MAGIC_LENGTH, len(data)):]
    elif kind == 7:  # bytes inserted or dropped, shifting what follows
        pos = rng.randrange(MAGIC_LENGTH, len(data))
        if rng.random() < 0.5:
            data[pos:pos] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 9)))
        else:
            del data[pos:pos + rng.randint(1, 9)]
    elif kind == 8 and 0x88 in by_tag:  # plural rules
        body, length = by_tag[0x88]
        for i in range(length):
            if rng.random() < 0.6:
                data[body + i] = rng.choice((0, 1, 2, 3, 4, 5, 7, 8, 0x11, 0x80, 0xFD, 0xFE, 0xFF))
    elif kind == 9 and secs:  # a section repeated or moved
        _, header, body, length = rng.choice(secs)
        piece = seed[header:body + length]
        pos = rng.choice([s[1] for s in secs] + [len(seed)])
        data[pos:pos] = piece
    elif kind == 10 and secs:  # a context table or dependency list put in
        tag = rng.choice((0x2F, 0x96))
        body = bytes(rng.randrange(256) for _ in range(rng.randint(1, 40)))
        if tag == 0x2F and rng.random() < 0.5:
            size = rng.randint(0, 3)
            body = struct.pack(">H", size) + bytes(rng.randrange(4) for _ in range(2 * size)) + body
        data[MAGIC_LENGTH:MAGIC_LENGTH] = bytes([tag]) + struct.pack(">I", len(body)) + body
    else:  # one length-sized field anywhere
        put32(data, rng.randrange(MAGIC_LENGTH, len(data)), rng.choice(EDGE_VALUES))
    return bytes(data)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    seed = open(sys.argv[1], "rb").read()
    out = sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    os.makedirs(out, exist_ok=True)
    for i in range(count):
        with open(os.path.join(out, "mutant-%05d.qm" % i), "wb") as f:
            f.write(mutate(rng, seed))


if __name__ == "__main__":
    main()
