// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the generator's inputs, filled by the dialog or the command line.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

enum class LetterCase : quint8 { Both, Lower, Upper };

// Left out unless the user says otherwise: symbols easily mistaken for one another.
inline constexpr QStringView defaultExclusions = u"0O1l|qg";

// The options' limits, stated only here: the forms, the command line's help and checks, the
// manual pages and the metainfo take them from these lines (CMake reads them).
constexpr int maxLength = 999; // symbols of an option-driven password
constexpr int maxCount = 9999; // passwords of one batch in the dialog

// Defaults are the dialog's starting state: strength preset 4 and the default exclusions.
struct Options
{
    bool letters = true;
    LetterCase letterCase = LetterCase::Both;
    bool digits = true;
    bool special = false;
    int length = 8; // 1 to maxLength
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

// The strength slider's presets, weakest first, one row a line: adding a row here is all a new
// preset takes; the slider, --quality and the documentation follow its length.
inline constexpr std::array qualityPresets{
    QualityPreset{LetterCase::Lower, false, false, 6},
    QualityPreset{LetterCase::Lower, false, false, 8},
    QualityPreset{LetterCase::Both, false, false, 8},
    QualityPreset{LetterCase::Lower, true, false, 8},
    QualityPreset{LetterCase::Both, true, false, 8},
    QualityPreset{LetterCase::Both, true, false, 10},
    QualityPreset{LetterCase::Both, true, true, 10},
    QualityPreset{LetterCase::Both, true, true, 12},
    QualityPreset{LetterCase::Both, true, true, 14},
};
constexpr int lastPreset = int(qualityPresets.size()) - 1;

// The row for a slider value 0..lastPreset; nothing for any other value.
std::optional<QualityPreset> qualityPreset(int value);

// What the slider does to the options: letters on, digits and special off, then the row (if any).
void applyQualityPreset(Options &options, int value);
