/*
 * Writes moments of play as named events with typed fields to the host's trace. Each writing
 * function checks Trace::Enabled() before it builds its Trace::Event, and keeps nothing between
 * calls, so the code itself sets no order among them. State and Save hold the event in a variable
 * because their arguments decide which fields go in; the others chain a fixed set.
 */
#include "kit/GameTrace.h"

#include "host/core/Trace.h"

#include <cmath>

using host::Trace;

bool GameTrace::Enabled() {
    return Trace::Enabled();
}

void GameTrace::Scene(std::string_view name) {
    if (Trace::Enabled()) Trace::Event("scene").Str("name", name);
}

void GameTrace::State(std::optional<std::string_view> from, std::string_view to) {
    if (!Trace::Enabled()) return;
    Trace::Event e("state");
    // The field goes out in both cases, as null when there is no earlier screen, so state events
    // all carry the same fields.
    if (from)
        e.Str("from", *from);
    else
        e.Null("from");
    e.Str("to", to);
}

void GameTrace::Save(int level, int coins, int highScore, std::optional<bool> ok, std::string_view reason) {
    if (!Trace::Enabled()) return;
    Trace::Event e("save");
    e.Int("level", level).Int("coins", coins).Int("highScore", highScore);
    // No ok leaves both fields out, true writes ok alone, false writes ok and reason. A reason
    // given without a false ok is dropped.
    if (ok) {
        e.Bool("ok", *ok);
        if (!*ok) e.Str("reason", reason);
    }
}

void GameTrace::Notice(std::string_view text) {
    if (Trace::Enabled()) Trace::Event("notice").Str("text", text);
}

void GameTrace::Music(std::string_view action) {
    if (Trace::Enabled()) Trace::Event("music").Str("action", action);
}

void GameTrace::Camera(int index) {
    if (Trace::Enabled()) Trace::Event("camera").Int("index", index);
}

void GameTrace::Shot(int remaining, bool playerInView, std::span<const int> inView) {
    if (Trace::Enabled())
        Trace::Event("shot")
            .Int("remaining", remaining)
            .Bool("playerInView", playerInView)
            .Ints("inView", inView);
}

void GameTrace::Pause(bool paused) {
    if (Trace::Enabled()) Trace::Event("pause").Bool("paused", paused);
}

void GameTrace::Judge(std::span<const int> inView) {
    if (Trace::Enabled()) Trace::Event("judge").Ints("inView", inView);
}

void GameTrace::Photo(int count) {
    if (Trace::Enabled()) Trace::Event("photo").Int("count", count);
}

void GameTrace::Death(int runner, std::string_view name, std::string_view cause) {
    if (Trace::Enabled()) Trace::Event("death").Int("runner", runner).Str("name", name).Str("cause", cause);
}

// An x of 3.14159 becomes 314.159, rounds to 314 and is written as 3.14.
void GameTrace::Player(float x, float z) {
    // Centimetres are plenty and keep the lines short.
    if (Trace::Enabled())
        Trace::Event("player").Float("x", std::round(x * 100) / 100).Float("z", std::round(z * 100) / 100);
}

void GameTrace::Coins(int level, int banked) {
    if (Trace::Enabled()) Trace::Event("coins").Int("level", level).Int("banked", banked);
}

// Shares the event name "coins" with Coins; the scene field, which Coins does not write, tells the
// two apart.
void GameTrace::LaneCoins(int banked, int total) {
    if (Trace::Enabled())
        Trace::Event("coins").Str("scene", "lane").Int("banked", banked).Int("total", total);
}

void GameTrace::Leaderboard(int previousRank, int newRank) {
    if (Trace::Enabled())
        Trace::Event("leaderboard").Int("previousRank", previousRank).Int("newRank", newRank);
}

void GameTrace::End() {
    if (Trace::Enabled()) Trace::Event("end");
}
