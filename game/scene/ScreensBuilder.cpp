#include "scene/ScreensBuilder.h"

#include "characters/DynamicJoystick.h"
#include "flow/GameInProgressState.h"
#include "flow/GameOverState.h"
#include "flow/LoadoutState.h"
#include "flow/WinState.h"
#include "host/core/Scene.h"
#include "host/render/Screen.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RawImage.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ShapeSprites.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "kit/TextTutorial.h"
#include "kit/TutorialHints.h"
#include "level/PhotoAlbume.h"
#include "level/PlayerStatusImages.h"
#include "level/QuestPointer.h"
#include "level/ShotClock.h"

#include <string>

using namespace host;

namespace {

// The look of the interface. Sizes are canvas units of the 1080 x 1920 reference; a landscape
// screen is 1920 x 1080 of them, so everything that must fit both stays within 1080 each way.
const Color Ink = Color::FromHex(0x1d2230);
const Color Accent = Color::FromHex(0xff7b29);
const Color Go = Color::FromHex(0x39b36b);
const Color Lost = Color::FromHex(0xff5a5a);
const Color Paper = Color::FromHex(0xfaf7f0);
const Color Shadow{0, 0, 0, 0.6f};
constexpr Vector2 ShadowOffset{4, -4};
constexpr float IconSize = 84, IconGap = 16, IconInset = 60;
constexpr float PhotoAspect = 960.0f / 540.0f;

template <class State> State& AddScreen(Transform& canvas, const char* name) {
    GameObject& screen = UiFactory::CreateElement(canvas, name, UiLayout::Stretch());
    screen.SetActive(false); // a screen shows only while its state is active
    return screen.AddComponent<State>();
}

Image& Backdrop(Transform& parent, const char* name, Color color) {
    Image& image = UiFactory::CreateImage(parent, name, UiLayout::Stretch(), nullptr, color);
    image.SetRaycastTarget(false);
    return image;
}

Text& Label(Transform& parent, const char* name, const UiLayout& layout, std::string_view text, int size,
            Color color = Color::white()) {
    Text& label = UiFactory::CreateText(parent, name, layout, text, size, color);
    label.SetAlignment(Text::Anchor::MiddleCenter);
    label.SetShadow(Shadow, ShadowOffset);
    label.SetRaycastTarget(false);
    return label;
}

// A photo on a white mount; the photo's object is the mount's child, so the mount is its frame.
RawImage& Photo(Transform& parent, const char* name, Vector2 position, float width,
                GameObject** mount = nullptr) {
    const float height = width / PhotoAspect;
    const float rim = width * 0.025f;
    Image& frame = UiFactory::CreateImage(parent, std::string(name) + " Frame",
                                          UiLayout::Centered(position, {width + 2 * rim, height + 2 * rim}),
                                          UiFactory::RoundedBoxSprite(), Paper);
    frame.SetType(Image::Type::Sliced);
    frame.SetRaycastTarget(false);
    GameObject& photo =
        UiFactory::CreateElement(frame.GetTransform(), name, UiLayout::Centered({0, 0}, {width, height}));
    RawImage& picture = photo.AddComponent<RawImage>();
    picture.SetRaycastTarget(false);
    if (mount) *mount = &frame.GetGameObject();
    return picture;
}

Button& Action(Transform& parent, const char* name, const UiLayout& layout, std::string_view label,
               Color color) {
    Button& button = UiFactory::CreateButton(parent, name, layout, label, nullptr, color);
    if (Text* text = button.GetGameObject().GetTransform().GetChild(0)->GetGameObject().GetComponent<Text>())
        text->SetShadow(Shadow, ShadowOffset);
    return button;
}

// The start screen: the overlay, the level panel, the start panel with its full-screen button,
// the two switches and the countdown.
void BuildLoadout(LoadoutState& state, const ScreensBuilder::Options& o, Screens& out) {
    Transform& screen = state.GetTransform();
    Ref<LoadoutState> self(state);
    state._mainCanvasImage = &Backdrop(screen, "Overlay", {0, 0, 0, LoadoutState::OverlayAlpha});
    state._namePool = o.names;
    state._flagPool = o.flags;

    GameObject& levelZone = UiFactory::CreateElement(screen, "LevelZone", UiLayout::Stretch());
    state.LevelZone = &levelZone;
    state.LevelText = &Label(levelZone.GetTransform(), "LevelText",
                             UiLayout::At({0.5f, 1}, {0, -300}, {900, 170}), "LEVEL 1", 130);

    GameObject& startZone = UiFactory::CreateElement(screen, "StartZone", UiLayout::Stretch());
    state.StartZone = &startZone;
    // The whole screen is the start button: a tap anywhere but on a switch starts.
    Image& tapArea = UiFactory::CreateImage(startZone.GetTransform(), "StartButton", UiLayout::Stretch(),
                                            nullptr, {1, 1, 1, 0});
    Button& start = tapArea.GetGameObject().AddComponent<Button>();
    start.SetTargetGraphic(&tapArea);
    start.OnClickEvent().AddListener([self] {
        if (LoadoutState* s = self.Get()) s->StartGame();
    });
    state.StartButton = &start;
    out.startButton = &start;
    auto& blink = TutorialHints::CreateBlinkingText(startZone.GetTransform(),
                                                    UiLayout::At({0.5f, 0}, {0, 150}, {900, 150}),
                                                    TutorialHints::TapToStart, 96);
    state.StartText = blink.GetGameObject().GetComponent<Text>();
    TutorialHints::CreateDragHint(startZone.GetTransform(), UiLayout::At({0.5f, 0}, {0, 330}, {180, 180}));

    auto toggle = [&](const char* name, const char* text, float y, void (LoadoutState::*press)()) -> Button& {
        Button& b = Action(screen, name, UiLayout::At({1, 1}, {-30, y}, {210, 90}), text, Color::white());
        if (Text* label = b.GetTransform().GetChild(0)->GetGameObject().GetComponent<Text>()) {
            label->SetColor(Ink);
            label->ClearShadow();
        }
        b.OnClickEvent().AddListener([self, press] {
            if (LoadoutState* s = self.Get()) (s->*press)();
        });
        return b;
    };
    Button& sound = toggle("SoundButton", "SOUND", -30, &LoadoutState::ToggleSound);
    Button& haptics = toggle("HapticButton", "HAPTICS", -135, &LoadoutState::ToggleHaptics);
    state.SoundButton = sound.GetGameObject().GetComponent<Image>();
    state.HapticButton = haptics.GetGameObject().GetComponent<Image>();
    out.soundButton = &sound;
    out.hapticsButton = &haptics;

    Image& countdown = UiFactory::CreateImage(screen, "Countdown", UiLayout::Centered({0, 0}, {380, 380}),
                                              ShapeSprites::Disc(256), {Ink.r, Ink.g, Ink.b, 0.7f});
    countdown.SetRaycastTarget(false);
    state._countdownObject = &countdown.GetGameObject();
    state._countdownText = &Label(countdown.GetTransform(), "CountdownText", UiLayout::Stretch(), "3", 240);
    countdown.GetGameObject().SetActive(false);
}

// The shot clock's dial at the top: a filled ring of the time left round the seconds, the photo
// count under it, and the white flash over everything.
void BuildShotClock(Transform& screen, ShotClock& clock) {
    Image& dial = UiFactory::CreateImage(screen, "Dial", UiLayout::At({1, 1}, {-40, -40}, {210, 210}),
                                         ShapeSprites::Disc(256), {Ink.r, Ink.g, Ink.b, 0.75f});
    dial.SetRaycastTarget(false);
    Image& fill = UiFactory::CreateImage(dial.GetTransform(), "TimerFill", UiLayout::Stretch(12, 12, 12, 12),
                                         ShapeSprites::Ring(256, 30), Accent);
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Radial360);
    fill.SetFillOrigin(Image::Origin::Top);
    fill.SetRaycastTarget(false);
    clock._timerImage = &fill;
    clock._timeText = &Label(dial.GetTransform(), "Seconds", UiLayout::Stretch(), "15", 104);
    clock._photoCountText =
        &Label(screen, "PhotoCount", UiLayout::At({1, 1}, {-40, -260}, {210, 90}), "1/3", 70);
}

// The album over the frozen game: the new photo and its one button, which closes it.
void BuildPlayAlbum(Transform& screen, ShotClock& clock, Screens& out) {
    GameObject& albumObject = UiFactory::CreateElement(screen, "PlayAlbum", UiLayout::Stretch());
    // Takes the taps round the panel, so that only the close control acts.
    UiFactory::CreateImage(albumObject.GetTransform(), "Dim", UiLayout::Stretch(), nullptr, {0, 0, 0, 0.55f});
    Image& panel =
        UiFactory::CreateImage(albumObject.GetTransform(), "Panel", UiLayout::Centered({0, 0}, {980, 820}),
                               UiFactory::RoundedBoxSprite(), {Ink.r, Ink.g, Ink.b, 0.92f});
    panel.SetType(Image::Type::Sliced);
    panel.SetRaycastTarget(false);
    Transform& p = panel.GetTransform();
    Label(p, "Title", UiLayout::At({0.5f, 1}, {0, -30}, {900, 100}), "IN THE PICTURE!", 72, Go);
    PhotoAlbume& album = albumObject.AddComponent<PhotoAlbume>();
    album._photos.emplace_back(&Photo(p, "Photo", {0, 20}, 860));
    Button& close = Action(p, "Close", UiLayout::At({0.5f, 0}, {0, 34}, {440, 120}), "CONTINUE", Go);
    Ref<ShotClock> clockRef(clock);
    close.OnClickEvent().AddListener([clockRef] {
        if (ShotClock* c = clockRef.Get()) c->SetTime();
    });
    albumObject.SetActive(false); // the shot clock shows it with each photo
    clock._photoAlbume = &album;
    out.playAlbum = &album;
    out.albumClose = &close;
}

void BuildPlay(GameInProgressState& state, Canvas& canvas, const ScreensBuilder::Options& o, Screens& out) {
    Transform& screen = state.GetTransform();
    // Under everything else on the screen: the joystick's ring shows under the finger.
    DynamicJoystick& joystick = DynamicJoystick::Create(canvas, o.mainCamera);
    joystick.GetTransform().SetParent(&screen, false);
    out.joystick = &joystick;

    GameObject& pointerObject = UiFactory::CreateElement(screen, "Pointer", UiLayout::Stretch());
    QuestPointer& pointer = pointerObject.AddComponent<QuestPointer>();
    Image& marker = UiFactory::CreateImage(pointerObject.GetTransform(), "Marker",
                                           UiLayout::Centered({0, 0}, {96, 96}), nullptr, Accent);
    marker.SetRaycastTarget(false);
    pointer.mainCamera = o.mainCamera;
    pointer.arrowSprite = QuestPointer::MakeArrowSprite(128);
    pointer.crossSprite = QuestPointer::MakeCrossSprite(96);
    pointer.pointerParentTransform = &RectTransform::Of(pointerObject);
    pointer.pointerRectTransform = &RectTransform::Of(marker.GetGameObject());
    pointer.pointerImage = &marker;
    // The band is given at the reference size; the pointer measures it in screen pixels.
    pointer.borderSize = o.pointerBorderSize * canvas.ScaleFactorFor(Screen::Width(), Screen::Height());
    out.pointer = &pointer;

    GameObject& statusRow = UiFactory::CreateElement(
        screen, "PlayerStatus", UiLayout::At({0, 1}, {IconInset, -IconInset}, {IconSize, IconSize}));
    out.status = &statusRow.AddComponent<PlayerStatusImages>();

    GameObject& clockObject = UiFactory::CreateElement(screen, "ShotClock", UiLayout::Stretch());
    ShotClock& clock = clockObject.AddComponent<ShotClock>();
    BuildShotClock(clockObject.GetTransform(), clock);
    BuildPlayAlbum(screen, clock, out);
    Image& flash = Backdrop(screen, "Flash", Color::white());
    flash.GetGameObject().SetActive(false);
    clock._flashImage = &flash;
    out.shotClock = &clock;
}

// The lost screen: its text, the missed photo in the results album's game-over frame, restart.
void BuildGameOver(GameOverState& state, PhotoAlbume& results, Screens& out) {
    Transform& screen = state.GetTransform();
    Ref<GameOverState> self(state);
    Backdrop(screen, "Dim", {0.05f, 0.05f, 0.08f, 0.7f});
    state.GameOverText = &Label(screen, "GameOverText", UiLayout::At({0.5f, 1}, {0, -90}, {1000, 150}),
                                "LEVEL FAILED", 120, Lost);
    GameObject* mount = nullptr;
    RawImage& missed = Photo(screen, "MissedPhoto", {0, 20}, 760, &mount);
    Label(mount->GetTransform(), "Caption", UiLayout::At({0.5f, 0}, {0, -80}, {900, 70}),
          "You were out of the picture", 52);
    mount->SetActive(false); // shown with a photo; a hazard's loss has none
    results._gameOverPhoto = &missed;
    Button& restart =
        Action(screen, "RestartButton", UiLayout::At({0.5f, 0}, {0, 90}, {520, 150}), "RESTART", Go);
    restart.OnClickEvent().AddListener([self] {
        if (GameOverState* s = self.Get()) s->Restart();
    });
    state.RestartButton = &restart;
    out.restartButton = &restart;
}

// The won screen: the newest photo large, the two before it under it, and the next-level button.
void BuildWin(WinState& state, PhotoAlbume& results, Screens& out) {
    Transform& screen = state.GetTransform();
    Ref<WinState> self(state);
    Backdrop(screen, "Dim", {0.05f, 0.05f, 0.08f, 0.6f});
    Label(screen, "WinText", UiLayout::At({0.5f, 1}, {0, -50}, {1000, 140}), "LEVEL COMPLETE", 110, Go);
    results._photos.emplace_back(&Photo(screen, "Photo 1", {0, 170}, 640));
    results._photos.emplace_back(&Photo(screen, "Photo 2", {-222, -185}, 420));
    results._photos.emplace_back(&Photo(screen, "Photo 3", {222, -185}, 420));
    Button& next =
        Action(screen, "NextLevelButton", UiLayout::At({0.5f, 0}, {0, 50}, {560, 140}), "NEXT LEVEL", Go);
    next.OnClickEvent().AddListener([self] {
        if (WinState* s = self.Get()) s->NextLevel();
    });
    state.NextLevelButton = &next;
    out.nextLevelButton = &next;
}

} // namespace

Screens ScreensBuilder::Build(Scene& scene, const Options& options) {
    Canvas& canvas = UiFactory::CreateCanvas(scene, "Screens");
    canvas.SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution(Canvas::DefaultReferenceResolution);
    // Half way: a portrait phone and a landscape window scale alike, neither squeezed.
    canvas.SetMatchWidthOrHeight(0.5f);
    Transform& root = canvas.GetTransform();

    Screens out;
    out.canvas = &canvas;
    auto& loadout = AddScreen<LoadoutState>(root, "LoadoutScreen");
    auto& play = AddScreen<GameInProgressState>(root, "GameInProgressScreen");
    auto& win = AddScreen<WinState>(root, "WinScreen");
    auto& over = AddScreen<GameOverState>(root, "GameOverScreen");
    out.loadout = &loadout;
    out.play = &play;
    out.win = &win;
    out.over = &over;

    // The level manager's album lives on the lost screen: leaving it takes the missed photo down.
    PhotoAlbume& results = over.GetGameObject().AddComponent<PhotoAlbume>();
    out.resultsAlbum = &results;

    BuildLoadout(loadout, options, out);
    BuildPlay(play, canvas, options, out);
    BuildGameOver(over, results, out);
    BuildWin(win, results, out);
    loadout._shotClock = out.shotClock;
    return out;
}

void ScreensBuilder::AddStatusIcon(Screens& screens) {
    PlayerStatusImages* status = screens.status.Get();
    if (!status) return;
    const float x = static_cast<float>(status->_images.size()) * (IconSize + IconGap);
    Image& icon =
        UiFactory::CreateImage(status->GetTransform(), "Icon " + std::to_string(status->_images.size()),
                               UiLayout::At({0, 0.5f}, {x, 0}, {IconSize, IconSize}));
    icon.SetRaycastTarget(false);
    status->_images.emplace_back(&icon);
}
