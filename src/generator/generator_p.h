// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the generator's single steps. Not its interface: only the generator itself,
// its tests and its benchmarks use them.
#pragma once

#include <QString>

class RandomSource;

QString removeSymbols(QString symbols, const QString &exclusions);
QString shuffleSymbols(QString symbols, RandomSource &random);
QString pickSymbols(const QString &symbols, int count, RandomSource &random);
QString placeSymbol(QString password, const QString &symbol, const QString &strongest,
                    RandomSource &random);

// Sum of the UTF-16 code units, zero-extended, in 32-bit arithmetic.
quint32 keywordSum(const QString &text);
