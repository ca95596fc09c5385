/*
 * Checks the haptics switch and the controller rumble. One test compares the played count before
 * and after a run of requests and reads the trace lines they leave. The other attaches an SDL
 * virtual controller whose rumble callback logs the strengths it is sent. The switch, the count
 * and the rumble output are static state, so both tests turn the switch on themselves.
 */
#include "host/audio/Haptics.h"
#include "host/core/Trace.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;

namespace {

// The listener captures this, so the object must stay at its address until the destructor removes
// the listener. lines is declared before id and so exists before a trace line can arrive.
struct TraceLines {
    std::vector<std::string> lines;
    int id;
    TraceLines() : id(Trace::AddListener([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~TraceLines() { Trace::RemoveListener(id); }
};

TEST(Haptics, TheSwitchDropsRequestsAndEveryPlayedOneIsTraced) {
    TraceLines trace;
    Haptics::SetEnabled(true);
    const int before = Haptics::PlayedCount();
    Haptics::Play(HapticType::LightImpact);
    Haptics::SetEnabled(false);
    Haptics::Play(HapticType::MediumImpact);
    Haptics::SetEnabled(true);
    Haptics::Play(HapticType::MediumImpact);
    EXPECT_EQ(Haptics::PlayedCount() - before, 2);
    // The request made while switched off adds neither a count nor a line, so the later
    // MediumImpact is lines[1].
    ASSERT_EQ(trace.lines.size(), 2u);
    EXPECT_NE(trace.lines[0].find(R"("event":"haptic","kind":"LightImpact")"), std::string::npos);
    EXPECT_NE(trace.lines[1].find(R"("kind":"MediumImpact")"), std::string::npos);
}

struct RumbleLog {
    std::vector<std::pair<Uint16, Uint16>> calls;
};

int OnRumble(void* userdata, Uint16 low, Uint16 high) {
    static_cast<RumbleLog*>(userdata)->calls.emplace_back(low, high);
    return 0;
}

TEST(Haptics, RumblesAConnectedControllerHarderForMediumThanLight) {
    std::string error;
    ASSERT_TRUE(Haptics::UseControllerRumble(&error)) << error;
    Haptics::SetEnabled(true);
    Haptics::Play(HapticType::LightImpact);
    EXPECT_EQ(Haptics::LastRumbledControllers(), 0) << "no controller, nothing rumbles";

    RumbleLog log;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    // SDL hands this pointer back to OnRumble, so log has to live until the virtual controller is
    // detached.
    desc.userdata = &log;
    desc.Rumble = OnRumble;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();

    Haptics::Play(HapticType::LightImpact);
    Haptics::Play(HapticType::MediumImpact);
    EXPECT_EQ(Haptics::LastRumbledControllers(), 1);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_LT(log.calls[0].first, log.calls[1].first);

    Haptics::SetEnabled(false); // stops the rumble under way
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[2], std::make_pair(Uint16{0}, Uint16{0}));
    Haptics::Play(HapticType::MediumImpact);
    EXPECT_EQ(log.calls.size(), 3u);

    Haptics::SetEnabled(true);
    SDL_JoystickDetachVirtual(index);
    Haptics::UseNone();
}

} // namespace
