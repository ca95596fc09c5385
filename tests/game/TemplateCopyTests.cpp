// Every kind of game component, copied from an inactive template as the game copies its runner,
// bots and leaderboard rows (tests/host/TemplateCopy.h): each designer value must survive, and each
// reference into the template's tree must name the copy's object. A new component kind gets a row
// here; the host's own are in tests/host/TemplateCopyTests.cpp.

#include "host/animation/Animator.h"
#include "host/animation/AnimatorController.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/navigation/NavMeshObstacle.h"
#include "host/navigation/NavMeshStatic.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Ragdoll.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/BlobShadow.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderTexture.h"
#include "host/render/Texture.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Font.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/RawImage.h"
#include "host/ui/RectMask.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ShapeSprites.h"
#include "host/ui/Text.h"

#include "characters/AI.h"
#include "characters/AreaControl.h"
#include "characters/DynamicJoystick.h"
#include "characters/HunterAnimationController.h"
#include "characters/InputManager.h"
#include "characters/Player.h"
#include "characters/PlayerAnimationController.h"
#include "characters/RunnerModel.h"
#include "flow/CharacterShop.h"
#include "flow/GameInProgressState.h"
#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "flow/LoadoutState.h"
#include "flow/WinState.h"
#include "framework/AppInfo.h"
#include "framework/AutoMover.h"
#include "framework/AutoRotater.h"
#include "framework/Character.h"
#include "framework/CharacterManager.h"
#include "framework/DailyRewardManager.h"
#include "framework/DataManager.h"
#include "framework/PickableObject.h"
#include "framework/PoolableObject.h"
#include "framework/SoundManager.h"
#include "framework/Spawner.h"
#include "framework/WorldCurver.h"
#include "hazards/Die.h"
#include "kit/AutoLooper.h"
#include "kit/DirectionControl.h"
#include "kit/LeaderboardPlayerSlot.h"
#include "kit/ProgressBar.h"
#include "kit/Rotate.h"
#include "kit/TextTutorial.h"
#include "kit/UIScaleWave.h"
#include "level/Coin.h"
#include "level/CoinCounter.h"
#include "level/CoinIcon.h"
#include "level/FovTrigger.h"
#include "level/LevelManager.h"
#include "level/PhotoAlbume.h"
#include "level/PlayerStatusImages.h"
#include "level/ScoreManager.h"
#include "presentation/FollowFraming.h"
#include "presentation/Follower.h"
#include "presentation/PortraitFraming.h"
#include "presentation/PositionRecorder.h"
#include "presentation/ScreenshotCapture.h"
#include "presentation/ScreenshotHandler.h"
#include "tests/host/TemplateCopy.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace host;
using namespace template_copy;
namespace Managers = QVEngine::Scripts::Managers;
using QVEngine::Scripts::Characters::Character;
using QVEngine::Scripts::Pooling::PoolableObject;
using QVEngine::Scripts::Spawner::PoolSettings;
using QVEngine::Scripts::Spawner::Spawner;

namespace {

// Builds the table of component rows and hands it to the one test that runs them. A row has a
// component's name, a setter that fills the component and hangs what it refers to on the given
// tree, and a reader that lists the same fields under labels. Setter and reader belong together: a
// field left out of the reader takes no part in the check. Objects from t.inner and t.root stand
// for references into the copied tree, those from t.outside for references that lead out of it.
const std::vector<Case>& Cases() {
    using M = Managers::GameManager;
    // Static, so the table is built on the first call and the returned reference stays valid after
    // the function ends. Rows with two empty lambdas are for kinds that list no values; they keep
    // the kind in the table, so that it is still copied. The lambdas capture nothing and work only
    // through their parameters, so no row depends on another.
    static const std::vector<Case> cases = {
        // --- game/flow ---
        Row<M>(
            "GameManager",
            [](M& m, Tree& t) {
                // Values in the setters should differ from the field's default. A copy that
                // dropped the field would fall back to the default, and a value equal to it would
                // hide the loss.
                m.TargetFrameRate = 30;
                // One list holds three different state types through a common pointer type, two of
                // them on the inner object and one on the outside object. A copy has to treat each
                // entry by itself: replacing the whole list, or leaving it as it was, would be
                // wrong for some entry.
                m.states = {&t.inner.AddComponent<LoadoutState>(),
                            &t.inner.AddComponent<GameInProgressState>(),
                            &t.outside.AddComponent<WinState>()};
            },
            [](Values& v, const M& m) {
                v("targetFrameRate", m.TargetFrameRate);
                // The list is passed whole, so its length and order are part of what is listed,
                // not only its members.
                v("states", m.states);
            }),
        Row<LoadoutState>(
            "LoadoutState", [](LoadoutState&, Tree&) {}, [](Values&, const LoadoutState&) {}),
        Row<GameInProgressState>(
            "GameInProgressState", [](GameInProgressState&, Tree&) {},
            [](Values&, const GameInProgressState&) {}),
        Row<GameOverState>(
            "GameOverState", [](GameOverState&, Tree&) {}, [](Values&, const GameOverState&) {}),
        Row<WinState>(
            "WinState", [](WinState&, Tree&) {}, [](Values&, const WinState&) {}),
        Row<CharacterShop>(
            "CharacterShop",
            [](CharacterShop& s, Tree& t) {
                // A reference to a game object itself, where most fields below refer to a
                // component on one. Both sorts have to be led over to the copy, and the panel and
                // the start zone give one object inside the tree and one outside.
                s.Panel = &t.inner;
                s.StartZone = &t.outside;
                s.CoinsText = &t.inner.AddComponent<Text>();
                s.MessageText = &t.outside.AddComponent<Text>();
                // The card is filled by position, so this line depends on the order of the fields
                // in CharacterShop::Card. A field put in before the last one shifts every value
                // after it: the compiler objects only if the types no longer fit, and a null fits
                // any pointer. Check this line whenever Card changes.
                s.Cards = {{&t.inner.AddComponent<Button>(), &t.inner.AddComponent<Image>(), nullptr, nullptr,
                            nullptr, &t.inner, nullptr}};
                s.Runner = &t.inner.AddComponent<RunnerModel>();
                // The two colours differ, so a copy that gave both fields the same one would be
                // noticed.
                s.SelectedFrame = Color::red();
                s.CardFrame = Color::blue();
            },
            [](Values& v, const CharacterShop& s) {
                v("panel", s.Panel);
                v("startZone", s.StartZone);
                v("coinsText", s.CoinsText);
                v("messageText", s.MessageText);
                // The size is listed before the cards. Without it, a copy that lost its cards
                // would simply run the loop zero times; with it, such a copy reads 0 where the
                // template reads 1.
                v("cards", s.Cards.size());
                // Cards are structs holding pointers, so they are taken apart field by field. For
                // the one card above this gives three entries after the size, and the labels would
                // repeat for a second card, told apart by their order alone.
                for (const CharacterShop::Card& c : s.Cards) {
                    v("button", c.button);
                    v("frame", c.frame);
                    v("price", c.price);
                }
                v("runner", s.Runner);
                v("selectedFrame", s.SelectedFrame);
                v("cardFrame", s.CardFrame);
            }),
        // --- game/hazards, game/level ---
        Row<Die>(
            "Die", [](Die&, Tree&) {}, [](Values&, const Die&) {}),
        Row<LevelManager>(
            "LevelManager",
            [](LevelManager& l, Tree& t) {
                l.InitialObjectCount = 4;
                // A reference one level down, inside a struct inside a list. A copy that corrects
                // only the component's direct pointer fields would leave this finish line pointing
                // into the template.
                l.Levels = {LevelData{3, &t.inner}};
                l.Player = &t.inner.AddComponent<Player>();
                // Uses the pointer set on the line above, so the order of the two lines matters.
                // The same Player is now reached through two fields, and in the copy both must
                // lead to the same copied Player. The second entry sits on the outside object,
                // which keeps the list mixed.
                l.Players = {l.Player, &t.outside.AddComponent<Player>()};
                l.PlayerStatus = &t.inner.AddComponent<PlayerStatusImages>();
                l.PhotoAlbume = &t.outside.AddComponent<PhotoAlbume>();
                l.ActiveFovMeshCollider = &t.inner.AddComponent<MeshCollider>();
                // Game objects in a list, again one inside the tree and one outside, beside the
                // lists of components and of transforms in this row.
                l.Particals = {&t.inner, &t.outside};
                // A transform is neither added nor owned by this row: it comes with the object, so
                // the copy's entry must be the transform of the copied inner object.
                l.HunterStartPosition = {&t.inner.GetTransform()};
                // Parts are registered through a method and read back through Parts(), unlike the
                // public fields around them. The two calls fix the order in which the reader
                // expects them: the inner coin first, then the outside one.
                l.AddPart(t.inner.AddComponent<Coin>());
                l.AddPart(t.outside.AddComponent<Coin>());
            },
            [](Values& v, const LevelManager& l) {
                v("initialObjectCount", l.InitialObjectCount);
                v("levels", l.Levels.size());
                // Takes each level apart as the number and the object reference, so that a level
                // whose number survived but whose finish line still names the template's object is
                // told from a good one.
                for (const LevelData& d : l.Levels) {
                    v("level", d.Level);
                    v("finishLine", d.FinishLine);
                }
                v("player", l.Player);
                v("players", l.Players);
                v("playerStatus", l.PlayerStatus);
                v("photoAlbume", l.PhotoAlbume);
                v("activeFovMeshCollider", l.ActiveFovMeshCollider);
                v("particals", l.Particals);
                v("hunterStartPosition", l.HunterStartPosition);
                // Lists the parts as the component reports them, which covers whatever AddPart
                // stored without naming the storage here.
                v("parts", l.Parts());
            }),
        Row<ScoreManager>(
            "ScoreManager",
            [](ScoreManager& s, Tree& t) {
                // The coin count, 5, and the multiplier, 2, are kept different, so that neither
                // can pass for the other in the list.
                s._currentLevelCoin = 5;
                s._currentLevelCoinText = &t.inner.AddComponent<Text>();
                s.CoinPosition = &t.inner.AddComponent<RectTransform>();
                s.GemImage = &t.outside.AddComponent<RectTransform>();
                // The canvas is added only to get at its RectTransform; the field refers to that
                // RectTransform and not to the Canvas. It is on the outside object, while the coin
                // position above is on the inner one, so fields of the same pointer type lead to
                // both places.
                s.MainCanvas = &t.outside.AddComponent<Canvas>().GetRectTransform();
                s.CoinSpawner = &t.inner.AddComponent<Spawner>();
                s._currentLevelMultiplier = 2;
            },
            [](Values& v, const ScoreManager& s) {
                v("currentLevelCoin", s._currentLevelCoin);
                v("coinText", s._currentLevelCoinText);
                v("coinPosition", s.CoinPosition);
                v("gemImage", s.GemImage);
                v("mainCanvas", s.MainCanvas);
                v("coinSpawner", s.CoinSpawner);
                v("multiplier", s._currentLevelMultiplier);
            }),
        Row<PlayerStatusImages>(
            "PlayerStatusImages",
            [](PlayerStatusImages& p, Tree& t) {
                // The order is part of the value: the inner image comes first and the outside one
                // second, and a copy that swapped or merged them would list something else.
                p._images = {&t.inner.AddComponent<Image>(), &t.outside.AddComponent<Image>()};
            },
            [](Values& v, const PlayerStatusImages& p) { v("images", p._images); }),
        Row<PhotoAlbume>(
            "PhotoAlbume",
            [](PhotoAlbume& p, Tree& t) {
                // A list with one entry and, below it, a single pointer of the same component
                // type. The list leads into the tree and the single pointer out of it, so each way
                // of holding a reference is tried with a different target.
                p._photos = {&t.inner.AddComponent<RawImage>()};
                p._gameOverPhoto = &t.outside.AddComponent<RawImage>();
            },
            [](Values& v, const PhotoAlbume& p) {
                v("photos", p._photos);
                v("gameOverPhoto", p._gameOverPhoto);
            }),
        Row<Coin>(
            "Coin", [](Coin& c, Tree&) { c.Value = 3; },
            [](Values& v, const Coin& c) { v("value", c.Value); }),
        Row<CoinIcon>(
            "CoinIcon",
            [](CoinIcon& c, Tree&) {
                // Two floats that differ from each other, so a mix-up of the fields shows. The
                // reader lists the stored values without arithmetic, so 0.3, which has no exact
                // binary form, still compares equal to its own copy.
                c.FlightSeconds = 1.25f;
                c.EndScale = 0.3f;
            },
            [](Values& v, const CoinIcon& c) {
                v("flightSeconds", c.FlightSeconds);
                v("endScale", c.EndScale);
            }),
        Row<CoinCounter>(
            "CoinCounter", [](CoinCounter& c, Tree& t) { c._text = &t.inner.AddComponent<Text>(); },
            [](Values& v, const CoinCounter& c) { v("text", c._text); }),
        Row<Quokka::Meta::LeaderboardPlayerSlot>(
            "LeaderboardPlayerSlot",
            [](Quokka::Meta::LeaderboardPlayerSlot& l, Tree& t) {
                l._rankText = &t.inner.AddComponent<Text>();
                l._nameText = &t.outside.AddComponent<Text>();
                l._background = &t.inner.AddComponent<Image>();
                // The object itself and not a component on it, unlike the fields before and after.
                // The list of effects below also holds objects, one of them this same outside
                // object, so one target is reached both from a field and from a list.
                l._outline = &t.outside;
                l._medal = &t.outside.AddComponent<Image>();
                l._validationEffects = {&t.inner, &t.outside};
                l._nameInput = &t.inner.AddComponent<InputField>();
            },
            [](Values& v, const Quokka::Meta::LeaderboardPlayerSlot& l) {
                v("rankText", l._rankText);
                v("nameText", l._nameText);
                v("background", l._background);
                v("outline", l._outline);
                v("medal", l._medal);
                v("validationEffects", l._validationEffects);
                v("nameInput", l._nameInput);
            }),
        Row<FovTrigger>(
            "FovTrigger", [](FovTrigger& f, Tree& t) { f._player = &t.inner.AddComponent<Player>(); },
            [](Values& v, const FovTrigger& f) { v("player", f._player); }),
        // --- game/characters ---
        Row<Player>(
            "Player",
            [](Player& p, Tree& t) {
                // The joystick and the animation controller are on the outside object and the
                // other component references of this row are on the inner one. A copy that moved
                // every reference, or none, would fail on one of the two groups.
                p._dynamicJoystick = &t.outside.AddComponent<DynamicJoystick>();
                p._currentMoveSpeed = 300;
                p._ragdoll = &t.inner.AddComponent<Ragdoll>();
                // The field is given a Die component, so the listed reference must name the Die on
                // the copied inner object.
                p._behaviorPuppet = &t.inner.AddComponent<Die>();
                p._animator = &t.inner.AddComponent<Animator>();
                p._playerAnimationController = &t.outside.AddComponent<PlayerAnimationController>();
                p._nameCanvas = &t.inner.AddComponent<Canvas>();
                p._nameText = &t.inner.AddComponent<Text>();
                p._flag = &t.inner.AddComponent<Image>();
                // Three different numbers, so that swapped or repeated axes show as well as a lost
                // vector.
                p.StartPos = {1, 2, 3};
                // The flags are listed one by one in the reader, so a flag lost in the copy is
                // reported under its own label.
                p.IsAlive = true;
                p.IsPlayer = true;
                p.IsArrow = true;
                p.NavigationAgent = &t.inner.AddComponent<NavMeshAgent>();
            },
            [](Values& v, const Player& p) {
                v("joystick", p._dynamicJoystick);
                v("moveSpeed", p._currentMoveSpeed);
                v("ragdoll", p._ragdoll);
                v("behaviorPuppet", p._behaviorPuppet);
                v("animator", p._animator);
                v("animationController", p._playerAnimationController);
                v("nameCanvas", p._nameCanvas);
                v("nameText", p._nameText);
                v("flag", p._flag);
                v("startPos", p.StartPos);
                v("isAlive", p.IsAlive);
                v("isPlayer", p.IsPlayer);
                v("isArrow", p.IsArrow);
                v("navigationAgent", p.NavigationAgent);
            }),
        Row<PlayerAnimationController>(
            "PlayerAnimationController",
            [](PlayerAnimationController& d, Tree& t) {
                // Remembered position and running timers are set here together with the delays:
                // the row treats them all as values the copy has to keep. The four timer and delay
                // numbers, 0.01, 0.2, 0.3 and 4, are all different, so no two fields can be
                // exchanged unnoticed.
                d._lastPosition = {1, 2, 3};
                d._changeStateTimer = 0.01f;
                d._changeStateDelay = 0.2f;
                d._agentTimer = 0.3f;
                d._agentDelayTimer = 4;
                d._animator = &t.inner.AddComponent<Animator>();
                d._player = &t.inner.AddComponent<Player>();
            },
            [](Values& v, const PlayerAnimationController& d) {
                v("lastPosition", d._lastPosition);
                v("changeStateTimer", d._changeStateTimer);
                v("changeStateDelay", d._changeStateDelay);
                v("agentTimer", d._agentTimer);
                v("agentDelayTimer", d._agentDelayTimer);
                v("animator", d._animator);
                v("player", d._player);
            }),
        Row<HunterAnimationController>(
            "HunterAnimationController",
            [](HunterAnimationController& h, Tree& t) {
                h._animator = &t.inner.AddComponent<Animator>();
                h._navigationAgent = &t.inner.AddComponent<NavMeshAgent>();
                h._areaControl = &t.inner.AddComponent<AreaControl>();
                // The only reference in this row that leads out of the tree. The animator, agent
                // and area control above it are components of the inner object and must become the
                // copy's own.
                h._target = &t.outside.GetTransform();
            },
            [](Values& v, const HunterAnimationController& h) {
                v("animator", h._animator);
                v("agent", h._navigationAgent);
                v("areaControl", h._areaControl);
                v("target", h._target);
            }),
        Row<AreaControl>(
            "AreaControl",
            [](AreaControl& a, Tree& t) {
                // Transforms of both objects in a list, so each entry needs its own decision: the
                // first has to name the copy's transform, the second has no counterpart in the
                // copied tree.
                a.CharacterControllers = {&t.inner.GetTransform(), &t.outside.GetTransform()};
            },
            [](Values& v, const AreaControl& a) { v("characterControllers", a.CharacterControllers); }),
        Row<AI>(
            "AI",
            [](AI& a, Tree& t) {
                // The move speed is 250 here and 300 in the Player row, and the vector has a
                // single non-zero axis, so a value in the wrong place is easy to recognise in a
                // failure message.
                a._currentMoveSpeed = 250;
                a._animator = &t.inner.AddComponent<Animator>();
                a._moveVector = {1, 0, 0};
                a.IsAlive = true;
                a.IsArrow = true;
            },
            [](Values& v, const AI& a) {
                v("moveSpeed", a._currentMoveSpeed);
                v("animator", a._animator);
                v("moveVector", a._moveVector);
                v("isAlive", a.IsAlive);
                v("isArrow", a.IsArrow);
            }),
        // --- game/framework ---
        Row<Managers::AppInfo>(
            "AppInfo",
            [](Managers::AppInfo& a, Tree&) {
                // Eight texts, each a different letter. With so many fields of one kind, the
                // likely slip is a field copied from its neighbour, and distinct letters make any
                // such exchange visible.
                a.AppName = "A";
                a.StoreId = "b";
                a.StoreBaseLink = "c";
                a.ShareText = "d";
                a.HomePage = "e";
                a.SocialAccount = "f";
                a.SocialBaseLink = "g";
                a.SupportAddress = "h";
            },
            [](Values& v, const Managers::AppInfo& a) {
                v("appName", a.AppName);
                v("storeId", a.StoreId);
                v("storeBaseLink", a.StoreBaseLink);
                v("shareText", a.ShareText);
                v("homePage", a.HomePage);
                v("socialAccount", a.SocialAccount);
                v("socialBaseLink", a.SocialBaseLink);
                v("supportAddress", a.SupportAddress);
            }),
        Row<Managers::DataManager>(
            "DataManager",
            [](Managers::DataManager& d, Tree&) {
                // Switches, settings and the player's progress are mixed in this component, and
                // the row holds the copy to all of them. The initial coins, 50, and the current
                // coins, 7, differ on purpose of the check: a copy that started over from the
                // initial amount would read 50 under "coins".
                d._getSavedDataOnAwake = false;
                d._fileName = "Other.dat";
                d._initialCoins = 50;
                d.Coins = 7;
                d.Level = 3;
                d.HighScore = 9;
                d.Income = 1.5f;
                // A list of texts has no references to correct, but it still has to arrive with
                // its entry.
                d.UnlockedPlayers = {"ZOE"};
            },
            [](Values& v, const Managers::DataManager& d) {
                v("getSavedDataOnAwake", d._getSavedDataOnAwake);
                v("fileName", d._fileName);
                v("initialCoins", d._initialCoins);
                v("coins", d.Coins);
                v("level", d.Level);
                v("highScore", d.HighScore);
                v("income", d.Income);
                v("unlockedPlayers", d.UnlockedPlayers);
            }),
        Row<Managers::DailyRewardManager>(
            "DailyRewardManager",
            [](Managers::DailyRewardManager& d, Tree&) {
                // The numbers run from 1 to 6 in the order the reader lists them, so a value under
                // the wrong label tells at once which field it came from.
                d.RewardIntervalHours = 1;
                d.RewardIntervalMinutes = 2;
                d.RewardIntervalSeconds = 3;
                d.DefaultRewardValue = 4;
                d.MinRewardValue = 5;
                d.MaxRewardValue = 6;
            },
            [](Values& v, const Managers::DailyRewardManager& d) {
                v("hours", d.RewardIntervalHours);
                v("minutes", d.RewardIntervalMinutes);
                v("seconds", d.RewardIntervalSeconds);
                v("default", d.DefaultRewardValue);
                v("min", d.MinRewardValue);
                v("max", d.MaxRewardValue);
            }),
        Row<Character>(
            "Character",
            [](Character& c, Tree&) {
                // A number, a text, a price and a colour: plain values, with nothing taken from
                // the tree. In the colour only green is 0, so exchanging green with another
                // channel would show.
                c.CharacterSequenceNumber = 2;
                c.CharacterName = "ZOE";
                c.Price = 100;
                c.CharColor = {1, 0, 1, 1};
            },
            [](Values& v, const Character& c) {
                v("sequenceNumber", c.CharacterSequenceNumber);
                v("name", c.CharacterName);
                v("price", c.Price);
                v("color", c.CharColor);
            }),
        Row<Managers::CharacterManager>(
            "CharacterManager",
            [](Managers::CharacterManager& m, Tree& t) {
                // One character inside the tree and one outside, in a list of pointers to the same
                // component type, so only the place of the object decides what the copy's entry
                // should be.
                m.Characters = {&t.inner.AddComponent<Character>(), &t.outside.AddComponent<Character>()};
            },
            [](Values& v, const Managers::CharacterManager& m) { v("characters", m.Characters); }),
        Row<Spawner>(
            "Spawner",
            [](Spawner& s, Tree& t) {
                s.Type = QVEngine::Scripts::Spawner::SpawnerType::Distance;
                s.OnlySpawnWhileGameInProgress = false;
                s.InitialDelay = 1;
                // The two settings are filled first and copied into the pool list further down, so
                // a change made to them after that line would not reach the spawner.
                PoolSettings inside, elsewhere;
                inside.ObjectToPool = &t.inner;
                inside.InitialSize = 3;
                inside.PoolCanExpand = false;
                // Only the object is set on the second pool; its size and its expansion switch
                // keep their defaults. Beside the fully set first pool this shows whether the copy
                // keeps each pool's own values or repeats those of one pool.
                elsewhere.ObjectToPool = &t.outside;
                s.Pools = {inside, elsewhere};
                s.PoolingMethod = QVEngine::Scripts::Spawner::PoolingMethod::RandomBetweenObjects;
                s.CanPoolSameObjectTwice = false;
                // The ranges below have lower and upper ends that differ: sizes 2 and 3, turns 10
                // and 20, times 1 and 3, gaps 2 and 4. A copy that wrote one end into both fields
                // would therefore be caught in every pair.
                s.MinimumSize = {2, 2, 2};
                s.MaximumSize = {3, 3, 3};
                s.PreserveRatio = false;
                s.MinimumRotation = {0, 10, 0};
                s.MaximumRotation = {0, 20, 0};
                s.MinSpawnTime = 1;
                s.MaxSpawnTime = 3;
                s.MinimumGap = {0, 0, 2};
                s.MaximumGap = {0, 0, 4};
                s.CalculateObjectSize = true;
            },
            [](Values& v, const Spawner& s) {
                v("type", s.Type);
                v("onlyWhileInProgress", s.OnlySpawnWhileGameInProgress);
                v("initialDelay", s.InitialDelay);
                // The size comes first, then three entries for each pool, so the two pools set
                // above give seven entries. The pool object is listed as a reference and the other
                // two as plain values.
                v("pools", s.Pools.size());
                for (const PoolSettings& p : s.Pools) {
                    v("pool object", p.ObjectToPool);
                    v("pool initialSize", p.InitialSize);
                    v("pool canExpand", p.PoolCanExpand);
                }
                v("poolingMethod", s.PoolingMethod);
                v("canPoolSameObjectTwice", s.CanPoolSameObjectTwice);
                v("minimumSize", s.MinimumSize);
                v("maximumSize", s.MaximumSize);
                v("preserveRatio", s.PreserveRatio);
                v("minimumRotation", s.MinimumRotation);
                v("maximumRotation", s.MaximumRotation);
                v("minSpawnTime", s.MinSpawnTime);
                v("maxSpawnTime", s.MaxSpawnTime);
                v("minimumGap", s.MinimumGap);
                v("maximumGap", s.MaximumGap);
                v("calculateObjectSize", s.CalculateObjectSize);
            }),
        Row<PoolableObject>(
            "PoolableObject",
            [](PoolableObject& p, Tree&) {
                // A lifetime and a pool name, with no reference. The name is plain text, so the
                // copy keeps it as it is and nothing in it is led over to the copied tree.
                p.LifeTime = 2;
                p.PoolName = "Coins";
            },
            [](Values& v, const PoolableObject& p) {
                v("lifeTime", p.LifeTime);
                v("poolName", p.PoolName);
            }),
        Row<QVEngine::Scripts::PickableObjects::PickableObject>(
            "PickableObject",
            [](QVEngine::Scripts::PickableObjects::PickableObject& p, Tree& t) {
                p.PickEffect = &t.outside;
                // The clip is made here and belongs to no object of the tree, so it is a reference
                // with nothing to lead over. The round brackets matter: they make 64 samples of
                // 0.1, where braces would make a list of just the two numbers.
                p.PickSoundFx = AudioClip::Create("Chime", std::vector<float>(64, 0.1f));
            },
            [](Values& v, const QVEngine::Scripts::PickableObjects::PickableObject& p) {
                v("pickEffect", p.PickEffect);
                v("pickSoundFx", p.PickSoundFx);
            }),
        Row<QVEngine::Scripts::Helpers::AutoMover>(
            "AutoMover",
            [](QVEngine::Scripts::Helpers::AutoMover& m, Tree&) {
                // Speed and acceleration differ, and the direction has one non-zero axis. The
                // space is an enum value, listed as such by the reader.
                m.Speed = 5;
                m.Acceleration = 2;
                m.Direction = {0, 0, 1};
                m.MovementSpace = host::Space::Self;
            },
            [](Values& v, const QVEngine::Scripts::Helpers::AutoMover& m) {
                v("speed", m.Speed);
                v("acceleration", m.Acceleration);
                v("direction", m.Direction);
                v("movementSpace", m.MovementSpace);
            }),
        Row<QVEngine::Scripts::Helpers::AutoRotater>(
            "AutoRotater",
            [](QVEngine::Scripts::Helpers::AutoRotater& r, Tree& t) {
                r.UpdateMode = QVEngine::Scripts::Helpers::AutoRotater::UpdateModes::PerPhysicsStep;
                r.Rotating = false;
                r.RotationSpace = host::Space::World;
                r.RandomRotation = true;
                // The three speed vectors use the numbers 1 to 9 once each, so a swapped axis or a
                // vector copied into its neighbour can be named from the failing value alone.
                r.MinRotationSpeed = {1, 2, 3};
                r.MaxRotationSpeed = {4, 5, 6};
                r.RotationSpeed = {7, 8, 9};
                r.Orbiting = r.AdditiveOrbitRotation = true;
                // The one reference among this component's many plain fields. It names the
                // transform of the inner object, so in the copy it must be the transform of that
                // object's copy.
                r.OrbitCenterTransform = &t.inner.GetTransform();
                r.MinOrbitCenterOffset = {-1, 0, 0};
                r.MaxOrbitCenterOffset = {1, 0, 0};
                r.OrbitRotationAxis = {0, 0, 1};
                r.OrbitRotationSpeed = 30;
                r.OrbitCorrectionSpeed = 4;
                r.RandomOrbitRadius = false;
                // Minimum, maximum and current radius are 0.5, 2 and 6. The current one lies
                // outside the range of the other two, so a copy that drew or clamped it anew
                // within the range could not arrive at 6.
                r.MinOrbitRadius = 0.5f;
                r.MaxOrbitRadius = 2;
                r.OrbitRadius = 6;
                r.ResetRandom = true;
                r.ResetRandomInterval = 2;
            },
            [](Values& v, const QVEngine::Scripts::Helpers::AutoRotater& r) {
                // The list follows the order of the assignments, which makes a field missing from
                // one side easy to find. Keep that order when a field is added.
                v("updateMode", r.UpdateMode);
                v("rotating", r.Rotating);
                v("rotationSpace", r.RotationSpace);
                v("randomRotation", r.RandomRotation);
                v("minRotationSpeed", r.MinRotationSpeed);
                v("maxRotationSpeed", r.MaxRotationSpeed);
                v("rotationSpeed", r.RotationSpeed);
                v("orbiting", r.Orbiting);
                v("additiveOrbitRotation", r.AdditiveOrbitRotation);
                v("orbitCenterTransform", r.OrbitCenterTransform);
                v("minOrbitCenterOffset", r.MinOrbitCenterOffset);
                v("maxOrbitCenterOffset", r.MaxOrbitCenterOffset);
                v("orbitRotationAxis", r.OrbitRotationAxis);
                v("orbitRotationSpeed", r.OrbitRotationSpeed);
                v("orbitCorrectionSpeed", r.OrbitCorrectionSpeed);
                v("randomOrbitRadius", r.RandomOrbitRadius);
                v("minOrbitRadius", r.MinOrbitRadius);
                v("maxOrbitRadius", r.MaxOrbitRadius);
                v("orbitRadius", r.OrbitRadius);
                v("resetRandom", r.ResetRandom);
                v("resetRandomInterval", r.ResetRandomInterval);
            }),
        Row<QVEngine::Scripts::Helpers::WorldCurver>(
            "WorldCurver", [](QVEngine::Scripts::Helpers::WorldCurver& c, Tree&) { c.CurveStrength = 0.02f; },
            [](Values& v, const QVEngine::Scripts::Helpers::WorldCurver& c) {
                v("curveStrength", c.CurveStrength);
            }),
        Row<Managers::SoundManager>(
            "SoundManager",
            [](Managers::SoundManager& s, Tree&) {
                s.MusicUsedAsSound = false;
                s.MusicEnabled = false;
                s.SoundEnabled = false;
                s.HapticsEnabled = false;
                // The limit is set through a method and read back through another, while the
                // switches above are plain fields. What counts for the copy is the number that the
                // getter reports, 3.
                s.SetMaxSimultaneousSounds(3);
            },
            [](Values& v, const Managers::SoundManager& s) {
                v("musicUsedAsSound", s.MusicUsedAsSound);
                v("musicEnabled", s.MusicEnabled);
                v("soundEnabled", s.SoundEnabled);
                v("hapticsEnabled", s.HapticsEnabled);
                v("maxSimultaneousSounds", s.MaxSimultaneousSounds());
            }),
        // --- game/characters ---
        Row<DynamicJoystick>(
            "DynamicJoystick",
            [](DynamicJoystick& j, Tree& t) {
                // RectTransform::Of is used here where other rows add a component. The three
                // rectangles are on three different objects, the inner one, the root and the
                // outside one, so this row also has a reference to the root of the tree, which
                // must become the root of the copy.
                j._joystickBG = &RectTransform::Of(t.inner);
                j._joystickHandle = &RectTransform::Of(t.root);
                j._canvas = &RectTransform::Of(t.outside);
                j._mainCamera = &t.outside.AddComponent<Camera>();
            },
            [](Values& v, const DynamicJoystick& j) {
                v("joystickBG", j._joystickBG);
                v("joystickHandle", j._joystickHandle);
                v("canvas", j._canvas);
                v("mainCamera", j._mainCamera);
            }),
        Row<Managers::InputManager>(
            "InputManager",
            [](Managers::InputManager& i, Tree&) {
                // 40 and 60, so that the two axes cannot stand in for each other.
                i.SensitivityX = 40;
                i.SensitivityY = 60;
            },
            [](Values& v, const Managers::InputManager& i) {
                v("sensitivityX", i.SensitivityX);
                v("sensitivityY", i.SensitivityY);
            }),
        // --- game/kit ---
        Row<Quokka::Visual::UI::DirectionControl>(
            "DirectionControl",
            [](Quokka::Visual::UI::DirectionControl& d, Tree&) {
                // One statement clears both switches, but the reader lists them apart, so each is
                // still checked by itself.
                d.up = d.down = false;
                d.direction = Quokka::Visual::UI::Direction::Right;
                d.isRandom = true;
                d.timeTranslation = 0.8f;
                d.distanceTranslation = 70;
            },
            [](Values& v, const Quokka::Visual::UI::DirectionControl& d) {
                v("up", d.up);
                v("down", d.down);
                v("direction", d.direction);
                v("isRandom", d.isRandom);
                v("timeTranslation", d.timeTranslation);
                v("distanceTranslation", d.distanceTranslation);
            }),
        Row<Quokka::Visual::UI::TextTutorial>(
            "TextTutorial",
            [](Quokka::Visual::UI::TextTutorial& x, Tree& t) {
                // The group is added to the inner object, so the copy must fade its own group; a
                // reference left on the template's would change the wrong object and leave the
                // copy as it was.
                x.canvasGroup = &t.inner.AddComponent<CanvasGroup>();
                x.isBlinking = false;
                x.blinkTime = 1.5f;
                x.fadingIn = false;
            },
            [](Values& v, const Quokka::Visual::UI::TextTutorial& x) {
                v("canvasGroup", x.canvasGroup);
                v("isBlinking", x.isBlinking);
                v("blinkTime", x.blinkTime);
                v("fadingIn", x.fadingIn);
            }),
        Row<Quokka::Visual::Rotate>(
            "Rotate",
            [](Quokka::Visual::Rotate& r, Tree&) {
                r.speed = 3;
                // Only the middle axis is non-zero, so a rotation that arrives on another axis
                // differs from the one set.
                r.eulerAngles = {0, 90, 0};
            },
            [](Values& v, const Quokka::Visual::Rotate& r) {
                v("speed", r.speed);
                v("eulerAngles", r.eulerAngles);
            }),
        Row<Quokka::Visual::UIScaleWave>(
            "UIScaleWave",
            [](Quokka::Visual::UIScaleWave& s, Tree&) {
                s._speed = 2;
                s._amount = 0.1f;
            },
            [](Values& v, const Quokka::Visual::UIScaleWave& s) {
                v("speed", s._speed);
                v("amount", s._amount);
            }),
        Row<AutoLooper>(
            "AutoLooper",
            [](AutoLooper& a, Tree&) {
                // Negative, so a lost sign would show too; the duration and the ease are listed
                // beside it as a number and an enum value.
                a.ToMoveX = -50;
                a.Duration = 1;
                a.Ease = Ease::InOutSine;
            },
            [](Values& v, const AutoLooper& a) {
                v("toMoveX", a.ToMoveX);
                v("duration", a.Duration);
                v("ease", a.Ease);
            }),
        Row<ProgressBar>(
            "ProgressBar", [](ProgressBar&, Tree&) {}, [](Values&, const ProgressBar&) {}),
        // --- game/presentation ---
        Row<Follower>(
            "Follower",
            [](Follower& f, Tree& t) {
                // Chained assignments keep this long row short, but each field they touch has its
                // own line in the reader. Adding a field to a chain without adding it there would
                // leave it unchecked.
                f.FollowPosition = f.FollowRotation = false;
                // Refers to the inner object itself. A copy that kept the template's object here
                // would go on following the template and not its own child.
                f.Target = &t.inner;
                f.Type = Follower::FollowType::World;
                f.Offset = {0, 8, -6};
                f.AddInitialDistanceXToXOffset = f.AddInitialDistanceYToYOffset = true;
                f.AddInitialDistanceZToZOffset = true;
                f.InterpolatePosition = f.InterpolateRotation = false;
                f.FollowPositionSpeed = 4;
                f.FollowRotationSpeed = 5;
                f.UpdateMode = Follower::Modes::AfterFrameUpdates;
                f.FollowPositionX = f.FollowPositionY = f.FollowPositionZ = false;
                f.UseMinimumDistanceBeforeFollow = f.UseMaximumDistance = true;
                // The smaller and the larger distance, 0.5 and 12, differ like the two speeds
                // above, 4 and 5, so each pair would show an exchange.
                f.MinimumDistanceBeforeFollow = 0.5f;
                f.MaximumDistance = 12;
            },
            [](Values& v, const Follower& f) {
                v("followPosition", f.FollowPosition);
                v("followRotation", f.FollowRotation);
                v("target", f.Target);
                v("type", f.Type);
                v("offset", f.Offset);
                v("addX", f.AddInitialDistanceXToXOffset);
                v("addY", f.AddInitialDistanceYToYOffset);
                v("addZ", f.AddInitialDistanceZToZOffset);
                v("interpolatePosition", f.InterpolatePosition);
                v("interpolateRotation", f.InterpolateRotation);
                v("positionSpeed", f.FollowPositionSpeed);
                v("rotationSpeed", f.FollowRotationSpeed);
                v("updateMode", f.UpdateMode);
                v("x", f.FollowPositionX);
                v("y", f.FollowPositionY);
                v("z", f.FollowPositionZ);
                v("useMinimum", f.UseMinimumDistanceBeforeFollow);
                v("minimum", f.MinimumDistanceBeforeFollow);
                v("useMaximum", f.UseMaximumDistance);
                v("maximum", f.MaximumDistance);
            }),
        Row<PositionRecorder>(
            "PositionRecorder",
            [](PositionRecorder& r, Tree&) {
                // The history limit and the multiplier are listed; the row sets no recorded
                // positions, so the history itself is not part of this check.
                r._maxHistory = 30;
                r.Multiplier = 2;
            },
            [](Values& v, const PositionRecorder& r) {
                v("maxHistory", r._maxHistory);
                v("multiplier", r.Multiplier);
            }),
        Row<PositionRecordFollower>(
            "PositionRecordFollower", [](PositionRecordFollower&, Tree&) {},
            [](Values&, const PositionRecordFollower&) {}),
        Row<FollowFraming>(
            "FollowFraming",
            [](FollowFraming& f, Tree& t) {
                f.follower = &t.inner.AddComponent<Follower>();
                // A transform on the outside object, while the follower above is a component of
                // the inner one. The overlay list below has a rectangle on each of them, so the
                // row holds single references and a list, with targets on both sides.
                f.screen = &t.outside.GetTransform();
                f.overlay = {&t.inner.AddComponent<RectTransform>(),
                             &t.outside.AddComponent<RectTransform>()};
                // The seven settings from here down are all different numbers. The offset has a
                // negative third axis, and no number is repeated among the angles, heights and
                // margins, so a value that turns up under a wrong label can be traced to its
                // field.
                f.offset = {0, 12, -9};
                f.pitch = 31;
                f.heading = 15;
                f.targetHeight = 1.7f;
                f.floorAround = 3;
                f.margin = 0.07f;
                f.maxPullBack = 22;
            },
            [](Values& v, const FollowFraming& f) {
                v("follower", f.follower);
                v("screen", f.screen);
                v("overlay", f.overlay);
                v("offset", f.offset);
                v("pitch", f.pitch);
                v("heading", f.heading);
                v("targetHeight", f.targetHeight);
                v("floorAround", f.floorAround);
                v("margin", f.margin);
                v("maxPullBack", f.maxPullBack);
            }),
        Row<PortraitFraming>(
            "PortraitFraming",
            [](PortraitFraming& f, Tree&) {
                // 40 and 70 differ, so the angle and its horizontal minimum cannot be taken for
                // each other.
                f.fieldOfView = 40;
                f.minHorizontalFieldOfView = 70;
            },
            [](Values& v, const PortraitFraming& f) {
                v("fieldOfView", f.fieldOfView);
                v("minHorizontalFieldOfView", f.minHorizontalFieldOfView);
            }),
        Row<ScreenshotCapture>(
            "ScreenshotCapture", [](ScreenshotCapture&, Tree&) {}, [](Values&, const ScreenshotCapture&) {}),
        Row<ScreenshotHandler>(
            "ScreenshotHandler",
            [](ScreenshotHandler& h, Tree& t) {
                h.MyCamera = &t.inner.AddComponent<Camera>();
                // A pending request and not a setting, yet the row expects the copy to carry it,
                // just as it expects the camera above to become the copy's own.
                h.takeScreenshotOnNextFrame = true;
            },
            [](Values& v, const ScreenshotHandler& h) {
                v("myCamera", h.MyCamera);
                v("takeScreenshotOnNextFrame", h.takeScreenshotOnNextFrame);
            }),
    };
    return cases;
}

} // namespace

TEST(TemplateCopy, EveryGameComponentKeepsItsDesignerValuesAndItsReferencesIntoTheTreeNameTheCopy) {
    // Every row runs inside this single test, so the row's name, given as its first argument, is
    // what tells the kinds apart.
    RunAll(Cases());
}
