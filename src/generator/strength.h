// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: how strong a setting is, as the Shannon entropy of one password in bits.
// A pure function of the settings: nothing is drawn from any random source.
#pragma once

#include "generator/options.h"

#include <QDate>

// Random mode. By options: log2 of the number of passwords of the length that hold every
// chosen kind (or of all of them, below the number of kinds), each equally likely. By
// pattern: the sum of log2 of each position's class size. The options must have passed
// checkOptions().
double randomModeBits(const Options &options);

// Repeat mode, for someone who knows the date and the settings but not the keyword, taking
// every keyword of at most repeatKeywordLength printable ASCII characters as possible and
// every seed they reach as equally likely. The keyword sums are 0 and 32 to 2,520, so this
// is at most log2(2,490), about 11.3 bits, and less where seeds share a password. It depends
// on the date only through month + day + year. The options must have passed checkOptions().
double repeatModeBits(const Options &options, QDate date);

inline constexpr int repeatKeywordLength = 20;
