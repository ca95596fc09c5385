/*
 * Runs the moving and blinking hint components in a simulated World and compares positions, alpha,
 * scale and rotation with values worked out from elapsed time. Components are configured after
 * they are added but before the first step, because they start on that step. Several tests let
 * time pass beforehand, to show that an animation counts from its own start and not from the
 * World's. Durations of zero or less get their own tests, since they would otherwise mean dividing
 * by zero. The last test puts the hints over a button and taps through them.
 */
#include "kit/AutoLooper.h"
#include "kit/DirectionControl.h"
#include "kit/ProgressBar.h"
#include "kit/Rotate.h"
#include "kit/TextTutorial.h"
#include "kit/TutorialHints.h"
#include "kit/UIScaleWave.h"

#include "host/core/Time.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
using namespace host;
using Quokka::Visual::Rotate;
using Quokka::Visual::UIScaleWave;
using Quokka::Visual::UI::Direction;
using Quokka::Visual::UI::DirectionControl;
using Quokka::Visual::UI::TextTutorial;

// Everything is allowed by default, so passing {} to AddHint gives a hint with all four
// directions.
struct Switches {
    bool up = true, down = true, left = true, right = true;
};

// Sets the fields before the World steps, so the component already finds them when it starts.
DirectionControl& AddHint(host::testing::World& w, Switches s, bool random = false, float time = 0.5f) {
    DirectionControl& d = w.Create("Hint").AddComponent<DirectionControl>();
    d.up = s.up;
    d.down = s.down;
    d.left = s.left;
    d.right = s.right;
    d.isRandom = random;
    d.timeTranslation = time;
    return d;
}

// The direction of each slide out, as it begins, and the farthest the hint went in any frame.
struct Slides {
    std::vector<Direction> directions;
    float farthest = 0;
};
// Steps until the given number of slides out has begun. It needs a hint that is able to move: with
// no direction allowed the loop would not end.
Slides Watch(host::testing::World& w, DirectionControl& d, int slidesOut) {
    Slides s;
    bool wasOut = false;
    while (static_cast<int>(s.directions.size()) < slidesOut) {
        w.Step();
        // Records a direction just on the frame where movingOut turns true; otherwise one slide
        // would be counted once per frame.
        if (d.movingOut && !wasOut) s.directions.push_back(d.direction);
        wasOut = d.movingOut;
        Vector3 p = d.GetTransform().LocalPosition();
        s.farthest = std::max(s.farthest, std::sqrt(p.x * p.x + p.y * p.y));
        EXPECT_EQ(p.z, 0);
        // The small margin allows for float rounding; beyond it, an overshoot in any frame fails.
        EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y), d.distanceTranslation + 1e-3f);
    }
    return s;
}

TEST(DirectionControl, InTurnTheConfiguredDirectionComesFirstThenTheListFromItsSecondEntry) {
    host::testing::World w;
    DirectionControl& d = AddHint(w, {});
    Slides s = Watch(w, d, 6);
    // The sequence is Up, Left, Down, Right and then starts over, so the sixth slide is Left
    // again.
    EXPECT_EQ(s.directions, (std::vector<Direction>{Direction::Up, Direction::Left, Direction::Down,
                                                    Direction::Right, Direction::Up, Direction::Left}));
    EXPECT_NEAR(s.farthest, 50, 1e-3f);
}

TEST(DirectionControl, OneAllowedDirectionIsKeptInTurnAndAtRandom) {
    for (bool random : {false, true}) {
        SCOPED_TRACE(random ? "random" : "in turn");
        host::testing::World w;
        Switches onlyLeft{false, false, true, false};
        DirectionControl& d = AddHint(w, onlyLeft, random);
        // The default first direction, Up, is switched off here, so an allowed one is set to begin
        // with.
        d.direction = Direction::Left;
        Slides s = Watch(w, d, 4);
        EXPECT_EQ(s.directions, std::vector<Direction>(4, Direction::Left));
        EXPECT_LE(d.GetTransform().LocalPosition().x, 0);
        EXPECT_EQ(d.GetTransform().LocalPosition().y, 0);
    }
}

TEST(DirectionControl, AtRandomItNeverRepeatsADirectionTwiceInARow) {
    host::testing::World w;
    // Short slides keep the forty that are needed within a few simulated seconds.
    DirectionControl& d = AddHint(w, {}, true, 0.05f);
    Slides s = Watch(w, d, 40);
    for (size_t i = 1; i < s.directions.size(); ++i)
        EXPECT_NE(s.directions[i], s.directions[i - 1]) << "slide " << i;
    // Forty slides are enough to expect each of the four directions at least once.
    for (Direction each : {Direction::Up, Direction::Down, Direction::Left, Direction::Right})
        EXPECT_NE(std::find(s.directions.begin(), s.directions.end(), each), s.directions.end());
}

TEST(DirectionControl, WithNoDirectionAllowedItNeverMoves) {
    host::testing::World w;
    DirectionControl& d = AddHint(w, {false, false, false, false});
    // A position away from the origin shows that the hint is left where it is and not reset to
    // zero.
    d.GetTransform().SetLocalPosition({7, 8, 0});
    w.RunFor(3);
    EXPECT_EQ(d.GetTransform().LocalPosition(), (Vector3{7, 8, 0}));
}

TEST(DirectionControl, AFirstDirectionSwitchedOffIsReplacedByTheFirstAllowed) {
    host::testing::World w;
    // The configured Up is not allowed, so Down takes its place, and the turns then alternate
    // between the two that are left.
    DirectionControl& d = AddHint(w, {false, true, false, true}); // Down and Right; Up configured
    Slides s = Watch(w, d, 3);
    EXPECT_EQ(s.directions, (std::vector<Direction>{Direction::Down, Direction::Right, Direction::Down}));
    EXPECT_TRUE(w.Logs().Has(LogLevel::Warning, "DirectionControl: the first direction Up is switched off; "
                                                "Down is used"));
}

TEST(DirectionControl, TheFirstSlideStartsWhenTheComponentStarts) {
    host::testing::World w;
    // Lets time pass before the hint exists. If slides were timed from the World's start, the
    // first one would already be over when the hint appears.
    w.RunFor(3);
    DirectionControl& d = AddHint(w, {});
    w.Step();
    EXPECT_NEAR(d.GetTransform().LocalPosition().y, 0, 1e-3f);
    w.RunFor(0.25f);
    // Half of the 0.5 s slide has passed, so the hint is halfway to its distance of 50.
    EXPECT_NEAR(d.GetTransform().LocalPosition().y, 25, 1e-3f);
}

TEST(DirectionControl, ADurationOfZeroOrLessSlidesAtOnce) {
    for (float time : {0.0f, -1.0f}) {
        SCOPED_TRACE(time);
        host::testing::World w;
        DirectionControl& d = AddHint(w, {}, false, time);
        // A whole slide takes one frame: out on one step, back on the next, then the following
        // direction, which gives Up, Left and Down here.
        const Vector3 expected[] = {{0, 50, 0}, {0, 0, 0}, {-50, 0, 0}, {0, 0, 0}, {0, -50, 0}};
        for (Vector3 p : expected) {
            w.Step();
            EXPECT_EQ(d.GetTransform().LocalPosition(), p);
        }
    }
}

// Members are built in the order they are declared: the World has to come first, then the label,
// then its components. The constructor body connects them before the first step.
struct Blink {
    explicit Blink(float blinkTime = 0.5f) {
        text.canvasGroup = &group;
        text.blinkTime = blinkTime;
    }
    host::testing::World w;
    GameObject& label = w.Create("Label");
    CanvasGroup& group = label.AddComponent<CanvasGroup>();
    TextTutorial& text = label.AddComponent<TextTutorial>();
    float Alpha() const { return group.Alpha(); }
};

TEST(TextTutorial, FadesInThenOutOverTheBlinkTimeAndAPauseHoldsIt) {
    Blink b;
    b.w.Step();
    EXPECT_NEAR(b.Alpha(), 0, 1e-4f);
    b.w.RunFor(0.25f);
    EXPECT_NEAR(b.Alpha(), 0.5f, 1e-3f);
    // At time scale 0 the World keeps stepping but game time stands still, so the alpha must not
    // move for a whole second.
    Time::SetTimeScale(0);
    b.w.RunFor(1);
    EXPECT_NEAR(b.Alpha(), 0.5f, 1e-3f);
    Time::SetTimeScale(1);
    b.w.RunFor(0.25f);
    EXPECT_NEAR(b.Alpha(), 1, 1e-3f);
    b.w.RunFor(0.25f);
    EXPECT_NEAR(b.Alpha(), 0.5f, 0.04f); // the turn costs a frame
    b.w.RunFor(0.25f);
    EXPECT_NEAR(b.Alpha(), 0, 0.04f);
}

TEST(TextTutorial, TheFirstFadeStartsWhenTheComponentStarts) {
    // Built by hand instead of with Blink, because three seconds have to pass before the component
    // is added.
    host::testing::World w;
    w.RunFor(3);
    GameObject& label = w.Create("Label");
    CanvasGroup& group = label.AddComponent<CanvasGroup>();
    TextTutorial& text = label.AddComponent<TextTutorial>();
    text.canvasGroup = &group;
    w.Step();
    EXPECT_NEAR(group.Alpha(), 0, 1e-4f);
    w.RunFor(0.25f);
    EXPECT_NEAR(group.Alpha(), 0.5f, 1e-3f);
}

TEST(TextTutorial, ABlinkTimeOfZeroOrLessTurnsAtOnceAndNeverGivesNaN) {
    for (float time : {0.0f, -0.5f}) {
        SCOPED_TRACE(time);
        Blink b(time);
        // Each step finishes a fade, so alpha flips between 1 and 0. Dividing elapsed time by the
        // blink time would give NaN for 0 / 0.
        for (float want : {1.0f, 0.0f, 1.0f, 0.0f}) {
            b.w.Step();
            EXPECT_EQ(b.Alpha(), want);
        }
    }
}

TEST(TextTutorial, NotBlinkingLeavesTheGroupAlone) {
    Blink b;
    b.text.isBlinking = false;
    // A value that no finished fade would leave behind, so a write by the component would show.
    b.group.SetAlpha(0.7f);
    b.w.RunFor(1);
    EXPECT_FLOAT_EQ(b.Alpha(), 0.7f);
}

TEST(Rotate, SpinsAboutItsOwnAxesBySpeedTimesTheAnglesPerSecond) {
    host::testing::World w;
    GameObject& o = w.Create("Coin");
    // The tilt makes the object's own y axis differ from the world's; without it, spinning about
    // either would look the same.
    o.GetTransform().SetLocalEulerAngles({90, 0, 0}); // its own y now points along world -z
    Rotate& r = o.AddComponent<Rotate>();
    r.speed = 2;
    r.eulerAngles = {0, 45, 0};
    w.RunFor(1);
    // Speed 2 times 45 degrees makes 90 in one second. The spin stands on the right of the
    // product, which applies it in the object's own axes.
    const Quaternion want = Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(o.GetTransform().Rotation(), want), 0, 0.05f);
}

TEST(UIScaleWave, BreathesAroundOneOnEveryAxis) {
    struct Case {
        const char* name;
        float amount, speed;
    };
    for (const Case& c :
         {Case{"defaults", 0.3f, 1}, Case{"no amount stays at 1", 0, 1}, Case{"fast", 0.5f, 4}}) {
        SCOPED_TRACE(c.name);
        host::testing::World w;
        UIScaleWave& s = w.Create("Button").AddComponent<UIScaleWave>();
        s._amount = c.amount;
        s._speed = c.speed;
        for (int i = 0; i < 5; ++i) {
            w.RunFor(0.4f);
            // Evaluates the wave at the World's current time, with float arithmetic throughout, so
            // exact equality can be asked for.
            const float want = 1 + c.amount * std::sin(Time::TimeSinceStart() * c.speed);
            EXPECT_EQ(s.GetTransform().LocalScale(), (Vector3{want, want, want}));
        }
    }
}

TEST(AutoLooper, SlidesToItsXAndBackWithoutEnd) {
    host::testing::World w;
    GameObject& o = w.Create("Hand");
    o.GetTransform().SetLocalPosition({-100, 5, 0});
    AutoLooper& a = o.AddComponent<AutoLooper>();
    // A linear ease makes the halfway value easy to work out: from -100 to 200 in 2 s, x is 50
    // after 1 s.
    a.Ease = Ease::Linear;
    // Gives the component a few frames to start its movement; the tolerance of 3 below absorbs the
    // small lead this causes.
    w.Step(2);
    w.RunFor(1);
    EXPECT_NEAR(o.GetTransform().LocalPosition().x, 50, 3);
    w.RunFor(1);
    EXPECT_NEAR(o.GetTransform().LocalPosition().x, 200, 3);
    w.RunFor(2);
    EXPECT_NEAR(o.GetTransform().LocalPosition().x, -100, 3);
    // A second trip out shows that the movement goes on after one full round.
    w.RunFor(2);
    EXPECT_NEAR(o.GetTransform().LocalPosition().x, 200, 3);
    EXPECT_EQ(o.GetTransform().LocalPosition().y, 5);
}

TEST(AutoLooper, ADurationOfZeroOrLessPutsItThereAtOnce) {
    host::testing::World w;
    GameObject& o = w.Create("Hand");
    AutoLooper& a = o.AddComponent<AutoLooper>();
    a.Duration = 0;
    w.Step();
    EXPECT_EQ(o.GetTransform().LocalPosition().x, 200);
    w.RunFor(1);
    // With no duration there is no way back either: it stays at the target x.
    EXPECT_EQ(o.GetTransform().LocalPosition().x, 200);
}

TEST(TutorialHints, TheStartScreenHintsMoveAndBlinkAndATapGoesThroughTheBlinkingText) {
    // Set before the World and canvas are made, so that they use this size and the tap below hits
    // the centre of the screen.
    Screen::SetSize(540, 960);
    host::testing::World w;
    Canvas& canvas = UiFactory::CreateCanvas(w.GetScene());
    int taps = 0;
    // Covers the whole canvas and is created before the hints, so they lie on top of it.
    UiFactory::CreateButton(canvas.GetTransform(), "Start", UiLayout::Stretch(), "", [&] { ++taps; });
    DirectionControl& drag =
        TutorialHints::CreateDragHint(canvas.GetTransform(), UiLayout::Centered({0, -300}, {220, 220}));
    TextTutorial& blink = TutorialHints::CreateBlinkingText(
        canvas.GetTransform(), UiLayout::Centered({0, 0}, {900, 160}), TutorialHints::TapToStart);
    EXPECT_EQ(blink.GetGameObject().GetComponent<Text>()->GetText(), "Tap to Start");
    w.Step();
    w.RunFor(0.3f);
    EXPECT_GT(blink.canvasGroup->Alpha(), 0.3f);
    EXPECT_GT(drag.GetTransform().LocalPosition().Magnitude(), 10);
    // The centre of the 540 x 960 screen is covered by the text. The tap has to pass through it to
    // reach the button underneath.
    w.Tap({270, 480}); // on the label
    EXPECT_EQ(taps, 1);
}

} // namespace
