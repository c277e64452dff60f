// Zimbrel Passwords: the generator's inputs, filled by the dialog or the command line.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

enum class LetterCase : quint8 { Both, Lower, Upper };

// Left out unless the user says otherwise: symbols easily mistaken for one another.
inline constexpr QStringView defaultExclusions = u"0O1l|qg";

// Defaults are the dialog's starting state: strength preset 4 and the default exclusions.
struct Options
{
    bool letters = true;
    LetterCase letterCase = LetterCase::Both;
    bool digits = true;
    bool special = false;
    int length = 8; // 1 to 999
    QString pattern;
    QString exclusions = defaultExclusions.toString();

    friend bool operator==(const Options &, const Options &) = default;
};

// One row of the strength slider's table.
struct QualityPreset
{
    LetterCase letterCase;
    bool digits;
    bool special;
    int length;
};

constexpr int maxQuality = 8;

// The row for a slider value 0..8; nothing for any other value.
std::optional<QualityPreset> qualityPreset(int value);

// What the slider does to the options: letters on, digits and special off, then the row (if any).
void applyQualityPreset(Options &options, int value);
