// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the strength slider's presets.
#include "options.h"

// CMake reads the limits and counts the presets' rows in options.h for the documentation; these
// catch a reading that has drifted from the code.
static_assert(maxLength == ZIMBREL_MAX_LENGTH && maxCount == ZIMBREL_MAX_COUNT
                  && lastPreset == ZIMBREL_LAST_PRESET,
              "src/generator/CMakeLists.txt reads options.h wrongly");

std::optional<QualityPreset> qualityPreset(int value)
{
    // The slider compares as unsigned, so negative values have no row either.
    if (unsigned(value) > unsigned(lastPreset))
        return std::nullopt;
    return qualityPresets[std::size_t(value)];
}

void applyQualityPreset(Options &options, int value)
{
    // A value without a row, such as 9, keeps this reset, while letterCase and length stay as they
    // were.
    options.letters = true;
    options.digits = false;
    options.special = false;
    if (const auto row = qualityPreset(value)) {
        options.letterCase = row->letterCase;
        options.digits = row->digits;
        options.special = row->special;
        options.length = row->length;
    }
}
