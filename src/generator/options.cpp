// Zimbrel Passwords: the strength slider's presets.
#include "options.h"

#include <array>

namespace {
// The slider value is the row index, so the order of the rows matters. Row 4 is the same as the
// defaults in Options.
constexpr std::array<QualityPreset, maxQuality + 1> presets{{
    {LetterCase::Lower, false, false, 6},
    {LetterCase::Lower, false, false, 8},
    {LetterCase::Both, false, false, 8},
    {LetterCase::Lower, true, false, 8},
    {LetterCase::Both, true, false, 8},
    {LetterCase::Both, true, false, 10},
    {LetterCase::Both, true, true, 10},
    {LetterCase::Both, true, true, 12},
    {LetterCase::Both, true, true, 14},
}};
} // namespace

// As unsigned, -1 becomes 4294967295, so one comparison rejects both ends.
std::optional<QualityPreset> qualityPreset(int value)
{
    // The slider compares as unsigned, so negative values have no row either.
    if (unsigned(value) > unsigned(maxQuality))
        return std::nullopt;
    return presets[std::size_t(value)];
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
