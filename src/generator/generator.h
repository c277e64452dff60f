// Zimbrel Passwords: option-driven and pattern-driven password generation.
// With a seeded source every random value is drawn in a fixed order, so a seed and the options
// alone decide a password; with the system's source only the draws that decide it are made.
#pragma once

#include "generator/options.h"

#include <QDate>
#include <QString>

#include <array>

class RandomSource;

// Why a generation was refused before any draw.
enum class Refusal : quint8 { None, NoKind, NoLowerCase, NoUpperCase, NoDigits, NoSpecial };

// Checks the options without drawing: a kind must be chosen, and every class the
// generation would draw from must keep a symbol after the exclusions.
Refusal checkOptions(const Options &options);

// English source text of a refusal. NoKind's text is shown untranslated; the others are
// translatable in the context "ZimbrelPass". Empty for Refusal::None.
const char *refusalText(Refusal refusal);
// The text to show: NoKind's as it stands, the others through the installed translators.
QString refusalMessage(Refusal refusal);

QString removeSymbols(QString symbols, const QString &exclusions);
QString shuffleSymbols(QString symbols, RandomSource &random);
QString pickSymbols(const QString &symbols, int count, RandomSource &random);
QString placeSymbol(QString password, const QString &symbol, const QString &strongest,
                    RandomSource &random);

// Sum of the UTF-16 code units, zero-extended, in 32-bit arithmetic.
quint32 keywordSum(const QString &text);
// Repeat-mode seed: month + day + year + keywordSum(keyword).
quint32 repeatSeed(QDate date, const QString &keyword);

class PasswordGenerator
{
public:
    // The options are read once; the effective classes are computed here.
    PasswordGenerator(const Options &options, RandomSource &random);

    // One password; the options must have passed checkOptions(). By pattern when one is set,
    // else by options.
    QString generate();

    // The effective classes: the full classes less the excluded symbols.
    QString strLowerCase;
    QString strUpperCase;
    QString strNumeric;
    QString strSpecial;

private:
    friend class GeneratorSteps; // the unit tests' view of the single steps

    void applyExclusions();
    QString buildSymbolPool();
    QString genPassByOptions();
    QString ensureSymbolKinds(QString password, int lowerCount, int upperCount, int digitCount,
                              int specialCount);
    QString strongestClass(int lowerCount, int upperCount, int digitCount, int specialCount) const;
    QString genPassByPattern();
    // In Random mode: every chosen kind, wherever the length allows it.
    QString completeKinds(QString password);
    const QString &effectiveClass(int kind) const;

    Options m_options;
    RandomSource &m_random;
    const bool m_seeded;
    // Every kind that is to be in an option-driven password, and how many there are.
    std::array<bool, 4> m_chosen{};
    int m_chosenCount = 0;
    // The chosen effective classes one after the other, unshuffled.
    QString m_symbols;
};

// The whole entry for one password: check, then generate. Empty password on refusal.
struct GenerationResult
{
    QString password;
    Refusal refusal = Refusal::None;
};
GenerationResult generatePassword(const Options &options, RandomSource &random);
