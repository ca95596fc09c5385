#include "kit/LeaderboardFactory.h"

#include "host/audio/AudioSource.h"
#include "host/core/Scene.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/RectMask.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ShapeSprites.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "kit/Leaderboard.h"
#include "kit/LeaderboardAudio.h"
#include "kit/LeaderboardHaptic.h"
#include "kit/LeaderboardLayout.h"
#include "kit/LeaderboardPlayerSlot.h"

namespace Quokka::Meta {

using host::Color;
using host::UiFactory;
using host::UiLayout;
using host::Vector2;

namespace {

// The row hangs from the top centre of its parent with its pivot on its top edge, so the layout
// can place slot n at minus n row steps.
host::GameObject& MakeRowTemplate(host::Transform& templates) {
    host::GameObject& row =
        UiFactory::CreateElement(templates, "LeaderboardRow",
                                 {{0.5f, 1},
                                  {0.5f, 1},
                                  {0.5f, 1},
                                  {0, 0},
                                  {LeaderboardFactory::RowWidth, LeaderboardFactory::RowHeight}});
    // Switched off before the slot component is added, so the template itself doesn't wake;
    // CreateRows activates the copies.
    row.SetActive(false);
    auto& slot = row.AddComponent<LeaderboardPlayerSlot>();
    host::Transform& t = row.GetTransform();
    const auto box = UiFactory::RoundedBoxSprite();

    // Reaches 8 units past the row on every side and is created before the background, so it shows
    // as a rim around it.
    host::Image& outline =
        UiFactory::CreateImage(t, "Outline", UiLayout::Stretch(-8, -8, -8, -8), box, Color(1, 1, 1, 1));
    outline.SetType(host::Image::Type::Sliced);
    host::Image& bg = UiFactory::CreateImage(t, "Background", UiLayout::Stretch(), box);
    bg.SetType(host::Image::Type::Sliced);
    // The left-hand parts are placed by hand: the rank box is 190 wide, the flag starts at 210 and
    // the name at 330. Widening one means moving those after it.
    host::Image& rankBg =
        UiFactory::CreateImage(t, "RankBackground", UiLayout::At({0, 0.5f}, {0, 0}, {190, 120}), box);
    rankBg.SetType(host::Image::Type::Sliced);
    host::Text& rank =
        UiFactory::CreateText(rankBg.GetTransform(), "Rank", UiLayout::Stretch(4, 0, 4, 0), "#1", 46);
    rank.SetAlignment(host::Text::Anchor::MiddleCenter);
    // Ranks go up to 10000, so the label may shrink from 46 to 24 to keep long ones in the box.
    rank.SetBestFit(true);
    rank.SetBestFitSizes(24, 46);
    host::Image& flag = UiFactory::CreateImage(t, "Flag", UiLayout::At({0, 0.5f}, {210, 0}, {96, 60}));
    host::Text& name = UiFactory::CreateText(t, "Name", UiLayout::At({0, 0.5f}, {330, 0}, {400, 90}), "", 44,
                                             Color(0.1f, 0.1f, 0.15f, 1));
    name.SetAlignment(host::Text::Anchor::MiddleLeft);
    name.SetHorizontalOverflow(host::Text::HorizontalOverflow::Overflow);
    host::InputField& field = UiFactory::CreateInputField(
        t, "NameInput", UiLayout::At({0, 0.5f}, {325, 0}, {400, 90}), "Your name", 42);
    host::Text& score = UiFactory::CreateText(t, "Score", UiLayout::At({1, 0.5f}, {-110, 0}, {160, 90}), "0",
                                              46, Color(0.1f, 0.1f, 0.15f, 1));
    score.SetAlignment(host::Text::Anchor::MiddleRight);
    // The rows roll through ranks, names and scores: their labels never grow a texture mid-climb.
    // A name may run past its rectangle: room for the longest pseudonym.
    rank.SetReservedSize({190, 120});
    name.SetReservedSize({480, 90});
    score.SetReservedSize({160, 90});
    host::Image& medal = UiFactory::CreateImage(t, "Medal", UiLayout::At({1, 0.5f}, {-20, 0}, {80, 80}),
                                                host::ShapeSprites::Disc(64));
    // Has the medal's rectangle and is created after it, so it is drawn over the medal when both
    // show.
    host::Image& check =
        UiFactory::CreateImage(t, "Validation", UiLayout::At({1, 0.5f}, {-20, 0}, {80, 80}),
                               host::ShapeSprites::CheckMark(64, 10), Color(0.2f, 0.8f, 0.3f, 1));

    slot._rankText = &rank;
    slot._nameText = &name;
    slot._scoreText = &score;
    slot._background = &bg;
    slot._rankBackground = &rankBg;
    slot._outline = &outline.GetGameObject();
    slot._medal = &medal;
    slot._validationEffects = {&check.GetGameObject()};
    slot._nameInput = &field;
    slot._flag = &flag;
    // Only the texts and the field take the pointer: the row's boxes let presses through.
    for (host::Image* i : {&outline, &bg, &rankBg, &flag, &medal, &check})
        i->SetRaycastTarget(false);
    return row;
}

} // namespace

Leaderboard& LeaderboardFactory::Create(host::Transform& parent, host::Transform& templates,
                                        Records records) {
    host::GameObject& root = UiFactory::CreateElement(parent, "Leaderboard", UiLayout::Stretch());
    auto& source = root.AddComponent<host::AudioSource>();
    auto& audio = root.AddComponent<LeaderboardAudio>();
    audio._source = &source;
    root.AddComponent<LeaderboardHaptic>();
    auto& board = root.AddComponent<Leaderboard>();
    board._config = std::move(records.config);

    const float step = RowHeight + records.rows.spacing;

    // The board: a dimmed screen (a press anywhere is Next), the title and the masked rows.
    host::GameObject& boardObject =
        UiFactory::CreateElement(root.GetTransform(), "Board", UiLayout::Stretch());
    // Inactive until the first show: the layout makes its rows when it is first active.
    boardObject.SetActive(false);
    auto& canvas = boardObject.AddComponent<host::Canvas>();
    canvas.SetSortingOrder(20);
    // Nearly opaque: the screen under the board does not show through it.
    host::Image& dim = UiFactory::CreateImage(boardObject.GetTransform(), "Dim", UiLayout::Stretch(), nullptr,
                                              Color(0.05f, 0.07f, 0.15f, 0.95f));
    auto& tapAnywhere = dim.GetGameObject().AddComponent<host::Button>();
    tapAnywhere.SetTargetGraphic(&dim);
    tapAnywhere.SetColors(Color::white(), Color::white(), Color::white());
    tapAnywhere.OnClickEvent().AddListener(board, [](Leaderboard& b) { b.Next(); });
    // The rows, with the title just above them and the continue control just under them, fit a
    // landscape screen (1080 units high) as well as a portrait one.
    // Wide and tall enough for the player's row grown by its scale factor, and no taller: the
    // rows above and below the visible ones never peek in.
    const float viewportHeight = step * VisibleRows - records.rows.spacing;
    const float grown = (records.animation.playerUpScaleFactor - 1) * 0.5f;
    const float padX = RowWidth * grown + 12, padY = records.rows.spacing * 0.8f;
    host::GameObject& viewport = UiFactory::CreateElement(
        boardObject.GetTransform(), "Viewport",
        UiLayout::Centered({0, 30}, {RowWidth + 2 * padX, viewportHeight + 2 * padY}));
    viewport.AddComponent<host::RectMask>();
    host::Text& title = UiFactory::CreateText(
        boardObject.GetTransform(), "Title",
        UiLayout::Centered({0, 30 + viewportHeight * 0.5f + padY + 90}, {1000, 140}), "LEADERBOARD", 96);
    title.SetAlignment(host::Text::Anchor::MiddleCenter);
    title.SetShadow({0, 0, 0, 0.6f}, {4, -4});
    // The layout puts the row list one row down (two while the player's row is the top one) and
    // the first slot waits above the visible rows: the rows hang from two rows above the window.
    host::GameObject& hanger =
        UiFactory::CreateElement(viewport.GetTransform(), "RowHanger",
                                 {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 2 * step - padY}, {RowWidth, 0}});
    host::GameObject& slots = UiFactory::CreateElement(
        hanger.GetTransform(), "Slots", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -step}, {RowWidth, 0}});
    records.rows.slotPrefab = &MakeRowTemplate(templates);
    auto& layout = boardObject.AddComponent<LeaderboardLayout>();
    layout._slotParent = &host::RectTransform::Of(slots);
    layout._leaderboardData = std::move(records.rows);
    layout._leaderboardAnimationData = records.animation;
    layout._leaderboardRankData = std::move(records.ranks);
    board._canvas = &canvas;
    board._layout = &layout;

    // The continue control, over the board.
    host::GameObject& continueObject =
        UiFactory::CreateElement(root.GetTransform(), "Continue", UiLayout::Stretch());
    auto& interaction = continueObject.AddComponent<host::Canvas>();
    interaction.SetSortingOrder(21);
    UiFactory::CreateButton(continueObject.GetTransform(), "ContinueButton",
                            UiLayout::Centered({0, 30 - viewportHeight * 0.5f - padY - 100}, {560, 150}),
                            "CONTINUE", nullptr, Color(0.15f, 0.7f, 0.35f, 1))
        .OnClickEvent()
        .AddListener(board, [](Leaderboard& b) { b.Next(); });
    board._interactionCanvas = &interaction;

    boardObject.SetActive(false);
    continueObject.SetActive(false);
    return board;
}

} // namespace Quokka::Meta
