#include "scene/ScreensBuilder.h"

#include "characters/DynamicJoystick.h"
#include "flow/CharacterShop.h"
#include "flow/GameInProgressState.h"
#include "flow/GameOverState.h"
#include "flow/LoadoutState.h"
#include "flow/PauseControl.h"
#include "flow/WinState.h"
#include "framework/Character.h"
#include "framework/GeneratedSounds.h"
#include "framework/PoolableObject.h"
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
#include "kit/FlagPool.h"
#include "kit/Leaderboard.h"
#include "kit/LeaderboardFactory.h"
#include "kit/TextTutorial.h"
#include "kit/TutorialHints.h"
#include "lane/LaneCourse.h"
#include "lane/LaneOverState.h"
#include "lane/LaneRunState.h"
#include "lane/LaneStartState.h"
#include "level/CoinCounter.h"
#include "level/CoinIcon.h"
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
const Color Gold = Color::FromHex(0xffc83d);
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

// The character shop: a button in the top left corner, across from the switches, and the panel it
// opens over a dimmed screen. The panel (980 x 1000) fits a landscape screen's 1080 units of height: the
// title and the banked coins, a 3 x 2 grid of cards, the message line and the close button.
void BuildShop(LoadoutState& state, const ScreensBuilder::Options& o, Screens& out) {
    if (o.characters.empty()) return;
    Transform& screen = state.GetTransform();
    Button& open = Action(screen, "ShopButton", UiLayout::At({0, 1}, {30, -30}, {210, 90}), "SHOP", Accent);
    state.ShopButton = &open.GetGameObject();
    out.shopButton = &open;
    CharacterShop& shop = open.GetGameObject().AddComponent<CharacterShop>();
    Ref<CharacterShop> self(shop);
    shop.StartZone = state.StartZone;
    shop.SelectedFrame = Accent;
    shop.CardFrame = Paper;
    open.OnClickEvent().AddListener([self] {
        if (CharacterShop* s = self.Get()) s->Open();
    });
    out.shop = &shop;

    // Drawn over the whole start screen; a tap beside the panel closes the shop.
    GameObject& root = UiFactory::CreateElement(screen, "Shop", UiLayout::Stretch());
    shop.Panel = &root;
    Image& dim = UiFactory::CreateImage(root.GetTransform(), "Dim", UiLayout::Stretch(), nullptr,
                                        {Ink.r, Ink.g, Ink.b, 0.6f});
    Button& outside = dim.GetGameObject().AddComponent<Button>();
    outside.SetTargetGraphic(&dim);
    outside.SetColors(Color::white(), Color::white(), Color::white());
    outside.OnClickEvent().AddListener([self] {
        if (CharacterShop* s = self.Get()) s->Close();
    });
    // Not a child of the dim: a tap on the panel reaches no button but the cards and close.
    Image& panel =
        UiFactory::CreateImage(root.GetTransform(), "Panel", UiLayout::At({0.5f, 1}, {0, -40}, {980, 1000}),
                               UiFactory::RoundedBoxSprite(), Ink);
    panel.SetType(Image::Type::Sliced);
    Transform& p = panel.GetTransform();
    Label(p, "Title", UiLayout::At({0, 1}, {45, -30}, {600, 100}), "CHARACTERS", 72)
        .SetAlignment(Text::Anchor::MiddleLeft);

    GameObject& wallet = UiFactory::CreateElement(p, "Coins", UiLayout::At({1, 1}, {-30, -45}, {220, 70}));
    Image& coin =
        UiFactory::CreateImage(wallet.GetTransform(), "Coin", UiLayout::At({0, 0.5f}, {0, 0}, {60, 60}),
                               ShapeSprites::Disc(128), Gold);
    coin.SetRaycastTarget(false);
    Text& coins = Label(wallet.GetTransform(), "Count", UiLayout::Stretch(72, 0, 0, 0), "0", 56, Gold);
    coins.SetAlignment(Text::Anchor::MiddleLeft);
    shop.CoinsText = &coins;

    constexpr Vector2 CardSize{290, 290};
    constexpr float Gap = 25, GridTop = -150, Rim = 10;
    for (size_t i = 0; i < o.characters.size() && i < 6; ++i) {
        const float x = (static_cast<float>(i % 3) - 1) * (CardSize.x + Gap);
        const float y = GridTop - static_cast<float>(i / 3) * (CardSize.y + Gap);
        const std::string name = "Card " + std::to_string(i);
        Image& frame = UiFactory::CreateImage(p, name, UiLayout::At({0.5f, 1}, {x, y}, CardSize),
                                              UiFactory::RoundedBoxSprite(), Paper);
        frame.SetType(Image::Type::Sliced);
        Button& button = frame.GetGameObject().AddComponent<Button>();
        button.SetTargetGraphic(&frame);
        button.OnClickEvent().AddListener([self, i] {
            if (CharacterShop* s = self.Get()) s->Choose(i);
        });
        Transform& f = frame.GetTransform();
        Image& face = UiFactory::CreateImage(f, "Face", UiLayout::Stretch(Rim, Rim, Rim, Rim),
                                             UiFactory::RoundedBoxSprite(), Paper);
        face.SetType(Image::Type::Sliced);
        face.SetRaycastTarget(false);
        Image& swatch = UiFactory::CreateImage(f, "Swatch", UiLayout::At({0.5f, 1}, {0, -22}, {130, 130}),
                                               ShapeSprites::Disc(256), Color::white());
        swatch.SetRaycastTarget(false);
        // A rim, so a pale character still shows on the card.
        UiFactory::CreateImage(swatch.GetTransform(), "Rim", UiLayout::Stretch(), ShapeSprites::Ring(256, 14),
                               {Ink.r, Ink.g, Ink.b, 0.25f})
            .SetRaycastTarget(false);
        Text& label =
            UiFactory::CreateText(f, "Name", UiLayout::At({0.5f, 1}, {0, -160}, {270, 56}), "", 46, Ink);
        label.SetAlignment(Text::Anchor::MiddleCenter);
        label.SetRaycastTarget(false);
        Text& status =
            UiFactory::CreateText(f, "Status", UiLayout::At({0.5f, 0}, {0, 18}, {270, 56}), "", 38);
        status.SetAlignment(Text::Anchor::MiddleCenter);
        status.SetRaycastTarget(false);
        GameObject& price = UiFactory::CreateElement(f, "Price", UiLayout::At({0.5f, 0}, {0, 18}, {170, 56}));
        Image& priceCoin =
            UiFactory::CreateImage(price.GetTransform(), "Coin", UiLayout::At({0, 0.5f}, {0, 0}, {46, 46}),
                                   ShapeSprites::Disc(128), Gold);
        priceCoin.SetRaycastTarget(false);
        Text& priceText =
            UiFactory::CreateText(price.GetTransform(), "Amount", UiLayout::Stretch(58, 0, 0, 0), "", 44);
        priceText.SetAlignment(Text::Anchor::MiddleLeft);
        priceText.SetRaycastTarget(false);
        shop.Cards.push_back({&button, &frame, &swatch, &label, &status, &price, &priceText});
    }

    Text& message = Label(p, "Message", UiLayout::At({0.5f, 0}, {0, 160}, {900, 70}), "", 44);
    message.ClearShadow();
    shop.MessageText = &message;
    Button& close = Action(p, "CloseButton", UiLayout::At({0.5f, 0}, {0, 30}, {380, 110}), "CLOSE", Go);
    close.OnClickEvent().AddListener([self] {
        if (CharacterShop* s = self.Get()) s->Close();
    });
    out.shopClose = &close;
    root.SetActive(false);
}

// The start screen: the overlay, the level panel, the start panel with its full-screen button,
// the two switches and the countdown.
Image& CoinFace(Transform& parent, const char* name, const UiLayout& layout);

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

    // Under the level's number, on a dark card as wide as the screen allows so that it reads over
    // any part of the arena; low enough to end above the drag hint on a landscape screen too.
    Image& notice =
        UiFactory::CreateImage(screen, "SaveNotice", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -470}, {-120, 100}},
                               UiFactory::RoundedBoxSprite(), {Ink.r, Ink.g, Ink.b, 0.85f});
    notice.SetType(Image::Type::Sliced);
    notice.SetRaycastTarget(false);
    Text& noticeText = Label(notice.GetTransform(), "Text", UiLayout::Stretch(36, 8, 36, 8), "", 38, Gold);
    noticeText.SetBestFit(true); // three lines on a narrow screen, one or two on a wide one
    noticeText.SetBestFitSizes(24, 38);
    noticeText.ClearShadow();
    state.NoticeZone = &notice.GetGameObject();
    state.NoticeText = &noticeText;
    notice.GetGameObject().SetActive(false);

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
    // Aside from the middle, where the follow camera puts the player's runner.
    TutorialHints::CreateDragHint(startZone.GetTransform(), UiLayout::At({0, 0}, {170, 300}, {180, 180}));

    auto toggle = [&](const char* name, const char* text, float y, void (LoadoutState::*press)()) -> Button& {
        Button& b = Action(screen, name, UiLayout::At({1, 1}, {-30, y}, {300, 90}), text, Color::white());
        if (Text* label = b.GetTransform().GetChild(0)->GetGameObject().GetComponent<Text>()) {
            label->SetColor(Ink);
            label->ClearShadow();
        }
        b.OnClickEvent().AddListener([self, press] {
            if (LoadoutState* s = self.Get()) (s->*press)();
        });
        return b;
    };
    Button& sound = toggle("SoundButton", "SOUND ON", -30, &LoadoutState::ToggleSound);
    Button& haptics = toggle("HapticButton", "HAPTICS ON", -135, &LoadoutState::ToggleHaptics);
    state.SoundButton = sound.GetGameObject().GetComponent<Image>();
    state.HapticButton = haptics.GetGameObject().GetComponent<Image>();
    state.SoundLabel = sound.GetTransform().GetChild(0)->GetGameObject().GetComponent<Text>();
    state.HapticLabel = haptics.GetTransform().GetChild(0)->GetGameObject().GetComponent<Text>();

    // The banked coins, under the buttons of the left column (clear of the in-level screen in
    // either orientation), hidden with the level's number at the tap.
    GameObject& wallet = UiFactory::CreateElement(levelZone.GetTransform(), "Coins",
                                                  UiLayout::At({0, 1}, {30, -245}, {260, 96}));
    Image& walletPanel = UiFactory::CreateImage(wallet.GetTransform(), "Panel", UiLayout::Stretch(),
                                                UiFactory::RoundedBoxSprite(), {Ink.r, Ink.g, Ink.b, 0.7f});
    walletPanel.SetType(Image::Type::Sliced);
    walletPanel.SetRaycastTarget(false);
    CoinFace(wallet.GetTransform(), "Coin", UiLayout::At({0, 0.5f}, {14, 0}, {72, 72}));
    state.CoinsText = &Label(wallet.GetTransform(), "Count", UiLayout::Stretch(96, 0, 16, 0), "0", 64, Gold);
    out.soundButton = &sound;
    out.hapticsButton = &haptics;

    if (o.toLane) {
        Button& lane =
            Action(screen, "LaneButton", UiLayout::At({0, 1}, {30, -135}, {280, 90}), "LANE RUN", Go);
        lane.OnClickEvent().AddListener(o.toLane);
        out.laneButton = &lane;
        state.LaneButton = &lane.GetGameObject();
    }

    Image& countdown = UiFactory::CreateImage(screen, "Countdown", UiLayout::Centered({0, 0}, {380, 380}),
                                              ShapeSprites::Disc(256), {Ink.r, Ink.g, Ink.b, 0.7f});
    countdown.SetRaycastTarget(false);
    state._countdownObject = &countdown.GetGameObject();
    state._countdownText = &Label(countdown.GetTransform(), "CountdownText", UiLayout::Stretch(), "3", 240);
    countdown.GetGameObject().SetActive(false);

    BuildShop(state, o, out);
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
    Label(p, "Title", UiLayout::At({0.5f, 1}, {-90, -30}, {720, 100}), "IN THE PICTURE!", 72, Go);
    clock._albumCountText =
        &Label(p, "PhotoNumber", UiLayout::At({1, 1}, {-40, -30}, {200, 100}), "1/3", 72, Color::white());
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

// A disc of one colour: the sprites the interface draws are white, tinted where they are shown;
// a medal is a sprite of its own colour because the row's medal image is never tinted.
std::shared_ptr<Sprite> Tinted(const std::shared_ptr<Sprite>& white, Color color, const char* name) {
    const Texture2D& from = *white->texture;
    auto texture = Texture2D::Create(from.Width(), from.Height(), name);
    const std::vector<uint8_t>& in = from.Pixels();
    std::vector<uint8_t>& px = texture->Pixels();
    const Color32 c = Color32::From(color);
    for (size_t i = 0; i + 3 < px.size() && i + 3 < in.size(); i += 4) {
        px[i] = static_cast<uint8_t>(in[i] * c.r / 255);
        px[i + 1] = static_cast<uint8_t>(in[i + 1] * c.g / 255);
        px[i + 2] = static_cast<uint8_t>(in[i + 2] * c.b / 255);
        px[i + 3] = static_cast<uint8_t>(in[i + 3] * c.a / 255);
    }
    texture->Apply();
    return Sprite::Create(std::move(texture), name);
}

// A gold coin face: a disc with a darker rim.
Image& CoinFace(Transform& parent, const char* name, const UiLayout& layout) {
    Image& face = UiFactory::CreateImage(parent, name, layout, ShapeSprites::Disc(128), Gold);
    face.SetRaycastTarget(false);
    Image& rim = UiFactory::CreateImage(face.GetTransform(), "Rim", UiLayout::Stretch(),
                                        ShapeSprites::Ring(128, 14), Color::FromHex(0xd99a1e));
    rim.SetRaycastTarget(false);
    return face;
}

// The level's coins under the status row (six icons reach a phone's middle); the coin icons of the
// pick-ups fly to its coin.
void BuildCoinCounter(Transform& screen, Screens& out) {
    Image& panel = UiFactory::CreateImage(
        screen, "CoinCounter", UiLayout::At({0, 1}, {IconInset, -(IconInset + IconSize + 24)}, {250, 96}),
        UiFactory::RoundedBoxSprite(), {Ink.r, Ink.g, Ink.b, 0.75f});
    panel.SetType(Image::Type::Sliced);
    panel.SetRaycastTarget(false);
    out.playTopBar.emplace_back(&panel.GetRectTransform());
    Image& coin = CoinFace(panel.GetTransform(), "Coin", UiLayout::At({0, 0.5f}, {14, 0}, {72, 72}));
    Text& count = Label(panel.GetTransform(), "Count", UiLayout::Stretch(96, 0, 16, 0), "0", 64);
    count.SetAlignment(Text::Anchor::MiddleLeft);
    CoinCounter& counter = panel.GetGameObject().AddComponent<CoinCounter>();
    counter._text = &count;
    out.coinCounter = &count;
    out.coinTarget = &RectTransform::Of(coin.GetGameObject());
}

// The coin icon a pick-up shows: copied from the templates by ScoreManager's spawner.
void BuildCoinIcon(Transform& templates, Screens& out) {
    Image& icon = CoinFace(templates, "CoinIcon", UiLayout::Centered({0, 0}, {96, 96}));
    icon.GetGameObject().AddComponent<CoinIcon>();
    icon.GetGameObject().AddComponent<QVEngine::Scripts::Pooling::PoolableObject>();
    out.coinIconTemplate = &icon.GetGameObject();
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
    out.playTopBar.emplace_back(&RectTransform::Of(statusRow));

    BuildCoinCounter(screen, out);

    GameObject& clockObject = UiFactory::CreateElement(screen, "ShotClock", UiLayout::Stretch());
    ShotClock& clock = clockObject.AddComponent<ShotClock>();
    BuildShotClock(clockObject.GetTransform(), clock);
    if (Image* fill = clock._timerImage.Get()) // under the dial
        out.playTopBar.emplace_back(
            fill->GetTransform().Parent()->GetGameObject().GetComponent<RectTransform>());
    if (Text* count = clock._photoCountText.Get()) out.playTopBar.emplace_back(&count->GetRectTransform());
    BuildPlayAlbum(screen, clock, out);
    Image& flash = Backdrop(screen, "Flash", Color::white());
    flash.GetGameObject().SetActive(false);
    clock._flashImage = &flash;
    out.shotClock = &clock;
}

// The pause: a control under the shot clock on the playing screen and an overlay over every screen, last
// under the canvas so that it covers them; a tap anywhere on it resumes.
void BuildPause(Transform& root, Screens& out) {
    GameObject& object = UiFactory::CreateElement(root, "Pause", UiLayout::Stretch());
    PauseControl& control = object.AddComponent<PauseControl>();
    Ref<PauseControl> self(control);
    GameInProgressState* play = out.play.Get();
    Button& pause = Action(play ? play->GetTransform() : root, "PauseButton",
                           UiLayout::At({1, 1}, {-70, -370}, {150, 120}), "II", Ink);
    pause.OnClickEvent().AddListener([self] {
        if (PauseControl* p = self.Get()) p->Pause();
    });
    out.playTopBar.emplace_back(&RectTransform::Of(pause.GetGameObject()));

    GameObject& overlay = UiFactory::CreateElement(object.GetTransform(), "Overlay", UiLayout::Stretch());
    Image& dim = Backdrop(overlay.GetTransform(), "Dim", {0.03f, 0.04f, 0.08f, 0.78f});
    dim.SetRaycastTarget(true);
    Button& resume = dim.GetGameObject().AddComponent<Button>();
    resume.SetTargetGraphic(&dim);
    resume.SetColors(Color::white(), Color::white(), Color::white());
    resume.OnClickEvent().AddListener([self] {
        if (PauseControl* p = self.Get()) p->Resume();
    });
    Label(overlay.GetTransform(), "Title", UiLayout::Centered({0, 120}, {1000, 180}), "PAUSED", 150, Gold);
    Label(overlay.GetTransform(), "Hint", UiLayout::Centered({0, -60}, {1000, 100}), "Tap to resume", 80);
    overlay.SetActive(false);

    control.PauseButton = &pause;
    control.Overlay = &overlay;
    control.Clock = out.shotClock;
    out.pause = &control;
    out.pauseButton = &pause;
    out.resumeButton = &resume;
}

// The lost screen: its text, the missed photo in the results album's game-over frame, restart.
void BuildGameOver(GameOverState& state, PhotoAlbume& results, Screens& out) {
    Transform& screen = state.GetTransform();
    Ref<GameOverState> self(state);
    // Dark enough that the in-level screen behind does not double the missed photo.
    Backdrop(screen, "Dim", {0.04f, 0.05f, 0.09f, 0.88f});
    state.GameOverText = &Label(screen, "GameOverText", UiLayout::At({0.5f, 1}, {0, -90}, {1000, 150}),
                                "LEVEL FAILED", 120, Lost);
    // What ended the level on the way; a missed shot says so under its photo instead.
    state.CauseText =
        &Label(screen, "CauseText", UiLayout::Centered({0, 60}, {1000, 110}), "Caught by the monster", 76);
    state.CauseText->GetGameObject().SetActive(false);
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

// The leaderboard over the won screen: the player starts at 5000 and climbs by the rank curve;
// rows are coloured by rank range, the first three carry medals.
Quokka::Meta::Leaderboard& BuildLeaderboard(Transform& screen, const ScreensBuilder::Options& o) {
    using namespace Quokka::Meta;
    LeaderboardFactory::Records r;
    const GeneratedSounds& clips = GeneratedSounds::Get();
    r.config.rollSFX = clips.countdown;
    r.config.endSFXOneShot = clips.coin;
    r.rows.pseudoPool = o.names;
    r.rows.flagPool = o.flags;
    r.rows.playerSlotIndex = 1 + LeaderboardFactory::VisibleRows / 2; // the middle of the visible rows
    r.ranks.playerStartRank = 5000;
    auto colours = [](std::vector<RankRange> ranges, Color row, Color rank) {
        LeaderboardRankColorData c;
        c.rankRanges = std::move(ranges);
        c.backgroundColor = row;
        c.rankBackgroundColor = rank;
        c.playerBackgroundColor = Color::FromHex(0xffe2c4);
        c.playerRankBackgroundColor = Accent;
        return c;
    };
    r.ranks.colorData = {
        colours({{0, 3}}, Color::FromHex(0xfff3c4), Gold),
        colours({{3, 10}}, Color::FromHex(0xe8eefc), Color::FromHex(0x9db4e8)),
        colours({{10, LeaderboardConst::lastRank}}, Paper, Color::FromHex(0xc9ced8)),
    };
    const auto disc = ShapeSprites::Disc(64);
    r.ranks.medalData = {
        {{{0, 1}}, Tinted(disc, Color::FromHex(0xf5b921), "GoldMedal")},
        {{{1, 2}}, Tinted(disc, Color::FromHex(0xc4ccd6), "SilverMedal")},
        {{{2, 3}}, Tinted(disc, Color::FromHex(0xcd7f43), "BronzeMedal")},
    };
    return LeaderboardFactory::Create(screen, *o.templates, std::move(r));
}

// The won screen: the level's text, the newest photo large and the two before it under it, the
// coin tally under them; at the bottom the save-photos button and, once the tally ends, next level.
// The leaderboard comes over all of it.
void BuildWin(WinState& state, PhotoAlbume& results, const ScreensBuilder::Options& o, Screens& out) {
    Transform& screen = state.GetTransform();
    Ref<WinState> self(state);
    // Dark enough that the in-level screen behind, which still shows the last photo, does not
    // double the album.
    Backdrop(screen, "Dim", {0.04f, 0.05f, 0.09f, 0.9f});
    Text& title = Label(screen, "LevelComplate", UiLayout::At({0.5f, 1}, {0, -24}, {1000, 200}),
                        "LEVEL 1\nCOMPLETED!", 84, Go);
    title.SetLineSpacing(0.9f);
    state.LevelComplate = &title;

    GameObject& album = UiFactory::CreateElement(screen, "Album", UiLayout::Stretch());
    results._photos.emplace_back(&Photo(album.GetTransform(), "Photo 1", {0, 140}, 560));
    results._photos.emplace_back(&Photo(album.GetTransform(), "Photo 2", {-190, -150}, 360));
    results._photos.emplace_back(&Photo(album.GetTransform(), "Photo 3", {190, -150}, 360));
    state._photoAlbume = &album;

    GameObject& tally = UiFactory::CreateElement(screen, "Tally", UiLayout::Centered({0, -310}, {600, 90}));
    CoinFace(tally.GetTransform(), "Coin", UiLayout::At({0.5f, 0.5f}, {-150, 0}, {80, 80}));
    Text& coins =
        Label(tally.GetTransform(), "CoinText", UiLayout::At({0.5f, 0.5f}, {20, 0}, {220, 90}), "0", 76);
    coins.SetAlignment(Text::Anchor::MiddleLeft);
    state.CoinText = &coins;
    Text& multiply = Label(tally.GetTransform(), "MultiplyText",
                           UiLayout::At({0.5f, 0.5f}, {220, 0}, {160, 90}), "x1.0", 64);
    multiply.GetTransform().SetLocalScale({0, 0, 0}); // the tally scales it in
    multiply.GetGameObject().SetActive(false);
    state.MultiplyText = &multiply;

    // A button like the others, and a line that says what it did.
    Button& save = Action(screen, "SavePhotosButton", UiLayout::At({0.5f, 0}, {-290, 40}, {400, 130}),
                          "SAVE PHOTOS", Accent);
    if (Text* label = save.GetTransform().GetChild(0)->GetGameObject().GetComponent<Text>())
        label->SetFontSize(50);
    save.OnClickEvent().AddListener([self] {
        if (WinState* s = self.Get()) s->SavePhotos();
    });
    state.SavePhotosButton = &save;
    out.savePhotosButton = &save;
    state.SavedText =
        &Label(screen, "SavedText", UiLayout::At({0.5f, 0}, {0, 190}, {1000, 70}), "", 48, Gold);
    state.SavedText->GetGameObject().SetActive(false);

    Button& next =
        Action(screen, "NextLevelButton", UiLayout::At({0.5f, 0}, {200, 40}, {480, 130}), "NEXT LEVEL", Go);
    next.OnClickEvent().AddListener([self] {
        if (WinState* s = self.Get()) s->ShowLeaderboard();
    });
    next.GetGameObject().SetActive(false); // the tally shows it
    state.NextLevelButton = &next;
    out.nextLevelButton = &next;

    if (o.templates) {
        Quokka::Meta::Leaderboard& board = BuildLeaderboard(screen, o);
        state._leaderboard = &board;
        out.leaderboard = &board;
        if (Canvas* controls = board._interactionCanvas.Get();
            controls && controls->GetTransform().ChildCount() > 0)
            out.boardContinue = controls->GetTransform().GetChild(0)->GetGameObject().GetComponent<Button>();
    }
    if (o.flags && !o.flags->flags.empty()) state._defaultFlag = o.flags->flags.front();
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
    BuildWin(win, results, options, out);
    BuildPause(root, out);
    if (options.templates) BuildCoinIcon(*options.templates, out);
    loadout._shotClock = out.shotClock;
    return out;
}

LaneScreens ScreensBuilder::BuildLane(Scene& scene, LaneCourse& course, std::function<void()> toArena) {
    Canvas& canvas = UiFactory::CreateCanvas(scene, "Lane Screens");
    canvas.SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution(Canvas::DefaultReferenceResolution);
    canvas.SetMatchWidthOrHeight(0.5f);
    Transform& root = canvas.GetTransform();
    LaneScreens out;
    out.canvas = &canvas;
    auto& start = AddScreen<LaneStartState>(root, "LaneStartScreen");
    auto& run = AddScreen<LaneRunState>(root, "LaneRunScreen");
    auto& over = AddScreen<LaneOverState>(root, "LaneOverScreen");
    out.start = &start;
    out.run = &run;
    out.over = &over;
    start.Course = run.Course = over.Course = &course;

    auto coinPanel = [](Transform& parent, const char* name, const UiLayout& layout) -> Text& {
        Image& panel = UiFactory::CreateImage(parent, name, layout, UiFactory::RoundedBoxSprite(),
                                              {Ink.r, Ink.g, Ink.b, 0.75f});
        panel.SetType(Image::Type::Sliced);
        panel.SetRaycastTarget(false);
        CoinFace(panel.GetTransform(), "Coin", UiLayout::At({0, 0.5f}, {14, 0}, {72, 72}));
        Text& count = Label(panel.GetTransform(), "Count", UiLayout::Stretch(100, 0, 16, 0), "0", 64);
        count.SetAlignment(Text::Anchor::MiddleLeft);
        return count;
    };

    {
        Transform& s = start.GetTransform();
        Ref<LaneStartState> self(start);
        Backdrop(s, "Overlay", {0, 0, 0, 0.25f});
        Label(s, "Title", UiLayout::At({0.5f, 1}, {0, -300}, {1000, 170}), "LANE RUN", 140, Gold);
        start.CoinsText = &coinPanel(s, "Banked", UiLayout::At({0.5f, 1}, {0, -480}, {300, 96}));
        Image& tapArea = UiFactory::CreateImage(s, "StartButton", UiLayout::Stretch(), nullptr, {1, 1, 1, 0});
        Button& tap = tapArea.GetGameObject().AddComponent<Button>();
        tap.SetTargetGraphic(&tapArea);
        tap.OnClickEvent().AddListener([self] {
            if (LaneStartState* st = self.Get()) st->Run();
        });
        start.StartButton = &tap;
        out.startButton = &tap;
        TutorialHints::CreateBlinkingText(s, UiLayout::At({0.5f, 0}, {0, 150}, {900, 150}), "Tap to Run", 96);
        Label(s, "Hint", UiLayout::At({0.5f, 0}, {0, 300}, {1000, 80}), "Swipe to change lanes", 56);
        Button& arena =
            Action(s, "ArenaButton", UiLayout::At({0, 1}, {30, -30}, {260, 110}), "ARENA", Accent);
        arena.OnClickEvent().AddListener(toArena);
        start.ArenaButton = &arena;
        out.arenaButton = &arena;
    }
    {
        Transform& s = run.GetTransform();
        run.CoinsText = &coinPanel(s, "RunCoins", UiLayout::At({0, 1}, {IconInset, -IconInset}, {250, 96}));
        run.DistanceText =
            &Label(s, "Distance", UiLayout::At({1, 1}, {-IconInset, -IconInset}, {320, 96}), "0 m", 72);
        run.DistanceText.Get()->SetAlignment(Text::Anchor::MiddleRight);
        // Counters change all through a run: their pixels are kept for the longest number.
        run.DistanceText.Get()->SetReservedSize({320, 96});
        run.CoinsText.Get()->SetReservedSize({250, 96});
    }
    {
        Transform& s = over.GetTransform();
        Ref<LaneOverState> self(over);
        Backdrop(s, "Dim", {0.05f, 0.05f, 0.08f, 0.65f});
        Label(s, "Title", UiLayout::At({0.5f, 1}, {0, -260}, {1000, 170}), "YOU FELL!", 130, Lost);
        Label(s, "RunLabel", UiLayout::Centered({0, 220}, {900, 80}), "COINS THIS RUN", 56);
        GameObject& tally = UiFactory::CreateElement(s, "Tally", UiLayout::Centered({0, 100}, {600, 120}));
        CoinFace(tally.GetTransform(), "Coin", UiLayout::At({0.5f, 0.5f}, {-110, 0}, {100, 100}));
        over.RunCoinsText = &Label(tally.GetTransform(), "RunCoins",
                                   UiLayout::At({0.5f, 0.5f}, {60, 0}, {260, 120}), "+0", 100, Gold);
        over.TotalText = &Label(s, "Total", UiLayout::Centered({0, -40}, {900, 80}), "BANKED 0", 60);
        Button& restart =
            Action(s, "RestartButton", UiLayout::At({0.5f, 0}, {190, 160}, {460, 150}), "RESTART", Go);
        restart.OnClickEvent().AddListener([self] {
            if (LaneOverState* st = self.Get()) st->Restart();
        });
        over.RestartButton = &restart;
        out.restartButton = &restart;
        Button& arena =
            Action(s, "ArenaButton", UiLayout::At({0.5f, 0}, {-270, 160}, {400, 150}), "ARENA", Accent);
        // Only from the screen as it shows: a press that lands as it leaves goes nowhere.
        arena.OnClickEvent().AddListener([self, toArena] {
            if (const LaneOverState* st = self.Get(); st && st->IsShown()) toArena();
        });
        over.ArenaButton = &arena;
        out.overArenaButton = &arena;
    }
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
