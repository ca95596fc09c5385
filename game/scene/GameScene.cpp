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
#include "presentation/ScreenshotCapture.h"
#include "scene/CharactersBuilder.h"
#include "scene/GameLayers.h"
#include "scene/HazardsBuilder.h"
#include "scene/PersistentServices.h"
#include "scene/SceneSwitch.h"

#include <string>

using namespace host;
using QVEngine::Scripts::Characters::CharacterControllers;

namespace GameScene {

namespace {

// The runner's physical shape: the character's origin is at its feet.
constexpr float RunnerHeight = 2.0f, RunnerRadius = 0.4f, ProbeRadius = 0.3f, SeaProbeRadius = 0.15f;
constexpr float LabelHeight = 2.4f, LabelScale = 0.009f; // metres; metres per canvas unit
// The monster's touch is centred at its waist, so it reaches a runner's body, not only its feet.
constexpr float HunterTouchHeight = 1.2f;

GameObject& Model(Scene& scene, const std::string& name, Transform& parent, PrimitiveType type, Color color,
                  MaterialKind kind = MaterialKind::Lit) {
    GameObject& o = scene.CreateGameObject(name, &parent);
    o.AddComponent<MeshFilter>(PrimitiveMesh::Get(type));
    o.AddComponent<MeshRenderer>(Material::Create(name, kind, color));
    return o;
}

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

// At the runner's feet, inside its body's footprint: water kills the runner once its middle is
// over the edge, not when its side brushes past.
void AddSeaProbe(Scene& scene, Transform& character) {
    GameObject& probe = scene.CreateGameObject("SeaProbe", &character);
    probe.SetLayer(std::string_view("SeaTrigger"));
    probe.GetTransform().SetLocalPosition({0, SeaProbeRadius, 0});
    SphereCollider& sphere = probe.AddComponent<SphereCollider>();
    sphere.SetRadius(SeaProbeRadius);
    sphere.SetIsTrigger(true);
}

// A runner: the root (what dying and closing switch off) holding the character, whose body the
// game moves, with its animator, animation driver, figure, ragdoll, view probe and name label.
GameObject& BuildRunnerTemplate(Scene& scene, Transform& templates, const LevelLayout& layout) {
    GameObject& root = scene.CreateGameObject("Runner", &templates);
    GameObject& character = scene.CreateGameObject("Character", &root.GetTransform());
    character.SetLayer(std::string_view("Character Controller"));
    Transform& c = character.GetTransform();

    Rigidbody& body = character.AddComponent<Rigidbody>();
    body.SetFreezeRotation(true);
    body.SetMass(layout.runner.mass);
    CapsuleCollider& capsule = character.AddComponent<CapsuleCollider>();
    capsule.SetRadius(RunnerRadius);
    capsule.SetHeight(RunnerHeight);
    capsule.SetCenter({0, RunnerHeight * 0.5f, 0});
    Animator& animator = character.AddComponent<Animator>(CharacterControllers::Runner());
    Ragdoll& ragdoll = character.AddComponent<Ragdoll>();
    ragdoll.SetSettings(CharacterControllers::RunnerRagdoll());
    character.AddComponent<BlobShadow>();

    Player& player = character.AddComponent<Player>();
    player._currentMoveSpeed = layout.runner.moveSpeed;
    player._animator = &animator;
    player._ragdoll = &ragdoll;
    player._playerAnimationController = &character.AddComponent<PlayerAnimationController>();
    // Every copy builds its own figure when it is created, so that a copy's ring and colours are
    // its own.
    character.AddComponent<RunnerModel>()._footHeight = 0;

    // The probe stands as tall as the runner: a view surface at any height the runner reaches
    // flags it.
    GameObject& probe = scene.CreateGameObject("FovProbe", &c);
    probe.SetLayer(std::string_view("ViewProbe"));
    probe.SetTag("TriggerControl");
    CapsuleCollider& probeShape = probe.AddComponent<CapsuleCollider>();
    probeShape.SetRadius(ProbeRadius);
    probeShape.SetHeight(RunnerHeight);
    probeShape.SetCenter({0, RunnerHeight * 0.5f, 0});
    probeShape.SetIsTrigger(true);
    probe.AddComponent<FovTrigger>()._player = &player;
    AddSeaProbe(scene, c);

    GameObject& label = scene.CreateGameObject("NameCanvas", &c);
    RectTransform::Of(label).SetSizeDelta({480, 100}); // wide enough for the longest pseudonyms
    label.GetTransform().SetLocalPosition({0, LabelHeight, 0});
    label.GetTransform().SetLocalScale({LabelScale, LabelScale, LabelScale});
    Canvas& canvas = label.AddComponent<Canvas>();
    canvas.SetRenderMode(Canvas::RenderMode::WorldSpace);
    canvas.SetConstantScaleFactor(1);
    Image& flag =
        UiFactory::CreateImage(label.GetTransform(), "Flag", UiLayout::At({0, 0.5f}, {0, 0}, {64, 40}));
    flag.GetGameObject().SetActive(false); // the player's runner has none; a bot's is shown with its flag
    Text& name = UiFactory::CreateText(label.GetTransform(), "Name", UiLayout::Stretch(70, 0, 0, 0), "", 58);
    name.SetAlignment(Text::Anchor::MiddleCenter);
    name.SetShadow({0, 0, 0, 0.7f}, {2, -2});
    player._nameCanvas = &canvas;
    player._nameText = &name;
    player._flag = &flag;

    return root;
}

// The effects a death leaves: [0] laser, [1] any other death, [2] water splash. Pooled by the level
// manager; each copy goes back to its pool once it has played.
std::vector<Ref<GameObject>> BuildEffectTemplates(Scene& scene, Transform& templates) {
    std::vector<Ref<GameObject>> out;
    for (BurstEffect::Kind kind :
         {BurstEffect::Kind::LaserBurst, BurstEffect::Kind::DeathBurst, BurstEffect::Kind::Splash})
        out.emplace_back(&BurstEffect::MakeTemplate(scene, templates, kind));
    return out;
}

// The player's runner, a copy of the template at the first start position, steered by the joystick.
Player& AddPlayerRunner(Scene& scene, Transform& arena, const GameObject& runnerTemplate,
                        const LevelLayout& layout, DynamicJoystick* joystick) {
    const Vector3 start = layout.startPositions.empty() ? Vector3() : layout.startPositions.front();
    GameObject& root = scene.Instantiate(runnerTemplate, &arena);
    root.SetName("PlayerRunner");
    Player& player = *root.GetTransform().GetChild(0)->GetGameObject().GetComponent<Player>();
    player.GetTransform().SetPosition(start);
    player.IsPlayer = true;
    player._dynamicJoystick = joystick;
    player.SetName("You");
    // The copy is created when the scene has loaded; its figure is built then, with the ring.
    player.GetComponent<RunnerModel>()->_showRing = true;
    return player;
}

void ApplyAgent(NavMeshAgent& agent, const LevelLayout::Agent& values) {
    agent.SetSpeed(values.speed);
    agent.SetAcceleration(values.acceleration);
    agent.SetAngularSpeed(values.angularSpeed);
    agent.SetRadius(values.radius);
    agent.SetStoppingDistance(values.stoppingDistance);
    agent.SetObstacleAvoidanceQuality(values.avoidance);
}

// The bots, Players[1..]: copies of the runner at the start positions after the player's, each
// walked by its agent, in its own colour, with a flag beside its name and an icon in the row.
void AddBots(Scene& scene, Transform& arena, const GameObject& runnerTemplate, const LevelLayout& layout,
             LevelManager& levels, Screens& screens) {
    for (int i = 1; i <= layout.bots.count; ++i) {
        GameObject& root = scene.Instantiate(runnerTemplate, &arena);
        root.SetName("Bot " + std::to_string(i));
        GameObject& character = root.GetTransform().GetChild(0)->GetGameObject();
        Player& bot = *character.GetComponent<Player>();
        bot.GetTransform().SetPosition(layout.startPositions[static_cast<size_t>(i)]);
        // The agent moves the body; physics only knocks it over.
        character.GetComponent<Rigidbody>()->SetIsKinematic(true);
        NavMeshAgent& agent = character.AddComponent<NavMeshAgent>();
        ApplyAgent(agent, layout.bots.agent);
        agent.SetHeight(RunnerHeight);
        bot.NavigationAgent = &agent;
        const auto& colors = layout.bots.colors;
        character.GetComponent<RunnerModel>()->_bodyColor =
            colors[static_cast<size_t>(i - 1) % colors.size()];
        if (Image* flag = bot._flag.Get()) flag->GetGameObject().SetActive(true);
        levels.Players.emplace_back(&bot);
        ScreensBuilder::AddStatusIcon(screens);
    }
}

// The monster: inactive until the start screen lets it in (from level 3), walked by its agent,
// killing what its touch reaches; its zone is a child. No Rigidbody: its colliders are static ones
// the agent moves, and the zone's reports stay the zone's own.
void AddHunter(Scene& scene, Transform& arena, const LevelLayout& layout, const LevelBuild& level,
               LevelManager& levels, const Screens& screens) {
    GameObject& monster = scene.CreateGameObject("Hunter", &arena);
    monster.SetActive(false);
    if (!layout.hunterStartPositions.empty())
        monster.GetTransform().SetPosition(layout.hunterStartPositions[0]);
    Animator& animator = monster.AddComponent<Animator>(CharacterControllers::Monster());
    NavMeshAgent& agent = monster.AddComponent<NavMeshAgent>();
    ApplyAgent(agent, layout.hunter.agent);
    SphereCollider& touch = monster.AddComponent<SphereCollider>();
    touch.SetRadius(layout.hunter.touchRadius);
    touch.SetCenter({0, HunterTouchHeight, 0});
    touch.SetIsTrigger(true);

    GameObject& zoneObject = scene.CreateGameObject("Zone", &monster.GetTransform());
    SphereCollider& zoneShape = zoneObject.AddComponent<SphereCollider>();
    zoneShape.SetIsTrigger(true);
    AreaControl& zone = zoneObject.AddComponent<AreaControl>();

    HunterAnimationController& hunter = monster.AddComponent<HunterAnimationController>();
    hunter._animator = &animator;
    hunter._navigationAgent = &agent;
    hunter._areaControl = &zone;
    monster.AddComponent<BlobShadow>();

    RunnerModel& model = monster.AddComponent<RunnerModel>();
    model._kind = RunnerModel::Kind::Monster;
    model._footHeight = 0;
    model._zone = &zoneShape;
    model.Build();

    levels.HunterAnimationController = &hunter;
    levels.HunterStartPosition = level.places.hunterStarts;
    if (ShotClock* clock = screens.shotClock.Get()) clock->_hunterAgent = &agent;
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
    bool kept = false;
    LevelManager& levels = PersistentServices::Adopt<LevelManager>(scene, "LevelManager", &kept);
    if (kept) levels.ForgetScene();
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
    framing.targetHeight = RunnerHeight;
    framing.floorAround = m.floorAround;
    framing.margin = m.margin;
    framing.maxPullBack = m.maxPullBack;
}

// The coins to collect: a template under the templates (a spinning gold disc on its edge with a
// trigger the player's runner touches), one copy at each of the layout's coin places.
std::vector<Ref<Coin>> AddCoins(Scene& scene, Transform& templates, const LevelBuild& level,
                                LevelManager& levels) {
    constexpr float Diameter = 0.9f, Lift = 0.8f, TriggerRadius = 0.7f;
    GameObject& coin = scene.CreateGameObject("Coin", &templates);
    SphereCollider& trigger = coin.AddComponent<SphereCollider>();
    trigger.SetRadius(TriggerRadius);
    trigger.SetIsTrigger(true);
    coin.AddComponent<Quokka::Visual::Rotate>().eulerAngles = {0, 180, 0};
    coin.AddComponent<Coin>();
    GameObject& face =
        Model(scene, "Face", coin.GetTransform(), PrimitiveType::Cylinder, Color::FromHex(0xffc83d));
    // A cylinder stands on its axis: turned onto its edge it faces the way the coin spins.
    face.GetTransform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    face.GetTransform().SetLocalScale({Diameter, 0.06f, Diameter});

    std::vector<Ref<Coin>> out;
    for (const Ref<Transform>& place : level.places.coins) {
        Transform* at = place.Get();
        if (!at) continue;
        GameObject& copy = scene.Instantiate(coin, at);
        copy.GetTransform().SetLocalPosition({0, Lift, 0});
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

GameBuild Build(Scene& scene, const LevelLayout& layout) {
    using QVEngine::Scripts::Managers::GameManager;
    GameLayers::Define();
    scene.BeginLoad();

    GameBuild out;
    out.level = LevelBuilder::Build(scene, layout);
    AddViews(scene, out.level);

    GameObject& templates = scene.CreateGameObject("Templates");
    templates.SetActive(false);
    out.templates = &templates;
    GameObject& runnerTemplate = BuildRunnerTemplate(scene, templates.GetTransform(), layout);
    out.runnerTemplate = &runnerTemplate;
    const std::vector<Ref<GameObject>> effects = BuildEffectTemplates(scene, templates.GetTransform());

    ScreensBuilder::Options screenOptions;
    screenOptions.mainCamera = out.level.mainCamera.Get();
    screenOptions.pointerBorderSize = layout.pointerBorderSize;
    screenOptions.names =
        std::make_shared<const Quokka::Pattern::Random::PseudoPool>(DefaultPseudonyms::MakePool());
    screenOptions.flags = std::make_shared<const Quokka::Pattern::Random::FlagPool>(FlagPainter::MakePool());
    screenOptions.templates = &templates.GetTransform();
    screenOptions.laneButton = SceneSwitch::CanLoad(SceneSwitch::Which::Lane);
    screenOptions.characters = CharactersBuilder::Build(scene).Characters;
    out.screens = ScreensBuilder::Build(scene, screenOptions);
    if (LoadoutState* loadout = out.screens.loadout.Get()) loadout->_startPositions = layout.startPositions;

    Player& player = AddPlayerRunner(scene, out.level.root->GetTransform(), runnerTemplate, layout,
                                     out.screens.joystick.Get());
    out.player = &player;
    if (CharacterShop* shop = out.screens.shop.Get()) shop->Runner = player.GetComponent<RunnerModel>();
    ScreensBuilder::AddStatusIcon(out.screens);
    FollowRunner(layout, out.level, out.screens, player);
    LevelManager& levels = AddLevelServices(scene, layout, out.level, out.screens, player, effects);
    out.levelManager = &levels;
    const bool levelsKept = levels.IsCreated(); // a new one is created when the scene has loaded
    AddBots(scene, out.level.root->GetTransform(), runnerTemplate, layout, levels, out.screens);
    AddHunter(scene, out.level.root->GetTransform(), layout, out.level, levels, out.screens);
    out.punchPads = HazardsBuilder::Build(scene, layout, out.level.places, levels).punchPads;
    out.coins = AddCoins(scene, templates.GetTransform(), out.level, levels);
    AddCoinIcons(scene, out.screens, out.coins.size());
    StillHunterOnWin(out.screens, levels);

    // Until the level manager creates it on its own creation, the scene carries the save service:
    // every run loads the save file at start and writes it at quit.
    PersistentServices::Adopt<QVEngine::Scripts::Managers::DataManager>(scene, "DataManager");

    bool reloaded = false;
    GameManager& gm = PersistentServices::Adopt<GameManager>(scene, "GameManager", &reloaded);
    std::vector<Ref<GameManager::GameState>> states = {out.screens.loadout, out.screens.play, out.screens.win,
                                                       out.screens.over};
    if (!reloaded) gm.states = states;

    AddSoundManager(scene);
    PersistentServices::Adopt<QVEngine::Scripts::Managers::AppInfo>(scene, "AppInfo");
    // S saves the screen, W at twice its size: the keys steer nothing here.
    scene.CreateGameObject("Screenshots").AddComponent<ScreenshotCapture>();

    scene.EndLoad();
    PersistentServices::KeepAcrossScenes<
        GameManager, LevelManager, ScoreManager, QVEngine::Scripts::Managers::DataManager,
        QVEngine::Scripts::Managers::SoundManager, QVEngine::Scripts::Managers::AppInfo>();
    // Services that outlived the last scene take this one's level and screens now that it exists.
    if (levelsKept) levels.SceneLoaded();
    if (reloaded) gm.UseStates(std::move(states));
    return out;
}

} // namespace GameScene
