#include "scene/GameScene.h"

#include "characters/AreaControl.h"
#include "characters/CharacterControllers.h"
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
#include "framework/CharacterManager.h"
#include "framework/DataManager.h"
#include "framework/GeneratedSounds.h"
#include "framework/SoundManager.h"
#include "framework/Spawner.h"
#include "hazards/BurstEffect.h"
#include "host/animation/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/Layers.h"
#include "host/core/Scene.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Ragdoll.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/BlobShadow.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/PrimitiveMesh.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "kit/DefaultPseudonyms.h"
#include "kit/FlagPainter.h"
#include "kit/Rotate.h"
#include "kit/TutorialHints.h"
#include "level/CameraManager.h"
#include "level/Coin.h"
#include "level/FieldOfView.h"
#include "level/FovTrigger.h"
#include "level/LevelManager.h"
#include "level/PhotoAlbume.h"
#include "level/QuestPointer.h"
#include "level/ScoreManager.h"
#include "level/ShotClock.h"
#include "presentation/FollowFraming.h"
#include "presentation/Follower.h"
#include "presentation/IdleFeed.h"
#include "presentation/NameLabels.h"
#include "presentation/PointerClear.h"
#include "presentation/ScreenshotCapture.h"
#include "presentation/ViewHint.h"
#include "presentation/WallFade.h"
#include "scene/CharactersBuilder.h"
#include "scene/GameLayers.h"
#include "scene/HazardsBuilder.h"
#include "scene/HunterBuilder.h"
#include "scene/PersistentServices.h"
#include "scene/RunnerBuilder.h"
#include "scene/SceneSwitch.h"
#include "scene/Shapes.h"

#include <string>

using namespace host;
using QVEngine::Scripts::Characters::CharacterControllers;

namespace GameScene {

namespace {

AudioSource& AddSource(Scene& scene, Transform& parent, const char* name, float volume) {
    AudioSource& source = scene.CreateGameObject(name, &parent).AddComponent<AudioSource>();
    source.SetVolume(volume);
    return source;
}

} // namespace

// The sound service with its three sources and the generated clips; one that survived the last
// scene keeps its own, and its music plays on.
void AddSoundManager(Scene& scene) {
    using namespace QVEngine::Scripts::Managers;
    if (SoundManager* kept = SoundManager::Existing(); kept && kept->GetGameObject().IsDontDestroyOnLoad())
        return;
    GameObject& go = scene.CreateGameObject("SoundManager");
    SoundManager& sound = go.AddComponent<SoundManager>();
    Transform& t = go.GetTransform();
    // The music sits under the effects; foot steps are frequent, so they are quieter still.
    sound.SetSources(AddSource(scene, t, "Music", 0.45f), AddSource(scene, t, "Effects", 1.0f),
                     AddSource(scene, t, "SpecialEffects", 0.5f));

    const GeneratedSounds& clips = GeneratedSounds::Get();
    auto make = [](const GeneratedSounds::Clip& clip) { return std::make_shared<Sound>(clip); };
    SoundManager::Sounds s;
    s.backgroundMusic = make(clips.music);
    s.coin = make(clips.coin);
    s.gameOver = make(clips.gameOver);
    s.win = make(clips.win);
    s.countdown = make(clips.countdown);
    s.teleport = make(clips.teleport);
    s.death = make(clips.death);
    s.camera = make(clips.camera);
    s.warning = make(clips.warning);
    for (const auto& c : clips.glass)
        s.glass.push_back(make(c));
    for (const auto& c : clips.footsteps)
        s.footsteps.push_back(make(c));
    for (const auto& c : clips.hits)
        s.hits.push_back(make(c));
    sound.SetSounds(s);
}

namespace {

// The effects a death leaves: [0] laser, [1] any other death, [2] water splash. Pooled by the level
// manager; each copy goes back to its pool once it has played.
std::vector<Ref<GameObject>> BuildEffectTemplates(Scene& scene, Transform& templates) {
    std::vector<Ref<GameObject>> out;
    for (BurstEffect::Kind kind :
         {BurstEffect::Kind::LaserBurst, BurstEffect::Kind::DeathBurst, BurstEffect::Kind::Splash})
        out.emplace_back(&BurstEffect::MakeTemplate(scene, templates, kind));
    return out;
}

// The bots, Players[1..]: copies of the runner at the start positions after the player's, each
// walked by its agent, in its own colour, with a flag beside its name and an icon in the row.
void AddBots(Scene& scene, Transform& arena, const GameObject& runnerTemplate, const LevelLayout& layout,
             LevelManager& levels, Screens& screens) {
    for (int i = 1; i <= layout.bots.count; ++i) {
        levels.Players.emplace_back(&RunnerBuilder::Bot(
            scene, arena, runnerTemplate, i, layout.startPositions[static_cast<size_t>(i)], layout));
        ScreensBuilder::AddStatusIcon(screens);
    }
}

// The monster, inactive until the start screen lets it in (from level 3), at its first start point.
void AddHunter(Scene& scene, Transform& arena, const LevelLayout& layout, const LevelBuild& level,
               LevelManager& levels, const Screens& screens) {
    const Vector3 start = layout.hunterStartPositions.empty() ? Vector3() : layout.hunterStartPositions[0];
    HunterAnimationController& hunter = HunterBuilder::Build(scene, arena, layout.hunter, start);
    levels.HunterAnimationController = &hunter;
    levels.HunterStartPosition = level.places.hunterStarts;
    if (ShotClock* clock = screens.shotClock.Get()) clock->_hunterAgent = hunter._navigationAgent;
}

// Every level camera's view: its fan on the floor, cut by the obstacle layers, and the probe
// surface the runners touch.
void AddViews(Scene& scene, const LevelBuild& level) {
    for (const LevelBuild::CameraRig& rig : level.cameras) {
        GameObject* view = rig.view.Get();
        if (!view) continue;
        const LevelLayout::Camera& c = rig.values;
        FieldOfView& fov = view->AddComponent<FieldOfView>();
        fov.viewRadius = c.viewRadius;
        fov.viewAngle = c.viewAngle;
        fov.meshResolution = c.meshResolution;
        fov.edgeResolveIterations = c.edgeResolveIterations;
        fov.edgeDstThreshold = c.edgeDstThreshold;
        fov.obstacleMask = 0;
        for (const std::string& layer : c.obstacleMask)
            if (const int bit = Layers::NameToLayer(layer); bit >= 0) fov.obstacleMask |= 1u << bit;
        fov.viewMeshFilter = &view->AddComponent<MeshFilter>();
        view->AddComponent<MeshRenderer>(level.viewMaterial);
        if (level.viewMaterial) {
            Color edge = level.viewMaterial->GetColor();
            edge.a = 1;
            fov.surfaceColor = level.viewMaterial->GetColor();
            fov.outlineColor = edge;
        }
        GameObject& outline =
            scene.CreateGameObject("Outline " + std::to_string(c.index), &view->GetTransform());
        fov.outlineMeshFilter = &outline.AddComponent<MeshFilter>();
    }
}

// The level's services and the designers' fields that point into the arena and the screens.
LevelManager& AddLevelServices(Scene& scene, const LevelLayout& layout, const LevelBuild& level,
                               const Screens& screens, Player& player,
                               const std::vector<Ref<GameObject>>& effects) {
    LevelManager& levels = PersistentServices::Adopt<LevelManager>(scene, "LevelManager");
    // Every load alike, a new manager or one that outlived the last scene: the old lists go.
    levels.ForgetScene();
    levels.InitialObjectCount = layout.initialObjectCount;
    levels.Player = &player;
    levels.Players = {&player};
    levels.PlayerStatus = screens.status;
    levels.PhotoAlbume = screens.resultsAlbum;
    levels.QuestPointer = screens.pointer;
    levels.Particals = effects;

    CameraManager& cameras = scene.CreateGameObject("CameraManager").AddComponent<CameraManager>();
    for (const LevelBuild::CameraRig& rig : level.cameras)
        cameras._cameras.push_back(rig.camera);
    cameras.ScreenMaterial = level.screenMaterial;
    cameras._cpi = layout.fixedSequence;

    if (ShotClock* clock = screens.shotClock.Get()) clock->_photoCount = layout.photoCount;

    auto& input =
        scene.CreateGameObject("InputManager").AddComponent<QVEngine::Scripts::Managers::InputManager>();
    input.SensitivityX = layout.input.sensitivityX;
    input.SensitivityY = layout.input.sensitivityY;
    PersistentServices::Adopt<ScoreManager>(scene, "ScoreManager").ResetCoins();
    return levels;
}

// The main camera follows the player's runner from the layout's offset, framed so that the
// in-level screen stays in the picture with the runner, clear of the playing screen's top bar.
void FollowRunner(const LevelLayout& layout, const LevelBuild& level, const Screens& screens,
                  Player& player) {
    Camera* main = level.mainCamera.Get();
    if (!main) return;
    const LevelLayout::MainCamera& m = layout.mainCamera;
    Follower& follow = main->GetGameObject().AddComponent<Follower>();
    follow.Target = &player.GetGameObject();
    follow.Type = Follower::FollowType::World;
    follow.Offset = m.offset;
    follow.FollowRotation = false;
    follow.FollowPositionSpeed = m.followSpeed;
    // After the runner has moved this frame, so the view never lags a frame behind it.
    follow.UpdateMode = Follower::Modes::AfterFrameUpdates;

    // Added after the follower, so it turns the camera where the follower has just put it.
    FollowFraming& framing = main->GetGameObject().AddComponent<FollowFraming>();
    framing.follower = follow;
    framing.screen = level.screenFrame;
    framing.overlay = screens.playTopBar;
    framing.offset = m.offset;
    framing.pitch = m.rotation.x;
    framing.heading = m.rotation.y;
    framing.targetHeight = layout.runner.height;
    framing.floorAround = m.floorAround;
    framing.margin = m.margin;
    framing.maxPullBack = m.maxPullBack;
}

// The start screen's picture on the in-level screen: a camera where the far level camera (the
// fifth, when the arena has one) stands, looking down the arena at the runners' start.
void AddIdleFeed(Scene& scene, const LevelBuild& level) {
    if (level.cameras.empty() || !level.root) return;
    const Camera* source = level.cameras[std::min<size_t>(4, level.cameras.size() - 1)].camera.Get();
    if (!source) return;
    GameObject& object = scene.CreateGameObject("Idle Feed", &level.root->GetTransform());
    object.GetTransform().SetPositionAndRotation(source->GetTransform().Position(),
                                                 source->GetTransform().Rotation());
    Camera& camera = object.AddComponent<Camera>();
    camera.SetFieldOfView(source->FieldOfView());
    camera.SetClipPlanes(source->NearClipPlane(), source->FarClipPlane());
    camera.SetDepth(-1);
    camera.SetEnabled(false);
    IdleFeed& feed =
        scene.CreateGameObject("Idle Feed Switch", &level.root->GetTransform()).AddComponent<IdleFeed>();
    feed.Camera = &camera;
    feed.ScreenMaterial = level.screenMaterial;
}

// The first level's hint over the live view: a blinking line and a pointer down at the view,
// with the names under the screens' own elements.
void AddViewHint(const LevelBuild& level, const Screens& screens, Transform& labels) {
    Canvas& canvas = *screens.canvas.Get();
    GameObject& object = UiFactory::CreateElement(labels, "ViewHint", UiLayout::Stretch());
    ViewHint& hint = object.AddComponent<ViewHint>();
    GameObject& line = UiFactory::CreateElement(object.GetTransform(), "Hint",
                                                {{0, 0}, {0, 0}, {0.5f, 0}, {0, 0}, {760, 190}});
    Image& card =
        UiFactory::CreateImage(line.GetTransform(), "Card", UiLayout::At({0.5f, 1}, {0, 0}, {760, 140}),
                               UiFactory::RoundedBoxSprite(), Color(0.11f, 0.13f, 0.19f, 0.85f));
    card.SetType(Image::Type::Sliced);
    card.SetRaycastTarget(false);
    Image& pointer = UiFactory::CreateImage(line.GetTransform(), "Pointer",
                                            {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 28}, {60, 52}},
                                            QuestPointer::MakeArrowSprite(64), Color::FromHex(0xffd166));
    pointer.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 270)); // points down at the floor
    pointer.SetRaycastTarget(false);
    auto& blink = TutorialHints::CreateBlinkingText(card.GetTransform(), UiLayout::Stretch(20, 10, 20, 10),
                                                    ViewHint::Text, 46);
    blink.GetGameObject().GetComponent<Text>()->SetColor(Color::white());
    line.SetActive(false);
    hint.Camera = level.mainCamera;
    hint.Canvas = &canvas;
    hint.Hint = &RectTransform::Of(line);
    hint.Pause = screens.pause;
    hint.Clock = screens.shotClock;
}

// The runners' names on the screen, under every screen's own elements (first under the canvas),
// so a panel or a dimmed screen is drawn over them; they hide while one covers the arena.
NameLabels& AddNameLabels(const LevelBuild& level, const Screens& screens, LevelManager& levels) {
    Canvas& canvas = *screens.canvas.Get();
    GameObject& object = UiFactory::CreateElement(canvas.GetTransform(), "NameLabels", UiLayout::Stretch());
    object.GetTransform().SetAsFirstSibling();
    NameLabels& labels = object.AddComponent<NameLabels>();
    labels.Camera = level.mainCamera;
    labels.Canvas = &canvas;
    labels.Pause = screens.pause;
    labels.Clock = screens.shotClock;
    labels.Shop = screens.shop;
    labels.WallMask = Layers::GetMask({"Wall"});
    for (const auto& ref : levels.Players)
        if (Player* runner = ref.Get())
            labels.Add(*runner, runner->IsPlayer ? Color::FromHex(0xffd166) : Color::white());
    // Over the names: a label never hides the hint.
    AddViewHint(level, screens, object.GetTransform());
    return labels;
}

// The coins to collect: a template under the templates (a spinning gold disc on its edge with a
// trigger the player's runner touches), one copy at each of the layout's coin places.
std::vector<Ref<Coin>> AddCoins(Scene& scene, Transform& templates, const LevelLayout& layout,
                                const LevelBuild& level, LevelManager& levels) {
    const LevelLayout::Coin& c = layout.coin;
    GameObject& coin = scene.CreateGameObject("Coin", &templates);
    SphereCollider& trigger = coin.AddComponent<SphereCollider>();
    trigger.SetRadius(c.triggerRadius);
    trigger.SetIsTrigger(true);
    coin.AddComponent<Quokka::Visual::Rotate>().eulerAngles = {0, c.spin, 0};
    coin.AddComponent<Coin>();
    GameObject& face = Shapes::Model(scene, "Face", &coin.GetTransform(), PrimitiveType::Cylinder, c.color);
    // A cylinder stands on its axis, 2 high: turned onto its edge it faces the way the coin spins.
    face.GetTransform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    face.GetTransform().SetLocalScale({c.diameter, c.thickness / 2, c.diameter});

    std::vector<Ref<Coin>> out;
    for (const Ref<Transform>& place : level.places.coins) {
        Transform* at = place.Get();
        if (!at) continue;
        GameObject& copy = scene.Instantiate(coin, at);
        copy.GetTransform().SetLocalPosition({0, c.lift, 0});
        Coin& placed = *copy.GetComponent<Coin>();
        levels.AddPart(placed);
        out.emplace_back(&placed);
    }
    return out;
}

// The won screen stills the monster, if the arena has one.
void StillHunterOnWin(const Screens& screens, const LevelManager& levels) {
    WinState* win = screens.win.Get();
    const HunterAnimationController* hunter = levels.HunterAnimationController.Get();
    if (win && hunter) win->_hunterAgent = hunter->_navigationAgent;
}

// The coin icons of the pick-ups: ScoreManager copies them from the template through its spawner,
// places them on the screen canvas and they fly to the playing screen's counter.
void AddCoinIcons(Scene& scene, const Screens& screens, size_t coins) {
    ScoreManager* score = scene.FindFirstObjectOfType<ScoreManager>();
    GameObject* icon = screens.coinIconTemplate.Get();
    if (!score || !icon) return;
    auto& spawner = scene.CreateGameObject("CoinSpawner").AddComponent<QVEngine::Scripts::Spawner::Spawner>();
    spawner.Type = QVEngine::Scripts::Spawner::SpawnerType::Custom;
    spawner.Pools.emplace_back().ObjectToPool = icon;
    score->CoinSpawner = &spawner;
    // An icon for every coin of the arena, so icons in flight never make the pool copy in play.
    if (LevelManager* levels = scene.FindFirstObjectOfType<LevelManager>())
        levels->GetOrAddPool(*icon)->Reserve(static_cast<int>(coins) + 1);
    score->CoinPosition = screens.coinTarget;
    if (Canvas* canvas = screens.canvas.Get())
        score->MainCanvas = &RectTransform::Of(canvas->GetGameObject());
    score->_currentLevelCoinText = screens.coinCounter;
}

} // namespace

GameBuild Build(Scene& scene, const LevelLayout& layout, SceneSwitch* scenes) {
    using QVEngine::Scripts::Managers::GameManager;
    GameLayers::Define();
    scene.BeginLoad();

    GameBuild out;
    out.level = LevelBuilder::Build(scene, layout);
    AddViews(scene, out.level);

    GameObject& templates = scene.CreateGameObject("Templates");
    templates.SetActive(false);
    out.templates = &templates;
    GameObject& runnerTemplate = RunnerBuilder::Template(scene, templates.GetTransform(), layout.runner);
    out.runnerTemplate = &runnerTemplate;
    const std::vector<Ref<GameObject>> effects = BuildEffectTemplates(scene, templates.GetTransform());

    ScreensBuilder::Options screenOptions;
    screenOptions.mainCamera = out.level.mainCamera.Get();
    screenOptions.pointerBorderSize = layout.pointerBorderSize;
    screenOptions.names =
        std::make_shared<const Quokka::Pattern::Random::PseudoPool>(DefaultPseudonyms::MakePool());
    screenOptions.flags = std::make_shared<const Quokka::Pattern::Random::FlagPool>(FlagPainter::MakePool());
    screenOptions.templates = &templates.GetTransform();
    if (scenes && scenes->CanLoad(SceneSwitch::Which::Lane))
        screenOptions.toLane = [scenes] { scenes->Request(SceneSwitch::Which::Lane); };
    screenOptions.characters = CharactersBuilder::Build(scene).Characters;
    out.screens = ScreensBuilder::Build(scene, screenOptions);
    if (LoadoutState* loadout = out.screens.loadout.Get()) loadout->_startPositions = layout.startPositions;

    const Vector3 start = layout.startPositions.empty() ? Vector3() : layout.startPositions.front();
    Player& player = RunnerBuilder::PlayerRunner(scene, out.level.root->GetTransform(), runnerTemplate, start,
                                                 out.screens.joystick.Get());
    out.player = &player;
    if (CharacterShop* shop = out.screens.shop.Get()) shop->Runner = player.GetComponent<RunnerModel>();
    ScreensBuilder::AddStatusIcon(out.screens);
    FollowRunner(layout, out.level, out.screens, player);
    LevelManager& levels = AddLevelServices(scene, layout, out.level, out.screens, player, effects);
    out.levelManager = &levels;
    AddBots(scene, out.level.root->GetTransform(), runnerTemplate, layout, levels, out.screens);
    out.labels = &AddNameLabels(out.level, out.screens, levels);
    AddIdleFeed(scene, out.level);
    if (Camera* main = out.level.mainCamera.Get()) {
        PointerClear& clear = scene.CreateGameObject("Pointer Clear").AddComponent<PointerClear>();
        clear.Pointer = out.screens.pointer;
        clear.Runner = &player;
        clear.Camera = main;
        clear.Canvas = out.screens.canvas;
        WallFade& fade = main->GetGameObject().AddComponent<WallFade>();
        fade.Camera = main;
        fade.Runner = &player;
        fade.WallMask = Layers::GetMask({"Wall"});
    }
    AddHunter(scene, out.level.root->GetTransform(), layout, out.level, levels, out.screens);
    out.punchPads = HazardsBuilder::Build(scene, layout, out.level.places, levels).punchPads;
    out.coins = AddCoins(scene, templates.GetTransform(), layout, out.level, levels);
    AddCoinIcons(scene, out.screens, out.coins.size());
    StillHunterOnWin(out.screens, levels);

    // Until the level manager creates it on its own creation, the scene carries the save service:
    // every run loads the save file at start and writes it at quit.
    PersistentServices::Adopt<QVEngine::Scripts::Managers::DataManager>(scene, "DataManager");

    GameManager& gm = PersistentServices::Adopt<GameManager>(scene, "GameManager");

    AddSoundManager(scene);
    PersistentServices::Adopt<QVEngine::Scripts::Managers::AppInfo>(scene, "AppInfo");
    // S saves the screen, W at twice its size: the keys steer nothing here.
    scene.CreateGameObject("Screenshots").AddComponent<ScreenshotCapture>();

    scene.EndLoad();
    PersistentServices::KeepAcrossScenes<
        GameManager, LevelManager, ScoreManager, QVEngine::Scripts::Managers::DataManager,
        QVEngine::Scripts::Managers::SoundManager, QVEngine::Scripts::Managers::AppInfo>();
    // Each service takes this scene now that it exists, in one step and the same way on every load,
    // whether it was made for this scene or outlived the last one.
    levels.SceneLoaded();
    gm.UseStates({out.screens.loadout, out.screens.play, out.screens.win, out.screens.over});
    return out;
}

} // namespace GameScene
