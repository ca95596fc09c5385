/*
 * Tests random drawing of names and flags from pools, then the built-in pools themselves. Single
 * draws from a pool without a match give an empty name or a null flag, while draws of several
 * avoid repeats until the pool is used up and then log once. Since results are random, the checks
 * compare sets of results or repeat a draw many times. The built-in flags are also shrunk to the
 * size shown on screen and compared pair by pair, so that no two look alike there.
 */
#include "host/testing/World.h"
#include "kit/DefaultPseudonyms.h"
#include "kit/FlagPainter.h"
#include "kit/RandomizeFlag.h"
#include "kit/RandomizePseudo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Quokka::Pattern::Random;
using SpritePtr = std::shared_ptr<host::Sprite>;

namespace {

// The middle of the message is the pool's name, which is why the pools in these tests are called
// "Bots".
const std::string NotEnough = "Not enough element in Bots to have no duplicate";

TEST(PseudoPool, BoundsAreExclusiveAndUnmetRequestsWarn) {
    host::testing::World w;
    PseudoPool singles("Bots", {"a", "b", "c"});
    // The default bounds are 1 and -1, where -1 means no upper limit. A length has to be greater
    // than the minimum, so one-letter names never qualify.
    EXPECT_EQ(RandomizePseudo::GetRandomPseudo(&singles), "");
    EXPECT_TRUE(
        w.Logs().Has(host::LogLevel::Warning, "No string selection found with min:1 max:-1 return empty"));

    PseudoPool pool("Bots", {"Ab", "Abc", "Abcd", "Abcde", "Abcdef"});
    // Bounds in the wrong order get a message of their own. Equal bounds, as in 3 and 3 below,
    // pass that check but leave no length between them, so they end in the other warning.
    EXPECT_EQ(pool.GetRandomString(5, 3), "");
    EXPECT_TRUE(
        w.Logs().Has(host::LogLevel::Warning, "Error string size asked with min:5 max:3 return empty"));
    w.Logs().Clear();
    EXPECT_EQ(pool.GetRandomString(3, 3), "");
    EXPECT_FALSE(w.Logs().Contains("Error string size"));
    EXPECT_TRUE(
        w.Logs().Has(host::LogLevel::Warning, "No string selection found with min:3 max:3 return empty"));

    std::set<std::string> seen;
    // Lengths strictly between 3 and 6 are 4 and 5. A hundred draws make it very unlikely that one
    // of the two names is missed.
    for (int i = 0; i < 100; ++i)
        seen.insert(pool.GetRandomString(3, 6));
    EXPECT_EQ(seen, (std::set<std::string>{"Abcd", "Abcde"}));
    // The ë takes two bytes in UTF-8 but is one UTF-16 unit, so the length is 3 and not 4.
    EXPECT_EQ(PseudoPool::Utf16Length("Zoë"), 3);
    EXPECT_EQ(PseudoPool::Utf16Length("A\xF0\x9F\x8E\xAE"), 3) << "a character beyond 16 bits counts twice";

    // The cast selects the overload for a single pool; a bare nullptr would fit the overload for a
    // list of pools just as well.
    EXPECT_EQ(RandomizePseudo::GetRandomPseudo(static_cast<const PseudoPool*>(nullptr)), "");
    std::vector<const PseudoPool*> lists{&singles, &pool};
    std::vector<const PseudoPool*> empty;
    EXPECT_EQ(RandomizePseudo::GetRandomPseudo(&empty), "");
    w.Logs().Clear();
    std::set<std::string> fromLists;
    // A pool is chosen first and the length applied afterwards: with a minimum of 4, the
    // single-letter pool yields an empty string, and the other one "Abcde" or "Abcdef".
    for (int i = 0; i < 50; ++i)
        fromLists.insert(RandomizePseudo::GetRandomPseudo(&lists, 4, -1));
    EXPECT_TRUE(fromLists.count("")) << "the single-letter pool was chosen sometimes";
    EXPECT_TRUE(fromLists.count("Abcde"));
    EXPECT_EQ(pool.Strings().size(), 5u) << "drawing never changes the pool";
}

TEST(RandomizePseudo, ManyNamesAreDistinctWhileThePoolLasts) {
    host::testing::World w;
    PseudoPool three("Bots", {"Ann", "Bob", "Cy"});
    // Five names from three must repeat, yet all five are delivered. The message comes once, at
    // Info level, although two draws lie beyond the pool.
    std::vector<std::string> names = RandomizePseudo::GetRandomPseudos(&three, 5, false, 1, -1);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(w.Logs().Count(NotEnough), 1);
    EXPECT_EQ(w.Logs().Messages()[0].level, host::LogLevel::Info);
    EXPECT_LT(std::set<std::string>(names.begin(), names.end()).size(), 5u);

    w.Logs().Clear();
    PseudoPool eight("Bots", {"A1", "B2", "C3", "D4", "E5", "F6", "G7", "H"});
    // No length lies strictly between 3 and 4, so five distinct names with no warning show that
    // the bounds are ignored here.
    names = RandomizePseudo::GetRandomPseudos(&eight, 5, false, 3, 4); // bounds take no part
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 5u);
    EXPECT_TRUE(w.Logs().Messages().empty());

    EXPECT_TRUE(RandomizePseudo::GetRandomPseudos(&eight, 0).empty());
    EXPECT_TRUE(RandomizePseudo::GetRandomPseudos(nullptr, 3).empty());
}

// Makes a new sprite for each entry; the tests tell flags apart by pointer, not by picture.
std::vector<SpritePtr> SomeFlags(int n) {
    std::vector<SpritePtr> out;
    for (int i = 0; i < n; ++i)
        out.push_back(host::Sprite::Create(host::Texture2D::Create(2, 2)));
    return out;
}

TEST(RandomizeFlag, APoolIsUsedUpBeforeAnyFlagRepeats) {
    host::testing::World w;
    FlagPool three("Bots", SomeFlags(3));
    auto drawn = RandomizeFlag::GetRandomFlagSprites(&three, 5, false);
    ASSERT_EQ(drawn.size(), 5u);
    // The first three draws empty the pool. It then starts afresh, so draws four and five repeat
    // earlier flags but still differ from each other.
    EXPECT_EQ(std::set<SpritePtr>(drawn.begin(), drawn.begin() + 3).size(), 3u);
    EXPECT_NE(drawn[3], drawn[4]);
    EXPECT_EQ(w.Logs().Count(NotEnough), 1);

    w.Logs().Clear();
    FlagPool five("Bots", SomeFlags(5));
    drawn = RandomizeFlag::GetRandomFlagSprites(&five, 5, false);
    EXPECT_EQ(std::set<SpritePtr>(drawn.begin(), drawn.end()).size(), 5u);
    EXPECT_EQ(w.Logs().Count(NotEnough), 1) << "logged after the fifth draw, although nothing repeated";

    w.Logs().Clear();
    FlagPool one("Bots", SomeFlags(1));
    // With duplicates allowed, nothing is used up: the single flag comes back three times and no
    // message is logged.
    drawn = RandomizeFlag::GetRandomFlagSprites(&one, 3, true);
    EXPECT_EQ(drawn, std::vector<SpritePtr>(3, one.flags[0]));
    EXPECT_TRUE(w.Logs().Messages().empty());
    EXPECT_EQ(one.flags.size(), 1u);

    FlagPool empty("Empty", {});
    EXPECT_EQ(RandomizeFlag::GetRandomFlagSprite(&empty), nullptr);
    EXPECT_EQ(RandomizeFlag::GetRandomFlagSprite(nullptr), nullptr);
    EXPECT_TRUE(RandomizeFlag::GetRandomFlagSprites(&empty, 3).empty());
    EXPECT_NE(RandomizeFlag::GetRandomFlagSprite(&five), nullptr);
}

TEST(DefaultPseudonyms, TwoHundredGamerTagsOfTwoToFifteenCharacters) {
    const auto& names = DefaultPseudonyms::Names();
    EXPECT_GE(names.size(), 200u);
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        // Two is the shortest length that passes the default exclusive minimum of 1, so every
        // built-in name can be drawn by the single-name call.
        EXPECT_GE(PseudoPool::Utf16Length(n), 2);
        EXPECT_LE(PseudoPool::Utf16Length(n), 15);
    }
    host::testing::World w;
    PseudoPool pool = DefaultPseudonyms::MakePool();
    EXPECT_EQ(RandomizePseudo::GetRandomPseudos(&pool, 5).size(), 5u);
    EXPECT_TRUE(w.Logs().Messages().empty());
}

// The flag as the interface shows it small: a 32 x 20 box-filtered copy.
std::vector<host::Color32> Small(const host::Texture2D& t) {
    // The result holds 640 pixels row by row, each the average of one block of the texture. The
    // texture must be at least 32 x 20: a smaller one would give an empty block and a division by
    // zero.
    std::vector<host::Color32> out;
    const int fx = t.Width() / 32, fy = t.Height() / 20;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < fy; ++dy)
                for (int dx = 0; dx < fx; ++dx) {
                    host::Color32 c = t.GetPixel(x * fx + dx, y * fy + dy);
                    r += c.r, g += c.g, b += c.b;
                }
            const int n = fx * fy;
            out.push_back(
                {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 255});
        }
    return out;
}

TEST(FlagPainter, ThirtyDistinctFlagsThatStillReadAtThirtyTwoByTwenty) {
    const auto& flags = FlagPainter::Flags();
    ASSERT_GE(flags.size(), 30u);
    std::vector<std::vector<host::Color32>> small;
    for (const SpritePtr& f : flags) {
        SCOPED_TRACE(f->name);
        // Stops the test on a wrong shape, because Small uses whole-number block sizes and would
        // otherwise leave out part of the picture.
        ASSERT_EQ(f->texture->Width() * 20, f->texture->Height() * 32) << "a 3:2 flag scales to 32 x 20";
        small.push_back(Small(*f->texture));
        // At least two flat colours, each covering a real share of the flag.
        std::map<uint32_t, int> counts;
        // Packs red, green and blue into one number to serve as the map key; alpha is the same for
        // every pixel.
        for (host::Color32 c : small.back())
            ++counts[(c.r << 16) | (c.g << 8) | c.b];
        int large = 0;
        // A colour counts as large from 64 of the 640 pixels. Blended pixels along edges spread
        // over many values and rarely get there.
        for (const auto& [colour, n] : counts)
            large += n >= 640 / 10;
        EXPECT_GE(large, 2);
    }
    // Starting at i + 1 compares each pair once and never a flag with itself.
    for (size_t i = 0; i < small.size(); ++i)
        for (size_t j = i + 1; j < small.size(); ++j) {
            double diff = 0;
            for (size_t p = 0; p < small[i].size(); ++p)
                diff += std::abs(small[i][p].r - small[j][p].r) + std::abs(small[i][p].g - small[j][p].g) +
                        std::abs(small[i][p].b - small[j][p].b);
            // The sum of the three channel differences, averaged over the pixels, must exceed 20
            // out of a possible 765.
            EXPECT_GT(diff / small[i].size(), 20.0) << flags[i]->name << " looks like " << flags[j]->name;
        }
}

} // namespace
