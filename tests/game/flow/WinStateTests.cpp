/*
 * Runs the coin count-up on a text and checks that it ends exactly on its target within a limit of
 * frames.
 */
#include "flow/WinState.h"

#include "host/testing/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(WinState, IncrementNumberEndsOnItsTargetForAnyTarget) {
    struct Case {
        const char* name;
        std::string start;
        int target;
        int maxFrames;
    };
    // The limits leave a few frames to spare: 600 at 10 a frame takes about 60 and may take 63.
    const Case cases[] = {
        {"a small difference, one a frame", "0", 5, 7},
        {"a large one in about 60 frames", "0", 600, 63},
        {"the largest int", "0", INT_MAX, 63},
        {"from above the target", "900", 10, 1},
        {"equal", "7", 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        host::Canvas& canvas = host::UiFactory::CreateCanvas(w.GetScene());
        auto& state = w.Create("Win").AddComponent<WinState>();
        host::Text& text = host::UiFactory::CreateText(canvas.GetTransform(), "Coins", {}, c.start);
        state.CoinText = &text;
        // The routine is given no start value, so the text must already show the number it counts
        // from.
        const host::RoutineHandle h =
            state.StartRoutine(WinState::IncrementNumber(host::Ref<WinState>(state), c.target));
        int frames = 0;
        // At most maxFrames + 1 steps are taken, so a routine that never ends fails below instead
        // of hanging.
        while (state.IsRoutineRunning(h) && frames <= c.maxFrames) {
            w.Step();
            ++frames;
        }
        EXPECT_FALSE(state.IsRoutineRunning(h));
        EXPECT_EQ(text.GetText(), std::to_string(c.target));
    }
}

} // namespace
