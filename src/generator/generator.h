// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: option-driven and pattern-driven password generation.
// With a seeded source every random value is drawn in a fixed order, so a seed and the options
// alone decide a password. With the system's source a password is uniform over the passwords
// its options allow (see generator.cpp).
#pragma once

#include "generator/options.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>

class RandomSource;

// Why a generation was refused before any draw.
enum class Refusal : quint8 { None, NoKind, NoLowerCase, NoUpperCase, NoDigits, NoSpecial };

// The classes a generation draws from: the full classes less every excluded symbol, in the
// full classes' order. Any of them may be empty.
struct EffectiveClasses
{
    QString lowerCase;
    QString upperCase;
    QString numeric;
    QString special;
};
EffectiveClasses effectiveClasses(const Options &options);

// Checks the options without drawing: a kind must be chosen, and every class the
// generation would draw from must keep a symbol after the exclusions.
Refusal checkOptions(const Options &options);

// English source text of a refusal. NoKind's text is shown untranslated; the others are
// translatable in the context "ZimbrelPass". Empty for Refusal::None.
const char *refusalText(Refusal refusal);
// The text to show: NoKind's as it stands, the others through the installed translators.
QString refusalMessage(Refusal refusal);

// Repeat-mode seed: month + day + year + the sum of the keyword's UTF-16 code units.
quint32 repeatSeed(QDate date, const QString &keyword);

// The entry for one password: check, then generate. Empty password on refusal.
struct GenerationResult
{
    QString password;
    Refusal refusal = Refusal::None;
};
GenerationResult generatePassword(const Options &options, RandomSource &random);

// The same entry for a run of passwords: checks once, then for i = 0 .. count - 1 calls
// start(i), if given (a seeded source is seeded there), makes password i and hands it to take,
// which returns false to stop. The password's buffer is reused: take must copy what it keeps,
// and a run in Random mode allocates nothing per password.
using PasswordSink = std::function<bool(const QString &password)>;
using PasswordStart = std::function<void(quint32 index)>;
Refusal generatePassword(const Options &options, RandomSource &random, quint32 count,
                         const PasswordSink &take, const PasswordStart &start = {});

// Many passwords with the same options: the check and the effective classes are done once.
class PasswordGenerator
{
public:
    // The options must have passed checkOptions().
    PasswordGenerator(const Options &options, RandomSource &random);

    // One password: by pattern when one is set, else by options.
    QString generate();
    // The same into password, whose buffer is kept where it can be.
    void generate(QString &password);
    const EffectiveClasses &classes() const { return m_classes; }

private:
    friend class GeneratorSteps; // the unit tests' view of the single steps

    QString buildSymbolPool();
    QString genPassByOptions();
    void makeByOptions(QString &password);
    QString ensureSymbolKinds(QString password, int lowerCount, int upperCount, int digitCount,
                              int specialCount);
    QString strongestClass(int lowerCount, int upperCount, int digitCount, int specialCount) const;
    QString genPassByPattern();
    void makeByPattern(QString &password);
    const QString &effectiveClass(int kind) const;

    Options m_options;
    RandomSource &m_random;
    const bool m_seeded;
    EffectiveClasses m_classes;
    // Every kind that is to be in an option-driven password, and how many there are.
    std::array<bool, 4> m_chosen{};
    int m_chosenCount = 0;
    // The chosen effective classes one after the other, unshuffled.
    QString m_symbols;
};
