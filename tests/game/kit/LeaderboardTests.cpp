/*
 * Tests the leaderboard from its rank arithmetic up to the whole animated board. The first tests
 * run the rank logic alone on records made by hand. The others build a board through the factory,
 * store a starting rank in the preferences, show the board with an old and a new score, and step a
 * test world while they watch rows, sounds, haptics and the completion callback. Rank and name
 * pass from one show to the next through the preferences, so the stored rank has to be set before
 * Show.
 */
#include "kit/Leaderboard.h"
#include "kit/LeaderboardAudio.h"
#include "kit/LeaderboardFactory.h"
#include "kit/LeaderboardLayout.h"
#include "kit/LeaderboardPlayerSlot.h"
#include "kit/LeaderboardRankLogic.h"

#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/core/Time.h"
#include "host/core/Trace.h"
#include "host/platform/Preferences.h"
#include "host/testing/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "kit/DefaultPseudonyms.h"
#include "kit/FlagPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quokka::Meta;
using host::Preferences;

namespace {

const char* RankKey = LeaderboardConst::playerRankLeaderboardKey;
const char* NameKey = LeaderboardConst::playerNameLeaderboardKey;

TEST(LeaderboardRankLogic, RanksFromScores) {
    host::testing::World w;
    struct Case {
        const char* name;
        int stored; // -1: nothing stored
        int previousScore, newScore;
        int step, newRank;
    };
    // A higher score subtracts the step from the stored rank and a lower one adds it, within 1 to
    // 10000: 600 - 487 = 113 and 600 + 487 = 1087. Near an end the step shrinks to what is left,
    // so 100 climbs 99 and 9900 falls 100. A stored 20000 first becomes 10000 and then climbs to
    // 9513.
    const Case cases[] = {
        {"a climb clamped to 487", 600, 0, 3, 487, 113},
        {"the climb stops at rank 1", 100, 0, 3, 99, 1},
        {"rank 1 stays", 1, 0, 3, 0, 1},
        {"a stored 0 counts as rank 1", 0, 0, 3, 0, 1},
        {"the start rank applies when nothing is stored", -1, 0, 3, 487, 4513},
        {"a stored rank past the board is clamped in, and climbs", 20000, 0, 3, 487, 9513},
        {"the last rank climbs", 10000, 3, 6, 487, 9513},
        {"equal scores move nothing", 600, 3, 3, 0, 600},
        {"a smaller score falls", 600, 3, 0, 487, 1087},
        {"the fall stops at the last rank", 9900, 3, 0, 100, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves a rank at its end, which would otherwise reach the case that needs
        // nothing stored.
        Preferences::DeleteAll();
        if (c.stored >= 0) Preferences::SetInt(RankKey, c.stored);
        LeaderboardRankData data;
        // Matters only to the case with nothing stored: 5000 - 487 = 4513.
        data.playerStartRank = 5000;
        LeaderboardRankLogic logic(&data);
        logic.Initialize(c.previousScore, c.newScore);
        EXPECT_EQ(logic.RankStep, c.step);
        EXPECT_EQ(logic.NewRank, c.newRank);
        logic.SaveNewRank();
        EXPECT_EQ(Preferences::GetInt(RankKey), c.newRank);
    }

    // A curve that gives a negative count, unclamped: nothing is climbed.
    LeaderboardRankData negative;
    // The flat curve yields -50 for this score. Taken as a climb it would push rank 600 down to
    // 650, so the step is held at 0.
    negative.allowRankClamp = false;
    negative.rankCurve = Quokka::Utils::AnimationCurve::Linear(0, -50, 10, -50);
    Preferences::SetInt(RankKey, 600);
    LeaderboardRankLogic logic(&negative);
    logic.Initialize(0, 3);
    EXPECT_EQ(logic.RankStep, 0);
    EXPECT_EQ(logic.NewRank, 600);
}

// A range {10, 20} covers ranks 11 to 20, and the medal's {0, 1} covers rank 1 alone. Adjoining
// ranges can therefore share a bound without overlapping. A rank in no range gets a fully
// transparent colour or a null medal, and the player's row takes its own colour from the same
// range.
TEST(LeaderboardRankLogic, ColourAndMedalRangesLeaveOutTheirLowerEnd) {
    LeaderboardRankData data;
    LeaderboardRankColorData colours;
    colours.rankRanges = {{10, 20}};
    colours.backgroundColor = {1, 0, 0, 1};
    colours.playerBackgroundColor = {0, 0, 1, 1};
    data.colorData = {colours};
    auto gold = std::make_shared<host::Sprite>();
    data.medalData = {{{{0, 1}}, gold}};
    LeaderboardRankLogic logic(&data);
    EXPECT_EQ(logic.GetBackgroundColorsByRank(10, false).backgroundColor, host::Color(0, 0, 0, 0));
    EXPECT_EQ(logic.GetBackgroundColorsByRank(11, false).backgroundColor, host::Color(1, 0, 0, 1));
    EXPECT_EQ(logic.GetBackgroundColorsByRank(20, true).backgroundColor, host::Color(0, 0, 1, 1));
    EXPECT_EQ(logic.GetBackgroundColorsByRank(21, false).backgroundColor, host::Color(0, 0, 0, 0));
    EXPECT_EQ(logic.GetMedalByRank(1), gold);
    EXPECT_EQ(logic.GetMedalByRank(0), nullptr);
    EXPECT_EQ(logic.GetMedalByRank(2), nullptr);
}

// A board as the game builds it, with its events recorded from the trace.
struct Board {
    // Builds the board under a fresh canvas, with name and flag pools and a start rank of 5000.
    // The start rank counts only when a test stores no rank.
    explicit Board(host::testing::World& world, float frameTime = 1.0f / 60.0f, bool allowSkip = true)
        : w(world) {
        (void)frameTime;
        host::Canvas& canvas = host::UiFactory::CreateCanvas(w.GetScene());
        host::GameObject& templates = w.Create("Templates");
        templates.SetActive(false);
        LeaderboardFactory::Records r;
        r.config.allowAnimationSkip = allowSkip;
        r.rows.pseudoPool =
            std::make_shared<Quokka::Pattern::Random::PseudoPool>(DefaultPseudonyms::MakePool());
        r.rows.flagPool = std::make_shared<Quokka::Pattern::Random::FlagPool>(FlagPainter::MakePool());
        r.ranks.playerStartRank = 5000;
        board = &LeaderboardFactory::Create(canvas.GetTransform(), templates.GetTransform(), std::move(r));
        // The listener holds this, so a Board must stay where it was built, and its destructor
        // takes the listener off. Light haptics are only counted, while leaderboard events are
        // kept whole so that their ranks can be checked.
        listener = host::Trace::AddListener([this](std::string_view line) {
            const std::string s(line);
            if (s.find("\"LightImpact\"") != std::string::npos) ++light;
            if (s.find("\"leaderboard\"") != std::string::npos) boardEvents.push_back(s);
        });
    }
    ~Board() { host::Trace::RemoveListener(listener); }

    LeaderboardLayout& Layout() const { return *board->_layout.Get(); }
    LeaderboardPlayerSlot& Player() const { return *Layout().PlayerSlot(); }
    // The callback adds to completed, which lets tests tell a board that closed once from one that
    // never closed or closed twice.
    void Show(int from, int to) {
        board->Show(from, to, [this] { ++completed; });
    }
    bool Animating() const { return Layout().IsAnimating(); }

    host::testing::World& w;
    Leaderboard* board = nullptr;
    int completed = 0;
    int light = 0;
    int listener = 0;
    std::vector<std::string> boardEvents;
};

std::string RankText(const LeaderboardPlayerSlot& s) {
    return s._rankText.Get()->GetText();
}

// The parameter is the frame time in seconds.
class LeaderboardClimb : public ::testing::TestWithParam<float> {};

TEST_P(LeaderboardClimb, ClimbsOnScheduleAndEndsOnContinue) {
    host::testing::World w({.frameTime = GetParam()});
    Board b(w);
    Preferences::SetInt(RankKey, 600);
    b.Show(0, 3);
    EXPECT_FALSE(b.board->IsVisible()); // the board comes up after the caller's frame
    w.Step();
    ASSERT_TRUE(b.board->IsVisible());
    EXPECT_TRUE(b.Animating());
    EXPECT_EQ(RankText(b.Player()), "#600");
    EXPECT_EQ(b.Layout().RankLogic().RankStep, 487);
    // A light haptic comes every 49 steps of the 487, so the climb gives ten; an eleventh, at step
    // 490, would lie past its end.
    EXPECT_EQ(b.board->RankVibrationThreshold(), 49);
    EXPECT_EQ(b.Player()._scoreText.Get()->GetText(), "0");

    const double start = host::Time::RealtimeAsDouble();
    // The two checks, at 0.9 s and 1.1 s, bracket the moment the continue control appears.
    w.RunFor(0.9f);
    EXPECT_FALSE(b.board->IsInteractionCanvasVisible());
    w.RunFor(0.2f);
    EXPECT_TRUE(b.board->IsInteractionCanvasVisible()) << "the continue control after delaySkipBtn";

    // Scale up 0.2 s, the roll 4 s, 0.3 s, the player's place, scale down 0.4 s, 0.3 s: the new rank.
    ASSERT_TRUE(w.RunUntil([&] { return RankText(b.Player()) == "#113"; }, 8));
    const double ended = host::Time::RealtimeAsDouble() - start;
    // The phases add up to 0.2 + 4 + 0.3 + 0.4 + 0.3 = 5.2 s. The upper bound allows four more
    // frames, since phases can end only on a frame: about 5.27 s at 60 frames a second and 5.33 s
    // at 30.
    EXPECT_GT(ended, 5.1);
    EXPECT_LT(ended, 5.2 + 4 * GetParam());
    EXPECT_EQ(b.Player()._scoreText.Get()->GetText(), "3");
    // 487 steps in 4 s average about 8 ms, less than a frame at either rate, so some steps must be
    // jumped. The later, slower ones still have to be animated, and both counters must therefore
    // move.
    EXPECT_GT(b.Layout().JumpedSteps(), 0) << "early steps are shorter than a frame";
    EXPECT_GT(b.Layout().AnimatedSteps(), 0);
    EXPECT_EQ(b.light, 10); // steps 0, 49, ..., 441

    // The rows around the player show the ranks next to the new one; the window has one row above
    // and one below that the mask hides.
    const std::vector<LeaderboardPlayerSlot*> rows = b.Layout().Slots();
    // Slots holds the eight other rows without the player's, which takes the ninth place.
    ASSERT_EQ(rows.size(), 8u);
    const std::vector<std::string> want = {"#108", "#109", "#110", "#111", "#112", "#114", "#115", "#116"};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RankText(*rows[i]), want[i]);
        // The player sits at position 5, so rows after it are one further down than their index:
        // #114 has index 5 and position 6.
        EXPECT_EQ(b.Layout().PositionOf(*rows[i]), static_cast<int>(i < 5 ? i : i + 1));
    }
    EXPECT_EQ(b.Layout().PositionOf(b.Player()), 5);

    // After the waiting time the board stays for the continue control.
    w.RunFor(3);
    EXPECT_FALSE(b.Animating());
    EXPECT_EQ(Preferences::GetInt(RankKey), 113);
    EXPECT_TRUE(b.board->IsVisible());
    EXPECT_EQ(b.completed, 0);
    b.board->Next();
    EXPECT_FALSE(b.board->IsVisible());
    EXPECT_EQ(b.completed, 1);
    // The board is already closed, so neither another Next nor a Stop may run the completion
    // callback again.
    b.board->Next();
    b.board->Stop();
    EXPECT_EQ(b.completed, 1);
    ASSERT_EQ(b.boardEvents.size(), 1u);
    EXPECT_NE(b.boardEvents[0].find("\"previousRank\":600,\"newRank\":113"), std::string::npos)
        << b.boardEvents[0];
    // Reads the preferences back from storage, so a value that had only been set in memory would
    // not pass.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt(RankKey), 113) << "stored in the file";
}

// The same schedule is run at 60 and at 30 frames a second, to show that the climb follows time
// and not a count of frames.
INSTANTIATE_TEST_SUITE_P(FrameRates, LeaderboardClimb, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f));

TEST(Leaderboard, EarlyNextShowsTheContinueControlAndAStopMidClimbStoresTheRank) {
    host::testing::World w;
    Board b(w);
    Preferences::SetInt(RankKey, 600);
    b.Show(0, 3);
    w.Step(3);
    // While the continue control is still hidden, Next only brings it up and the board stays open.
    // Once it is visible, Next closes the board, even in the middle of the climb.
    b.board->Next();
    EXPECT_TRUE(b.board->IsInteractionCanvasVisible());
    EXPECT_EQ(b.completed, 0);
    w.RunFor(1);
    EXPECT_TRUE(b.Animating());
    b.board->Next();
    EXPECT_EQ(b.completed, 1);
    EXPECT_FALSE(b.Animating());
    // The final rank, 600 - 487 = 113, is stored although the rows never got there.
    EXPECT_EQ(Preferences::GetInt(RankKey), 113);
    // The cancelled climb leaves the rows alone.
    const std::string shown = RankText(b.Player());
    w.RunFor(1);
    EXPECT_EQ(RankText(b.Player()), shown);

    // The next show starts from the stored rank.
    b.Show(3, 6);
    w.Step();
    EXPECT_EQ(RankText(b.Player()), "#113");
    // From 113 a full climb of 487 would pass the top, so it stops at rank 1.
    EXPECT_EQ(b.Layout().RankLogic().NewRank, 1);
}

// Neither case has a climb: rank 1 cannot rise and equal scores move nothing. With skipping
// switched off there is no control to wait for, so the board calls its completion callback by
// itself, between 1.4 s and 1.6 s after its first frame.
TEST(Leaderboard, WithoutAClimbTheBoardStandsStillAndClosesItselfWithoutSkipping) {
    struct Case {
        const char* name;
        int stored, from, to;
    };
    for (const Case c : {Case{"rank 1", 1, 0, 3}, Case{"equal scores", 600, 3, 3}}) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        Board b(w, 1.0f / 60.0f, false);
        Preferences::SetInt(RankKey, c.stored);
        b.Show(c.from, c.to);
        w.Step();
        // Taken once the first frame has brought the board up, so that later texts are compared
        // with what was really shown.
        const std::vector<std::string> before = [&] {
            std::vector<std::string> s;
            for (auto* r : b.Layout().Slots())
                s.push_back(RankText(*r));
            return s;
        }();
        w.RunFor(1.4f);
        EXPECT_EQ(b.completed, 0);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(RankText(*b.Layout().Slots()[i]), before[i]);
        w.RunFor(0.2f);
        EXPECT_EQ(b.completed, 1);
        EXPECT_EQ(Preferences::GetInt(RankKey), c.stored);
        EXPECT_EQ(b.light, 0);
    }
}

TEST(Leaderboard, RowsOutsideTheBoardAreHidden) {
    struct Case {
        const char* name;
        int stored;
        std::vector<int> visibleRanks; // the other rows, top to bottom, after the climb
    };
    // Rank 3 climbs to 1, which leaves ranks 2 to 9 for the other eight rows. At rank 10000 the
    // player stands at position 5 with 9995 to 9999 above, and the three rows below would need
    // ranks past the end.
    const Case cases[] = {
        {"near the top", 3, {2, 3, 4, 5, 6, 7, 8, 9}},
        {"at the last rank, which does not climb", 10000, {9995, 9996, 9997, 9998, 9999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        Board b(w);
        Preferences::SetInt(RankKey, c.stored);
        b.Show(0, 3);
        w.Step();
        // The rows past the last rank must be hidden from the first frame on, not only when the
        // board has settled.
        if (c.stored == 10000) {
            for (auto* r : b.Layout().Slots())
                if (b.Layout().PositionOf(*r) > 5) {
                    EXPECT_FALSE(r->GetGameObject().ActiveSelf()) << RankText(*r);
                }
        }
        ASSERT_TRUE(w.RunUntil([&] { return !b.Animating(); }, 10));
        std::vector<int> visible;
        for (auto* r : b.Layout().Slots()) {
            // Checks each row against its own rank, so a hidden row with a valid rank fails as
            // well as a visible one without.
            EXPECT_EQ(r->GetGameObject().ActiveSelf(), LeaderboardConst::InRange(r->Rank())) << RankText(*r);
            if (r->GetGameObject().ActiveSelf()) visible.push_back(r->Rank());
        }
        EXPECT_EQ(visible, c.visibleRanks);
    }
}

// The roll sound, its haptic and the climb come for a stored rank of 2 to 9999 only; the end sound
// plays over the roll; the row list sits k rows down: 2 with the player's row on top, else 1 while
// shown, and 1 or 0 once stopped.
TEST(Leaderboard, OnlyRanksInsideTheFieldRollAndClimb) {
    struct Case {
        const char* name;
        int stored;
        bool climbs;
        int shownRows, stoppedRows; // k while shown and once stopped
    };
    // The cases sit on both sides of each limit: 1 and 10000 stay still, while their neighbours 2
    // and 9999 climb.
    const Case cases[] = {
        {"rank 1", 1, false, 2, 0},
        {"rank 2", 2, true, 2, 0},
        {"rank 9999", 9999, true, 1, 1},
        {"rank 10000", 10000, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        Board b(w);
        // A roll long enough to outlast the climb.
        b.board->_config.rollSFX =
            host::AudioClip::Create("Roll", std::vector<float>(44100 * 20, 0.1f), 1, 44100);
        int medium = 0;
        const int listener = host::Trace::AddListener([&](std::string_view line) {
            if (line.find("\"MediumImpact\"") != std::string_view::npos) ++medium;
        });
        Preferences::SetInt(RankKey, c.stored);
        b.Show(0, 3);
        w.Step();
        host::AudioSource& source = *b.board->GetComponent<LeaderboardAudio>()->_source.Get();
        EXPECT_EQ(source.IsPlaying(), c.climbs) << "the roll";
        EXPECT_EQ(medium, c.climbs ? 1 : 0);
        // One row's pitch is its height plus the spacing. Down is negative, so a list k rows down
        // has its y at -k times this step.
        const float step = LeaderboardFactory::RowHeight + b.Layout()._leaderboardData.spacing;
        const host::RectTransform& rows = *b.Layout()._slotParent.Get();
        EXPECT_FLOAT_EQ(rows.AnchoredPosition().y, -step * static_cast<float>(c.shownRows));
        ASSERT_TRUE(w.RunUntil([&] { return !b.Animating(); }, 12));
        host::Trace::RemoveListener(listener);
        // For stored rank 10000 the logic still yields 10000 - 487 = 9513, and that is what gets
        // stored. The row goes on showing #10000, because a rank outside the field is not
        // animated. For rank 1 both numbers are 1.
        const int newRank = b.Layout().RankLogic().NewRank;
        EXPECT_EQ(RankText(b.Player()), "#" + std::to_string(c.climbs ? newRank : c.stored));
        if (c.climbs) {
            EXPECT_EQ(medium, 2) << "the end haptic";
            EXPECT_TRUE(source.IsPlaying()) << "the end sound plays over the roll";
        }
        // Stop ends the sounds and moves the row list to its resting offset, which differs from
        // the shown one when the player started near the top.
        b.board->Stop();
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_FLOAT_EQ(rows.AnchoredPosition().y, -step * static_cast<float>(c.stoppedRows));
        EXPECT_EQ(Preferences::GetInt(RankKey), newRank) << "the rank is stored either way";
    }
}

// The name shown is the one given through SetPlayerInfo, else the stored one, else "Player". Rank
// 1 is stored so that no climb runs while names are checked.
TEST(Leaderboard, ThePlayerNameIsGivenStoredOrEditedAndNeverBlank) {
    host::testing::World w;
    Board b(w);
    Preferences::SetInt(RankKey, 1);
    b.Show(0, 3);
    w.Step();
    EXPECT_EQ(b.Player().PlayerName(), "Player");
    host::InputField& field = *b.Player()._nameInput.Get();
    EXPECT_EQ(field.GetText(), "Player");
    // The player's row shows the editable field in place of the plain name text.
    EXPECT_TRUE(field.GetGameObject().ActiveSelf());
    EXPECT_FALSE(b.Player()._nameText.Get()->GetGameObject().ActiveSelf());

    struct Edit {
        const char* typed;
        const char* stored;
    };
    // The order matters: the first entry stores a name with its outer spaces trimmed, and the two
    // blank ones must leave that name alone. The last entry has 20 characters and is cut to 16.
    const Edit edits[] = {
        {"  Zoe  ", "Zoe"},
        {"   ", "Zoe"},
        {"", "Zoe"},
        {"Abcdefghijklmnopqrst", "Abcdefghijklmnop"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.typed);
        b.Player().OnNameEdited(e.typed);
        EXPECT_EQ(Preferences::GetString(NameKey), e.stored);
        EXPECT_EQ(field.GetText(), e.stored);
    }
    // Only the player's row edits; the other rows are copies with fields of their own, unused.
    for (auto* r : b.Layout().Slots()) {
        EXPECT_NE(r->_nameInput.Get(), &field);
        EXPECT_FALSE(r->_nameInput.Get()->GetGameObject().ActiveSelf());
        EXPECT_FALSE(r->PlayerName().empty());
    }
    b.board->Stop();

    // A given name wins and is stored; a blank one falls back to the stored name.
    b.board->SetPlayerInfo("Max", nullptr);
    b.Show(0, 3);
    w.Step();
    EXPECT_EQ(b.Player().PlayerName(), "Max");
    EXPECT_EQ(Preferences::GetString(NameKey), "Max");
    b.board->Stop();
    b.board->SetPlayerInfo(" ", nullptr);
    b.Show(0, 3);
    w.Step();
    EXPECT_EQ(b.Player().PlayerName(), "Max");
}

} // namespace
