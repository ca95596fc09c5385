/*
 * Builds the playable lane scene from a LaneLayout. The ground comes first and supplies the root,
 * the start, the camera and the places on which the character, cubes and coins are then set. The
 * LaneCourse is the state they share: it is filled with the lanes, gaps and road length, then with
 * pointers to the character's parts, the cubes and the coins, and is handed to the screens. The
 * services are adopted before loading ends; after that they are kept across scenes and the game
 * manager receives its three states.
 */
#include "scene/LaneScene.h"

#include "characters/CharacterControllers.h"
#include "characters/InputManager.h"
#include "characters/RunnerModel.h"
#include "flow/GameManager.h"
#include "framework/AppInfo.h"
#include "framework/AutoRotater.h"
#include "framework/Character.h"
#include "framework/CharacterController.h"
#include "framework/CharacterManager.h"
#include "framework/DataManager.h"
#include "framework/HumanoidController.h"
#include "framework/SoundManager.h"
#include "framework/WorldCurver.h"
#include "host/animation/Animator.h"
#include "host/core/Scene.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/BlobShadow.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/PrimitiveMesh.h"
#include "lane/LaneCoin.h"
#include "lane/LaneCourse.h"
#include "lane/LaneOverState.h"
#include "lane/LaneRunState.h"
#include "lane/LaneStartState.h"
#include "presentation/Follower.h"
#include "presentation/ScreenshotCapture.h"
#include "scene/CharactersBuilder.h"
#include "scene/GameLayers.h"
#include "scene/GameScene.h"
#include "scene/PersistentServices.h"
#include "scene/SceneSwitch.h"
#include "scene/Shapes.h"

using namespace host;
using namespace QVEngine::Scripts::Characters;

namespace LaneScene {

namespace {

// Measured from the coin's place on the road: the centre is 0.9 up, so the touch sphere of radius
// 0.6 spans heights from 0.3 to 1.5.
constexpr float CoinLift = 0.9f, CoinDiameter = 0.85f, CoinTouch = 0.6f;
constexpr float CubeTouchMargin = 0.15f; // the push begins a little before the faces meet

// The character: its box the size the layout gives, its feet on the road; the figure stands under
// a model object that the controller leans and turns.
CharacterController& AddCharacter(Scene& scene, Transform& parent, const LaneLayout& layout, Vector3 feet,
                                  LaneCourse& course) {
    const LaneLayout::Character& values = layout.character;
    GameObject& go = scene.CreateGameObject("LaneRunner", &parent);
    go.SetLayer(std::string_view("Player"));
    // The object is lowered by ModelHeight and the model child below is raised by the same amount,
    // so the two cancel out and the figure's feet stand at `feet`. Change one and the other has to
    // follow.
    go.GetTransform().SetPosition(feet + Vector3{0, -CharacterController::ModelHeight, 0});
    go.AddComponent<BoxCollider>().SetSize(values.size);
    Rigidbody& body = go.AddComponent<Rigidbody>();
    // Kinematic, so forces and collisions do not move this body; its movement has to come from
    // code.
    body.SetIsKinematic(true);
    body.SetMass(60);
    Character& identity = go.AddComponent<Character>();
    identity.CharacterName = values.name;
    identity.CharColor = values.color;

    GameObject& model = scene.CreateGameObject("Model", &go.GetTransform());
    model.GetTransform().SetLocalPosition({0, CharacterController::ModelHeight, 0});
    model.AddComponent<BlobShadow>();
    GameObject& figure = scene.CreateGameObject("Humanoid", &model.GetTransform());
    Animator& animator = figure.AddComponent<Animator>(CharacterControllers::Humanoid());
    RunnerModel& look = figure.AddComponent<RunnerModel>();
    look._footHeight = 0;
    // The character the player chose in the shop; the layout's colour only without a roster.
    look._bodyColor = CharactersBuilder::Build(scene).CurrentCharColor(values.color);
    // Replaces the layout's colour set above, so that the identity and the visible figure agree on
    // the colour chosen by the roster.
    identity.CharColor = look._bodyColor;

    HumanoidController& humanoid = go.AddComponent<HumanoidController>();
    humanoid.CharacterAnimator = &animator;
    CharacterController& controller = go.AddComponent<CharacterController>();
    // The full width over all lanes, not one lane's: 3 lanes of width 2 give 6.
    controller.RoadWidth = layout.Width();
    controller.RoadHeight = values.size.y; // runs on the road's top, never up or down
    controller.MovementDelay = values.movementDelay;
    controller.MovementInertia = values.movementInertia;
    controller.LeftRightSpeed = values.leftRightSpeed;
    controller.ForwardSpeed = values.forwardSpeed;
    controller.RotationObject = &model;
    controller.RotationSmooth = values.rotationSmooth;
    controller.RotationAngleX = 0;
    controller.RotationAngleY = values.rotationAngleY;
    controller.RotationAngleZ = values.rotationAngleZ;
    // The course is where other parts of the scene find the character, so these pointers are set
    // before the course goes to the screens.
    course.Controller = &controller;
    course.Humanoid = &humanoid;
    course.Identity = &identity;
    return controller;
}

// A cube standing on the road: a body the character shoves, and a touch volume a little larger on
// the same layer, which makes it push.
void AddCubes(Scene& scene, Transform& parent, const LaneLayout& layout, const LaneBuild& ground,
              LaneCourse& course) {
    // One material is shared by all the cubes, so a change to it shows on each of them.
    auto material = Material::Create("Cube", MaterialKind::Lit, layout.colors.cube);
    // Layout entry i belongs to place i. The loop stops at the shorter list and skips an empty
    // place, so the course may hold fewer cubes than the layout, and its indices need not match
    // the layout's.
    for (size_t i = 0; i < layout.cubes.size() && i < ground.cubePlaces.size(); ++i) {
        const LaneLayout::Cube& c = layout.cubes[i];
        const Transform* place = ground.cubePlaces[i].Get();
        if (!place) continue;
        GameObject& cube =
            Shapes::Model(scene, "Cube " + std::to_string(i), &parent, PrimitiveType::Box, material);
        cube.SetLayer(std::string_view("GameCube"));
        // The place is on the road's surface and the cube's origin is its centre, hence the lift
        // by half an edge: a cube of size 1 is centred 0.5 above its place.
        const Vector3 at = place->Position() + Vector3{0, c.size * 0.5f, 0};
        cube.GetTransform().SetPosition(at);
        cube.GetTransform().SetLocalScale({c.size, c.size, c.size});
        cube.AddComponent<BoxCollider>();
        Rigidbody& body = cube.AddComponent<Rigidbody>();
        body.SetMass(c.mass);
        cube.AddComponent<BlobShadow>();
        GameObject& touch = scene.CreateGameObject("Touch", &cube.GetTransform());
        touch.SetLayer(std::string_view("GameCube"));
        BoxCollider& volume = touch.AddComponent<BoxCollider>();
        // The size is in the cube's local space, which is already scaled by c.size, so the margin
        // is divided by it first. For a cube of 0.5 this gives 1 + 0.3 / 0.5 = 1.6, which the
        // scale turns into 0.8 metres: the edge plus 0.15 on either side.
        volume.SetSize(Vector3::one() * (1 + 2 * CubeTouchMargin / c.size));
        volume.SetIsTrigger(true);
        // The starting position and rotation are recorded next to the body, since the body itself
        // will be shoved away from them.
        course.Cubes.push_back({&body, at, Quaternion::identity()});
    }
}

// The coins: a spinning gold disc on its edge with a touch volume, copied from one template.
void AddCoins(Scene& scene, Transform& parent, Transform& templates, const LaneLayout& layout,
              const LaneBuild& ground, LaneCourse& course) {
    // The template sits under the inactive templates object, so it takes no part in the run; the
    // copies go under `parent`.
    GameObject& coin = scene.CreateGameObject("LaneCoin", &templates);
    SphereCollider& touch = coin.AddComponent<SphereCollider>();
    touch.SetRadius(CoinTouch);
    touch.SetIsTrigger(true);
    // Set on the template before the loop, which sets nothing on the copies themselves.
    coin.AddComponent<LaneCoin>().Course = &course;
    auto& spin = coin.AddComponent<QVEngine::Scripts::Helpers::AutoRotater>();
    // The spin is about the world's vertical axis and turns the coin object, while the tilt below
    // belongs to its child, so the disc stays upright as it turns.
    spin.RotationSpace = host::Space::World;
    spin.RotationSpeed = {0, 160, 0};
    GameObject& face = Shapes::Model(scene, "Face", &coin.GetTransform(), PrimitiveType::Cylinder,
                                     Material::Create("Coin", MaterialKind::Lit, layout.colors.coin));
    // A cylinder's axis is y. Tipping it by 90 degrees about x points the flat faces along the
    // road, and the 0.06 in the scale below is the disc's thickness.
    face.GetTransform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    face.GetTransform().SetLocalScale({CoinDiameter, 0.06f, CoinDiameter});
    for (const Ref<Transform>& place : ground.coinPlaces) {
        const Transform* at = place.Get();
        // An empty place gets no coin, so the course lists just the coins that were made.
        if (!at) continue;
        GameObject& copy = scene.Instantiate(coin, at->Position() + Vector3{0, CoinLift, 0},
                                             Quaternion::identity(), &parent);
        course.Coins.emplace_back(&copy);
    }
}

} // namespace

// `scenes` may be null, in which case the lane still builds but its way to the arena is refused.
// The pointer is kept by the screens' callback, so a switch that is passed in has to outlive them.
LaneSceneBuild Build(Scene& scene, const LaneLayout& layout, SceneSwitch* scenes) {
    using QVEngine::Scripts::Managers::GameManager;
    // Comes before the builders below, which put their objects on layers by name.
    GameLayers::Define();
    // Everything down to EndLoad() is built as part of one load.
    scene.BeginLoad();
    LaneSceneBuild out;
    out.ground = LevelBuilder::BuildLane(scene, layout);
    Transform& root = out.ground.root->GetTransform();
    GameObject& templates = scene.CreateGameObject("Templates");
    // Switched off before the coin template is made under it.
    templates.SetActive(false);

    LaneCourse& course = scene.CreateGameObject("LaneCourse").AddComponent<LaneCourse>();
    out.course = &course;
    for (int l = 0; l < layout.road.lanes; ++l)
        course.LaneX.push_back(layout.LaneX(l));
    // The layout stores a start and a length, the course a start and an end: z 20 with length 4
    // becomes 20 to 24.
    for (const LaneLayout::Gap& g : layout.gaps)
        course.Gaps.push_back({g.z, g.z + g.length, g.lanes});
    course.RoadLength = layout.road.length;

    // The character precedes the camera setup because the follower needs its object as the target.
    CharacterController& controller = AddCharacter(scene, root, layout, out.ground.start, course);
    AddCubes(scene, root, layout, out.ground, course);
    AddCoins(scene, root, templates.GetTransform(), layout, out.ground, course);

    // Without a main camera this block is skipped and the rest of the scene is still built.
    if (Camera* main = out.ground.mainCamera.Get()) {
        Follower& follow = main->GetGameObject().AddComponent<Follower>();
        follow.Target = &controller.GetGameObject();
        follow.Type = Follower::FollowType::World;
        follow.Offset = layout.camera.offset;
        follow.FollowRotation = false;
        follow.FollowPositionSpeed = layout.camera.followSpeed;
        follow.UpdateMode = Follower::Modes::AfterFrameUpdates;
        main->SetBackgroundColor(Color::FromHex(0x8ecdf2));
    }
    scene.CreateGameObject("WorldCurver")
        .AddComponent<QVEngine::Scripts::Helpers::WorldCurver>()
        .CurveStrength = layout.curveStrength;

    // The callback outlives this call, so it captures the pointer by value; a reference to the
    // parameter would dangle by the time the player asks for the arena.
    out.screens = ScreensBuilder::BuildLane(scene, course, [scenes] {
        if (scenes)
            scenes->Request(SceneSwitch::Which::Arena);
        else
            SceneSwitch::Refuse(SceneSwitch::Which::Arena);
    });

    auto& input =
        scene.CreateGameObject("InputManager").AddComponent<QVEngine::Scripts::Managers::InputManager>();
    input.SensitivityX = layout.sensitivityX;
    input.SensitivityY = layout.sensitivityY;
    PersistentServices::Adopt<QVEngine::Scripts::Managers::DataManager>(scene, "DataManager");
    // The reference is held because the manager gets its states only at the end, once the load is
    // over.
    GameManager& gm = PersistentServices::Adopt<GameManager>(scene, "GameManager");
    GameScene::AddSoundManager(scene);
    PersistentServices::Adopt<QVEngine::Scripts::Managers::AppInfo>(scene, "AppInfo");

    // S saves the screen, W at twice its size; the arrows and swipes change lanes.
    scene.CreateGameObject("Screenshots").AddComponent<ScreenshotCapture>();
    scene.EndLoad();
    // Names the same four services that were set up above; one added there that should survive a
    // scene change has to be listed here too.
    PersistentServices::KeepAcrossScenes<GameManager, QVEngine::Scripts::Managers::DataManager,
                                         QVEngine::Scripts::Managers::SoundManager,
                                         QVEngine::Scripts::Managers::AppInfo>();
    // The screens are the manager's in one step, the same way on every load.
    gm.UseStates({out.screens.start, out.screens.run, out.screens.over});
    return out;
}

} // namespace LaneScene
