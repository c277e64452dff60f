#!/usr/bin/env python3
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: a small, separate model of the generator, written from the algorithms.
# It derives the fixed Repeat-mode vectors in tst_generator.cpp; run it to print them again.
# With --strength it prints the strength figures of tst_strength.cpp instead.
import collections
import datetime
import math
import sys
import unicodedata

LOWER = "abcdefghijklmnopqrstuvwxyz"
UPPER = LOWER.upper()
DIGITS = "0123456789"
SPECIAL = "~!@#$%^&*()-_=+|/?.>,<[{]}:;"


class Crt:
    """The Windows C runtime's srand/rand."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF
        self.draws = 0

    def rand(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        self.draws += 1
        return (self.state >> 16) & 0x7FFF


def units(text):
    """The UTF-16 code units of text, each as a one-character string."""
    raw = text.encode("utf-16-le")
    return [chr(raw[i] | raw[i + 1] << 8) for i in range(0, len(raw), 2)]


def remove_symbols(symbols, exclusions):
    for c in units(exclusions):
        symbols = symbols.replace(c, "")
    return symbols


def shuffle(symbols, rng):
    work = list(symbols)
    out = []
    while work:
        i = rng.rand() % len(work)
        out.append(work.pop(i))
    return "".join(out)


def kind(c):
    if c.isalpha():
        return 0 if unicodedata.category(c) == "Ll" else 1
    if unicodedata.category(c) == "Nd":
        return 2
    return 3


def pick(symbols, count, rng):
    work = list(symbols)
    out = []
    for _ in range(count):
        i = rng.rand() % len(work)
        out.append(work[i])
        if len(work) <= 1:
            work = list(symbols)
        else:
            del work[i]
    return "".join(out)


def place(password, symbol, strongest, rng):
    r = rng.rand()
    n = len(password)
    if n == 0:
        return password
    p = r % n
    for _ in range(n):
        if password[p] in strongest:
            return password[:p] + symbol + password[p + len(symbol):]
        p = (p + 1) % n
    return password


class Options:
    def __init__(self, letters=True, case="both", digits=True, special=False, length=8,
                 pattern="", exclusions="0O1l|qg"):
        self.letters, self.case, self.digits, self.special = letters, case, digits, special
        self.length, self.pattern, self.exclusions = length, pattern, exclusions


def generate(o, rng):
    classes = [remove_symbols(s, o.exclusions) for s in (LOWER, UPPER, DIGITS, SPECIAL)]
    lower, upper, digits, special = classes
    if o.pattern:
        out = ""
        for c in units(o.pattern):
            cls = {"@": special, "A": upper, "1": digits}.get(c, lower)
            t = shuffle(cls, rng)
            out += t[rng.rand() % len(t)]
        return out

    pool = ""
    if o.letters:
        if o.case == "both":
            u = shuffle(upper, rng)
            pool += shuffle(lower, rng) + u
        elif o.case == "lower":
            pool += shuffle(lower, rng)
        else:
            pool += shuffle(upper, rng)
    if o.digits:
        pool += shuffle(digits, rng)
    if o.special:
        pool += shuffle(special, rng)
    pool = shuffle(pool, rng)

    password = ""
    counts = [0, 0, 0, 0]
    while len(password) < o.length:
        c = pool[rng.rand() % len(pool)]
        counts[kind(c)] += 1
        password += c

    most = max(counts)
    strongest = classes[counts.index(most)]

    def ensure(cls):
        nonlocal password
        password = place(password, pick(cls, 1, rng), strongest, rng)

    if o.letters:
        if o.case == "both":
            if counts[0] == 0:
                ensure(lower)
            if counts[1] == 0:
                ensure(upper)
        elif o.case == "lower":
            ensure(lower)
        else:
            ensure(upper)
    if counts[2] == 0 and o.digits:
        ensure(digits)
    if counts[3] == 0 and o.special:
        ensure(special)
    return password


def repeat_seed(date, keyword):
    return (date.month + date.day + date.year + sum(ord(u) for u in units(keyword))) & 0xFFFFFFFF


# (name, date, keyword, options); the names are the C++ test's row names.
VECTORS = [
    ("defaults, 2 Jan 2010", datetime.date(2010, 1, 2), "", Options()),
    ("preset 8, keyword", datetime.date(2024, 5, 17), "Zimbrel", Options(special=True, length=14)),
    ("lower only, length 12", datetime.date(1999, 12, 31), "mail",
     Options(case="lower", digits=False, length=12)),
    ("upper only, special", datetime.date(2023, 2, 28), "x",
     Options(case="upper", digits=False, special=True, length=10, exclusions="")),
    ("pattern aa11AA@1a", datetime.date(2010, 2, 1), "bank", Options(pattern="aa11AA@1a")),
    ("pattern, no exclusions", datetime.date(2030, 7, 4), "\u00e9t\u00e9",
     Options(pattern="A1@ a", exclusions="")),
    ("length 1, both and digits", datetime.date(2015, 6, 15), "", Options(length=1, exclusions="")),
    ("length 40, every kind", datetime.date(2000, 1, 1), "long",
     Options(special=True, length=40, exclusions="")),
]

def chosen_sizes(o):
    lower, upper, digits, special = [len(remove_symbols(s, o.exclusions))
                                     for s in (LOWER, UPPER, DIGITS, SPECIAL)]
    sizes = []
    if o.letters and o.case != "upper":
        sizes.append(lower)
    if o.letters and o.case != "lower":
        sizes.append(upper)
    if o.digits:
        sizes.append(digits)
    if o.special:
        sizes.append(special)
    return sizes


def log2_int(n):
    """log2 of a big integer, from its top 64 bits."""
    shift = max(n.bit_length() - 64, 0)
    return math.log2(n >> shift) + shift


def random_bits(o):
    """Entropy of Random mode: complete passwords by inclusion-exclusion, or the pattern's sum."""
    if o.pattern:
        classes = {"@": SPECIAL, "A": UPPER, "1": DIGITS}
        return sum(math.log2(len(remove_symbols(classes.get(c, LOWER), o.exclusions)))
                   for c in units(o.pattern))
    sizes = chosen_sizes(o)
    total = sum(sizes)
    if o.length < len(sizes):
        return o.length * math.log2(total)
    count = 0
    for mask in range(1 << len(sizes)):
        left = total - sum(n for k, n in enumerate(sizes) if mask >> k & 1)
        count += (-1) ** bin(mask).count("1") * left ** o.length
    return log2_int(count)


def repeat_bits(o, date):
    """Entropy of Repeat mode over the seeds of keywords of up to 20 printable ASCII characters."""
    base = date.month + date.day + date.year
    sums = [0] + list(range(32, 20 * 126 + 1))
    passwords = collections.Counter(generate(o, Crt(base + s)) for s in sums)
    n = len(sums)
    return -sum(c / n * math.log2(c / n) for c in passwords.values())


# (name, options, date or None for Random mode)
STRENGTH = [
    ("preset %d" % q, Options(letters=True, case=c, digits=d, special=sp, length=l), None)
    for q, (c, d, sp, l) in enumerate([
        ("lower", False, False, 6), ("lower", False, False, 8), ("both", False, False, 8),
        ("lower", True, False, 8), ("both", True, False, 8), ("both", True, False, 10),
        ("both", True, True, 10), ("both", True, True, 12), ("both", True, True, 14)])
] + [
    ("every kind, length 999", Options(special=True, length=999, exclusions=""), None),
    ("every kind, length 4", Options(special=True, length=4), None),
    ("upper only, length 1", Options(case="upper", digits=False, length=1), None),
    ("below the kinds", Options(special=True, length=3, exclusions=""), None),
    ("pattern aa11AA@1a", Options(pattern="aa11AA@1a"), None),
    ("repeat, defaults", Options(), datetime.date(2026, 3, 4)),
    ("repeat, preset 8", Options(special=True, length=14), datetime.date(2010, 1, 2)),
    ("repeat, pattern", Options(pattern="aa11AA@1a"), datetime.date(2024, 12, 31)),
    ("repeat, long pattern", Options(pattern="aA1@" * 50), datetime.date(2026, 3, 4)),
    ("repeat, one-symbol pattern", Options(pattern="1" * 100, exclusions="013456789"),
     datetime.date(2026, 3, 4)),
    ("repeat, long pattern of little choice",
     Options(pattern="1" * 70 + "aa", exclusions="013456789"), datetime.date(2026, 3, 4)),
    ("repeat, fixed runs between little choice",
     Options(pattern="1" * 40 + "A" + "1" * 40 + "A" + "1" * 5,
             exclusions="013456789ABCDEFGHIJKLMNOPQRSTUVWZ"), datetime.date(2026, 3, 4)),
    ("repeat, fixed start, then choice", Options(pattern="1" * 30 + "aA@" * 30,
                                                  exclusions="013456789"),
     datetime.date(2026, 3, 4)),
    ("repeat, choice between fixed runs", Options(pattern="a111" * 40, exclusions="013456789"),
     datetime.date(2026, 3, 4)),
    ("repeat, two digits", Options(letters=False, length=2, exclusions="0123456"),
     datetime.date(2026, 3, 4)),
    ("repeat, one digit", Options(letters=False, length=1, exclusions=""),
     datetime.date(2026, 3, 4)),
]

if __name__ == "__main__" and "--strength" in sys.argv:
    for name, options, date in STRENGTH:
        bits = random_bits(options) if date is None else repeat_bits(options, date)
        print(f"{name!r}: {bits:.6f}")
elif __name__ == "__main__":
    for name, date, keyword, options in VECTORS:
        seed = repeat_seed(date, keyword)
        rng = Crt(seed)
        print(f'{name!r}: seed {seed}, password {generate(options, rng)!r}, draws {rng.draws}')
