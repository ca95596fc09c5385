/*
 * Checks the sound name table as a whole: its size, the number of names per group, and the link
 * between each constant's name and its value. A few constants are also compared by exact spelling.
 */
#include "kit/Soundbank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

using Quokka::Audio::QuokkaSFX::Soundbank;

namespace {

TEST(Soundbank, HoldsItsHundredAndTwentyFiveNamesInFifteenGroups) {
    ASSERT_EQ(Soundbank::All.size(), 125u);
    std::map<std::string, int> perGroup;
    for (const auto& e : Soundbank::All) {
        SCOPED_TRACE(std::string(e.value));
        ++perGroup[std::string(e.group)];
        std::string upper(e.value);
        // The constant has to be the value in upper case. The unsigned char parameter matters
        // because toupper is undefined for negative values.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        EXPECT_EQ(e.constant, upper);
        EXPECT_EQ(e.value.substr(0, 4), "SFX_");
    }
    // The counts add up to 125, so a name moved between groups fails here although the total still
    // fits.
    const std::map<std::string, int> expected{
        {"SFX", 28},     {"UI", 30},     {"Voices", 12}, {"Realistics", 10}, {"Impacts", 4},
        {"Elements", 3}, {"Weapons", 1}, {"Loops", 1},   {"Items", 5},       {"Cartoons", 16},
        {"bit", 2},      {"Alarms", 2},  {"Loose", 4},   {"Money", 1},       {"Win", 6}};
    EXPECT_EQ(perGroup, expected);
    EXPECT_STREQ(Soundbank::SFX::SFX_COINS, "SFX_Coins");
    EXPECT_STREQ(Soundbank::UI::SFX_ITEMPRUCHASES, "SFX_ItemPruchases");
    EXPECT_STREQ(Soundbank::Win::SFX_WIN_6, "SFX_Win_6");
    EXPECT_STREQ(Soundbank::bit::SFX_8BIT_2, "SFX_8Bit_2");
}

} // namespace
