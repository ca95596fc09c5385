#include "scene/RunnerBuilder.h"

#include "characters/CharacterControllers.h"
#include "characters/DynamicJoystick.h"
#include "characters/Player.h"
#include "characters/PlayerAnimationController.h"
#include "characters/RunnerModel.h"
#include "host/animation/Animator.h"
#include "host/core/Scene.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Ragdoll.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/BlobShadow.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "level/FovTrigger.h"

#include <string>

using namespace host;
using QVEngine::Scripts::Characters::CharacterControllers;

namespace RunnerBuilder {

namespace {

// At the runner's feet, inside its body's footprint: water kills the runner once its middle is
// over the edge, not when its side brushes past.
void AddSeaProbe(Scene& scene, Transform& character, float radius) {
    GameObject& probe = scene.CreateGameObject("SeaProbe", &character);
    probe.SetLayer(std::string_view("SeaTrigger"));
    probe.GetTransform().SetLocalPosition({0, radius, 0});
    SphereCollider& sphere = probe.AddComponent<SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(true);
}

// The name over the runner's head, in canvas units: wide enough for the longest pseudonyms, the
// flag at its left.
void AddNameLabel(Scene& scene, Transform& character, const LevelLayout::Runner& r, Player& player) {
    GameObject& label = scene.CreateGameObject("NameCanvas", &character);
    RectTransform::Of(label).SetSizeDelta({480, 100});
    label.GetTransform().SetLocalPosition({0, r.labelHeight, 0});
    label.GetTransform().SetLocalScale({r.labelScale, r.labelScale, r.labelScale});
    Canvas& canvas = label.AddComponent<Canvas>();
    canvas.SetRenderMode(Canvas::RenderMode::WorldSpace);
    canvas.SetConstantScaleFactor(1);
    // Not drawn in the world: the screen's labels (NameLabels) show what it holds, upright.
    canvas.SetEnabled(false);
    Image& flag =
        UiFactory::CreateImage(label.GetTransform(), "Flag", UiLayout::At({0, 0.5f}, {0, 0}, {64, 40}));
    flag.GetGameObject().SetActive(false); // the player's runner has none; a bot's is shown with its flag
    Text& name = UiFactory::CreateText(label.GetTransform(), "Name", UiLayout::Stretch(70, 0, 0, 0), "", 58);
    name.SetAlignment(Text::Anchor::MiddleCenter);
    name.SetShadow({0, 0, 0, 0.7f}, {2, -2});
    player._nameCanvas = &canvas;
    player._nameText = &name;
    player._flag = &flag;
}

Player& CharacterOf(GameObject& root) {
    return *root.GetTransform().GetChild(0)->GetGameObject().GetComponent<Player>();
}

} // namespace

GameObject& Template(Scene& scene, Transform& parent, const LevelLayout::Runner& r) {
    GameObject& root = scene.CreateGameObject("Runner", &parent);
    GameObject& character = scene.CreateGameObject("Character", &root.GetTransform());
    character.SetLayer(std::string_view("Character Controller"));
    Transform& c = character.GetTransform();

    Rigidbody& body = character.AddComponent<Rigidbody>();
    body.SetFreezeRotation(true);
    body.SetMass(r.mass);
    CapsuleCollider& capsule = character.AddComponent<CapsuleCollider>();
    capsule.SetRadius(r.radius);
    capsule.SetHeight(r.height);
    capsule.SetCenter({0, r.height * 0.5f, 0});
    Animator& animator = character.AddComponent<Animator>(CharacterControllers::Runner());
    Ragdoll& ragdoll = character.AddComponent<Ragdoll>();
    ragdoll.SetSettings(CharacterControllers::RunnerRagdoll());
    character.AddComponent<BlobShadow>();

    Player& player = character.AddComponent<Player>();
    player._currentMoveSpeed = r.moveSpeed;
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
    probeShape.SetRadius(r.probeRadius);
    probeShape.SetHeight(r.height);
    probeShape.SetCenter({0, r.height * 0.5f, 0});
    probeShape.SetIsTrigger(true);
    probe.AddComponent<FovTrigger>()._player = &player;
    AddSeaProbe(scene, c, r.seaProbeRadius);
    AddNameLabel(scene, c, r, player);
    return root;
}

Player& PlayerRunner(Scene& scene, Transform& parent, const GameObject& runnerTemplate, Vector3 start,
                     DynamicJoystick* joystick) {
    GameObject& root = scene.Instantiate(runnerTemplate, &parent);
    root.SetName("PlayerRunner");
    Player& player = CharacterOf(root);
    player.GetTransform().SetPosition(start);
    player.IsPlayer = true;
    player._dynamicJoystick = joystick;
    player.SetName("You");
    // The copy is created when the scene has loaded; its figure is built then, with the ring.
    player.GetComponent<RunnerModel>()->_showRing = true;
    return player;
}

Player& Bot(Scene& scene, Transform& parent, const GameObject& runnerTemplate, int number, Vector3 start,
            const LevelLayout& layout) {
    GameObject& root = scene.Instantiate(runnerTemplate, &parent);
    root.SetName("Bot " + std::to_string(number));
    Player& bot = CharacterOf(root);
    GameObject& character = bot.GetGameObject();
    bot.GetTransform().SetPosition(start);
    // The agent moves the body; physics only knocks it over.
    character.GetComponent<Rigidbody>()->SetIsKinematic(true);
    NavMeshAgent& agent = character.AddComponent<NavMeshAgent>();
    ApplyAgent(agent, layout.bots.agent);
    agent.SetHeight(layout.runner.height);
    bot.NavigationAgent = &agent;
    const auto& colors = layout.bots.colors;
    if (!colors.empty())
        character.GetComponent<RunnerModel>()->_bodyColor =
            colors[static_cast<size_t>(number - 1) % colors.size()];
    if (Image* flag = bot._flag.Get()) flag->GetGameObject().SetActive(true);
    return bot;
}

void ApplyAgent(NavMeshAgent& agent, const LevelLayout::Agent& values) {
    agent.SetSpeed(values.speed);
    agent.SetAcceleration(values.acceleration);
    agent.SetAngularSpeed(values.angularSpeed);
    agent.SetRadius(values.radius);
    agent.SetStoppingDistance(values.stoppingDistance);
    agent.SetObstacleAvoidanceQuality(values.avoidance);
}

} // namespace RunnerBuilder
