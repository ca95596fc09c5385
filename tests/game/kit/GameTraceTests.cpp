/*
 * Calls GameTrace's writers with fixed arguments and compares the JSON text each produces with a
 * table entry. A listener on host::Trace collects the lines. The list is emptied before each call,
 * so a case passes only if its writer gives exactly one line.
 */
#include "kit/GameTrace.h"

#include "host/core/Trace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each event's fields as README.md's trace table gives them: tools outside the code read them.
TEST(GameTrace, EachEventWritesItsNameAndFieldsInOneLine) {
    struct Case {
        const char* name;
        std::function<void()> write;
        const char* line; // from "event" on
    };
    // The shot and judge entries capture this vector by reference, so it has to outlive the loop
    // that calls them.
    const std::vector<int> inView{0, 3};
    // Expected texts are compared whole, closing brace included, so a renamed, reordered or extra
    // field fails its case. A first state writes "from" as null, while a save leaves out "ok" and
    // "reason" when they are not given. Positions are rounded to two decimals: 1.23456 becomes
    // 1.23.
    const std::vector<Case> cases{
        {"scene", [] { GameTrace::Scene("lane"); }, R"("event":"scene","name":"lane"})"},
        {"first state", [] { GameTrace::State(std::nullopt, "Loadout"); },
         R"("event":"state","from":null,"to":"Loadout"})"},
        {"state", [] { GameTrace::State("Loadout", "GameInProgress"); },
         R"("event":"state","from":"Loadout","to":"GameInProgress"})"},
        {"save", [] { GameTrace::Save(3, 40, 9); }, R"("event":"save","level":3,"coins":40,"highScore":9})"},
        {"save that went through", [] { GameTrace::Save(3, 40, 9, true); },
         R"("event":"save","level":3,"coins":40,"highScore":9,"ok":true})"},
        {"save that failed", [] { GameTrace::Save(3, 40, 9, false, "disk full"); },
         R"("event":"save","level":3,"coins":40,"highScore":9,"ok":false,"reason":"disk full"})"},
        {"music", [] { GameTrace::Music("paused"); }, R"("event":"music","action":"paused"})"},
        {"camera", [] { GameTrace::Camera(4); }, R"("event":"camera","index":4})"},
        {"shot", [&] { GameTrace::Shot(1, true, inView); },
         R"("event":"shot","remaining":1,"playerInView":true,"inView":[0,3]})"},
        {"judge", [&] { GameTrace::Judge(inView); }, R"("event":"judge","inView":[0,3]})"},
        {"nobody judged", [] { GameTrace::Judge({}); }, R"("event":"judge","inView":[]})"},
        {"photo", [] { GameTrace::Photo(2); }, R"("event":"photo","count":2})"},
        {"death", [] { GameTrace::Death(2, "Ana", "laser"); },
         R"("event":"death","runner":2,"name":"Ana","cause":"laser"})"},
        {"player, to the centimetre", [] { GameTrace::Player(1.23456f, -7.005f); },
         R"("event":"player","x":1.23,"z":-7.01})"},
        {"arena coins", [] { GameTrace::Coins(5, 12); }, R"("event":"coins","level":5,"banked":12})"},
        {"lane coins", [] { GameTrace::LaneCoins(7, 107); },
         R"("event":"coins","scene":"lane","banked":7,"total":107})"},
        {"leaderboard", [] { GameTrace::Leaderboard(120, 98); },
         R"("event":"leaderboard","previousRank":120,"newRank":98})"},
        {"pause", [] { GameTrace::Pause(true); }, R"("event":"pause","paused":true})"},
        {"end", [] { GameTrace::End(); }, R"("event":"end"})"},
    };
    std::vector<std::string> lines;
    // The text is copied into a string of its own, because it is read after the write has
    // returned.
    const int id = host::Trace::AddListener([&](std::string_view l) { lines.emplace_back(l); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        c.write();
        // An assertion and not an expectation, since the next lines index lines[0].
        ASSERT_EQ(lines.size(), 1u);
        // Whatever the trace puts before the event field is not part of the comparison, so the
        // table need not know it.
        const size_t at = lines[0].find("\"event\"");
        ASSERT_NE(at, std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].substr(at), c.line);
    }
    host::Trace::RemoveListener(id);
}

} // namespace
