// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the generator's single steps and rules. Not its interface: only the core
// itself, its tests and its benchmarks use them.
#pragma once

#include <QString>

#include <array>

class RandomSource;
struct EffectiveClasses;
struct Options;

// The rules the generator and the strength figures share; in a namespace of their own, so that
// tests can keep independent copies under the same names.
namespace GeneratorRules {
// The kinds of symbol, in the order of the classes.
enum Kind : int { LowerKind, UpperKind, DigitKind, SpecialKind, KindCount };

// The kind a pattern character asks for, by its exact value.
Kind patternKind(QChar c);
// The kinds option-driven generation draws from and puts in; lower and upper case count as
// two kinds only when both cases are chosen.
std::array<bool, KindCount> chosenKinds(const Options &options);
const QString &classOf(const EffectiveClasses &classes, int kind);
} // namespace GeneratorRules

QString removeSymbols(QString symbols, const QString &exclusions);
QString shuffleSymbols(QString symbols, RandomSource &random);
QString pickSymbols(const QString &symbols, int count, RandomSource &random);
QString placeSymbol(QString password, const QString &symbol, const QString &strongest,
                    RandomSource &random);

// Sum of the UTF-16 code units, zero-extended, in 32-bit arithmetic.
quint32 keywordSum(const QString &text);
