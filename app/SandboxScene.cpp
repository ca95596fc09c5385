/*
 * Builds a small walled test arena in code and runs its behaviour. Build creates the camera, the
 * shapes, an optional second camera that feeds the wall screen, and an optional interface with a
 * button, a label over the runner and a dial. After that the components work by themselves on each
 * update: the runner moves by the input axes, the dial follows game time, and the layout probe
 * logs pixel positions once. Components reach other objects through Ref handles that Build fills
 * in, and they check these before use.
 */
#include "app/SandboxScene.h"

#include "app/SandboxLayout.h"
#include "app/SandboxRunner.h"
#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/render/BlobShadow.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/Material.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/PrimitiveMesh.h"
#include "host/render/RenderTexture.h"
#include "host/render/Screen.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ShapeSprites.h"
#include "host/ui/Text.h"
#include "scene/Shapes.h"

#include <cmath>
#include <string>

using namespace host;

namespace {
// Position and scale are local, so with a parent they are relative to it; without one they are
// world values.
GameObject& Shape(Scene& scene, const char* name, PrimitiveType type, Vector3 position, Vector3 scale,
                  std::shared_ptr<Material> material, Transform* parent = nullptr) {
    GameObject& o = Shapes::Model(scene, name, parent, type, std::move(material));
    o.GetTransform().SetLocalPosition(position);
    o.GetTransform().SetLocalScale(scale);
    return o;
}

// Turns the dial once every six seconds of game time, so a capture after a fixed number of
// frames always shows the same fill.
class SandboxDial final : public Component {
public:
    Ref<Image> image;
    void OnUpdate() override {
        // The fraction of the current turn is the fill: at 9 seconds, 9 / 6 = 1.5 leaves 0.5, a
        // half-full dial. The division is done in double so that a long run does not lose the
        // fraction's precision.
        if (Image* i = image.Get())
            i->SetFillAmount(static_cast<float>(std::fmod(Time::TimeAsDouble() / 6.0, 1.0)));
    }
};

// Both anchors sit on one point, so size is the element's real size and does not stretch with the
// parent. Position is then the offset of the element's centre from that point, in canvas units.
RectTransform& Element(Scene& scene, const char* name, Transform& parent, Vector2 anchor, Vector2 position,
                       Vector2 size) {
    GameObject& o = scene.CreateGameObject(name, &parent);
    RectTransform& rt = RectTransform::Of(o);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}
} // namespace

namespace SandboxScene {

// Used for the first text and for each click, so label and log share one wording.
std::string ButtonLabel(long presses) {
    return "Presses: " + std::to_string(presses);
}

// Two options shape the result: sceneCamera adds the second view, and interface adds everything
// drawn on a canvas. The rest is built either way.
void Build(Scene& scene, const Options& options) {
    scene.BeginLoad();

    Shapes::Sun(scene, nullptr);

    GameObject& mainCamera = scene.CreateGameObject("Main Camera");
    mainCamera.SetTag("MainCamera");
    mainCamera.GetTransform().SetPosition({0, 11, -13});
    mainCamera.GetTransform().LookAt({0, 0, 1.5f});
    Camera& view = mainCamera.AddComponent<Camera>();
    view.SetFieldOfView(55);
    view.SetBackgroundColor({0.53f, 0.74f, 0.92f, 1});

    auto floor = Material::Create("Floor", MaterialKind::Lit, Color::FromHex(0xd9d4c7));
    auto wall = Material::Create("Wall", MaterialKind::Lit, Color::FromHex(0x8a9bb0));
    Shape(scene, "Floor", PrimitiveType::Plane, {0, 0, 0}, {2, 1, 2}, floor);
    // The walls are 1 thick and centred 9.5 out, so their inner faces lie at 9. The north and
    // south ones span the full 20 units, and the other two are 18 long to fit between them without
    // overlapping at the corners.
    Shape(scene, "Wall North", PrimitiveType::Box, {0, 0.75f, 9.5f}, {20, 1.5f, 1}, wall);
    Shape(scene, "Wall South", PrimitiveType::Box, {0, 0.75f, -9.5f}, {20, 1.5f, 1}, wall);
    Shape(scene, "Wall East", PrimitiveType::Box, {9.5f, 0.75f, 0}, {1, 1.5f, 18}, wall);
    Shape(scene, "Wall West", PrimitiveType::Box, {-9.5f, 0.75f, 0}, {1, 1.5f, 18}, wall);

    const uint32_t boxColors[] = {0xe85d5d, 0x4fb06d, 0x4f7fe0, 0xf2c14e, 0xa35fd0};
    // Each height is half the box's size from the loop below, so that the box stands on the floor:
    // 1.5 gives 0.75 and 0.8 gives 0.4. Change the two together.
    const Vector3 boxSpots[] = {{-5, 0.5f, 3}, {4.5f, 0.75f, 4}, {-3, 0.5f, -4}, {6, 0.5f, -3}, {0, 0.4f, 6}};
    // The count must match both arrays above, which are read by the same index.
    for (int i = 0; i < 5; ++i) {
        float s = i == 1 ? 1.5f : (i == 4 ? 0.8f : 1.0f);
        GameObject& box = Shape(scene, "Box", PrimitiveType::Box, boxSpots[i], {s, s, s},
                                Material::Create("Box", MaterialKind::Lit, Color::FromHex(boxColors[i])));
        box.GetTransform().SetRotation(Quaternion::Euler(0, 20.0f * i, 0));
    }
    Shape(scene, "Pillar", PrimitiveType::Cylinder, {-6.5f, 1, -6.5f}, {1, 1, 1},
          Material::Create("Pillar", MaterialKind::Lit, Color::FromHex(0xf08a4b)));
    Shape(scene, "Ball", PrimitiveType::Sphere, {3, 0.5f, -6}, {1, 1, 1},
          Material::Create("Ball", MaterialKind::Lit, Color::FromHex(0x5fc7c7)));

    auto glass = Material::Create("Glass", MaterialKind::Transparent, {0.7f, 0.88f, 1.0f, 0.3f});
    Shape(scene, "Glass", PrimitiveType::Box, {2, 1, 0.5f}, {3, 2, 0.1f}, glass);
    auto water = Material::Create("Water", MaterialKind::Water, {0.15f, 0.45f, 0.8f, 0.75f});
    // Raised 0.05 above the floor; two planes at the same height would flicker through each other.
    Shape(scene, "Water", PrimitiveType::Plane, {-5.5f, 0.05f, -1}, {0.5f, 1, 0.4f}, water);
    auto laser = Material::Create("Laser", MaterialKind::Unlit, {0.9f, 0.1f, 0.1f, 1});
    laser->SetEmissionColor({1.0f, 0.2f, 0.2f, 1});
    GameObject& beam =
        Shape(scene, "Laser", PrimitiveType::Cylinder, {0, 0.6f, -1.5f}, {0.08f, 3, 0.08f}, laser);
    // The cylinder is stretched along its y axis; a quarter turn about z lays it level along x.
    beam.GetTransform().SetRotation(Quaternion::Euler(0, 0, 90));

    GameObject& runner = Shape(scene, "Runner", PrimitiveType::Capsule, {0, 1, -2}, {1, 1, 1},
                               Material::Create("Runner", MaterialKind::Lit, Color::FromHex(0xff7b29)));
    runner.AddComponent<SandboxRunner>();
    runner.AddComponent<BlobShadow>();
    // As a child of the runner it moves and turns with it. It sits on the +z side, the side that
    // SandboxRunner turns towards the direction of walking.
    Shape(scene, "Visor", PrimitiveType::Box, {0, 0.5f, 0.4f}, {0.6f, 0.25f, 0.3f},
          Material::Create("Visor", MaterialKind::Lit, Color::FromHex(0x263040)), &runner.GetTransform());

    // The screen on the north wall shows (and glows with) what the scene camera sees.
    auto screenMaterial = Material::Create("Screen", MaterialKind::Lit, {0.35f, 0.35f, 0.35f, 1});
    screenMaterial->SetEmissionColor({0.85f, 0.85f, 0.85f, 1});
    // The frame behind is 0.2 thick around z = 9.05, so its front is at 8.95. The screen at 8.9
    // stays 0.05 in front of it and is not hidden.
    GameObject& screen =
        Shape(scene, "Screen", PrimitiveType::Quad, {0, 3.6f, 8.9f}, {8, 4.5f, 1}, screenMaterial);
    Shape(scene, "Screen Frame", PrimitiveType::Box, {0, 3.6f, 9.05f}, {8.5f, 5, 0.2f},
          Material::Create("Frame", MaterialKind::Lit, Color::FromHex(0x2b2b33)));
    // Without this option the screen keeps its plain grey material and no texture is requested.
    if (options.sceneCamera) {
        GameObject& rig = scene.CreateGameObject("Scene Camera");
        rig.GetTransform().SetPosition({-8, 5, -8});
        rig.GetTransform().LookAt({0, 0, 0});
        Camera& cam = rig.AddComponent<Camera>();
        cam.SetDepth(-1);
        cam.SetFieldOfView(50);
        cam.SetBackgroundColor({0.95f, 0.8f, 0.55f, 1});
        // 960 by 540 has the same 16:9 shape as the 8 by 4.5 screen, so the picture is not
        // stretched.
        auto texture = RenderTexture::GetTemporary(960, 540, 16);
        cam.SetTargetTexture(texture);
        screenMaterial->SetMainTexture(texture);
        screenMaterial->SetTexture("_EmissionMap", texture);
    }

    // The probe exists even without the interface; its button handle then stays unset, and the log
    // line leaves that part out.
    GameObject& probe = scene.CreateGameObject("Sandbox Layout");
    SandboxLayout& layout = probe.AddComponent<SandboxLayout>();
    layout.screen = screen.GetComponent<MeshRenderer>();

    if (options.interface) {
        GameObject& canvasObject = scene.CreateGameObject("Canvas");
        RectTransform::Of(canvasObject);
        Canvas& canvas = canvasObject.AddComponent<Canvas>();
        canvas.SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
        canvas.SetMatchWidthOrHeight(0.5f);
        Transform& root = canvasObject.GetTransform();

        RectTransform& title = Element(scene, "Title", root, {0, 1}, {0, 0}, {720, 110});
        // Element centred the pivot, so the pivot is moved to the top left corner and the position
        // set again: the title's corner lands 30 right of and 20 below the canvas's corner.
        title.SetPivot({0, 1});
        title.SetAnchoredPosition({30, -20});
        Text& titleText = title.GetGameObject().AddComponent<Text>();
        titleText.SetText("Shutter Run sandbox");
        titleText.SetFontSize(56);
        titleText.SetAlignment(Text::Anchor::UpperLeft);
        titleText.SetColor(Color::FromHex(0x1d2230));

        // Anchored to the middle of the bottom edge. The centre is 190 up and the height 170, so
        // the lower side is at 190 - 85 = 105.
        RectTransform& buttonRect = Element(scene, "Button", root, {0.5f, 0}, {0, 190}, {560, 170});
        Image& buttonImage = buttonRect.GetGameObject().AddComponent<Image>();
        buttonImage.SetSprite(ShapeSprites::RoundedBox(160, 80, 28));
        buttonImage.SetType(Image::Type::Sliced);
        buttonImage.SetColor(Color::FromHex(0x2f6fde));
        Button& button = buttonRect.GetGameObject().AddComponent<Button>();
        RectTransform& labelRect =
            Element(scene, "Label", buttonRect.GetTransform(), {0.5f, 0.5f}, {0, 0}, {540, 150});
        Text& label = labelRect.GetGameObject().AddComponent<Text>();
        label.SetText(ButtonLabel(0));
        label.SetFontSize(64);
        label.SetAlignment(Text::Anchor::MiddleCenter);
        label.SetColor(Color::white());
        // The label covers nearly the whole button, so it must not catch the pointer in the
        // button's place.
        label.SetRaycastTarget(false);
        Ref<Text> labelRef(label);
        Ref<Button> buttonRef(button);
        // The listener keeps handles instead of references and does nothing once either object is
        // gone. The count is read from the button, so there is no second counter to keep in step.
        button.OnClickEvent().AddListener([labelRef, buttonRef] {
            Text* t = labelRef.Get();
            Button* b = buttonRef.Get();
            if (!t || !b) return;
            t->SetText(ButtonLabel(b->ClickCount()));
            Log::Info("Sandbox button: " + ButtonLabel(b->ClickCount()));
        });
        layout.button = buttonRect;

        // A name label that rides above the runner, drawn through the main camera.
        GameObject& labelCanvas = scene.CreateGameObject("Runner Label", &runner.GetTransform());
        RectTransform& labelArea = RectTransform::Of(labelCanvas);
        // In world space one canvas unit becomes 0.01 world units, so 240 by 60 is 2.4 by 0.6.
        // Being a child of the runner, the label also turns with it.
        labelArea.SetSizeDelta({240, 60});
        labelCanvas.GetTransform().SetLocalPosition({0, 1.7f, 0});
        labelCanvas.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
        Canvas& world = labelCanvas.AddComponent<Canvas>();
        world.SetRenderMode(Canvas::RenderMode::WorldSpace);
        world.SetConstantScaleFactor(1);
        RectTransform& nameRect =
            Element(scene, "Name", labelCanvas.GetTransform(), {0.5f, 0.5f}, {0, 0}, {240, 60});
        Text& name = nameRect.GetGameObject().AddComponent<Text>();
        name.SetText("Runner");
        name.SetFontSize(44);
        name.SetAlignment(Text::Anchor::MiddleCenter);
        name.SetColor(Color::FromHex(0x1d2230));

        // Measured from the top right corner: with half the size being 90, the dial's right side
        // is 130 - 90 = 40 from the edge and its top 300 - 90 = 210 down.
        RectTransform& dialRect = Element(scene, "Dial", root, {1, 1}, {-130, -300}, {180, 180});
        Image& dial = dialRect.GetGameObject().AddComponent<Image>();
        dial.SetSprite(ShapeSprites::Disc(128));
        dial.SetType(Image::Type::Filled);
        dial.SetFillMethod(Image::FillMethod::Radial360);
        dial.SetColor(Color::FromHex(0x39b36b));
        dial.SetRaycastTarget(false);
        dialRect.GetGameObject().AddComponent<SandboxDial>().image = dial;
    }

    scene.EndLoad();
}

} // namespace SandboxScene

// Moves by the axes in world directions, whatever way the runner faces. The position is set
// directly, and the clamp alone keeps it in the arena: the boxes and the pillar are not looked at.
void SandboxRunner::OnUpdate() {
    Vector3 move(Input::GetAxis("Horizontal"), 0, Input::GetAxis("Vertical"));
    // Both axes at full give a length of about 1.41, which would make diagonals faster. Shorter
    // input is kept as it is, so a half-pushed stick walks at half speed.
    if (move.SqrMagnitude() > 1) move = move.Normalized();
    // With next to no input the runner keeps its last facing, and LookRotation is not given a zero
    // direction.
    if (move.SqrMagnitude() < 1e-6f) return;
    Transform& t = GetTransform();
    Vector3 p = t.Position() + move * (speed * host::Time::DeltaTime());
    // Each axis is clamped separately, so walking at a slant into a wall still slides along it.
    // The limit applies to the runner's centre: the default 8 leaves 1 unit to the wall's face at
    // 9.
    p.x = host::Mathf::Clamp(p.x, -halfArena, halfArena);
    p.z = host::Mathf::Clamp(p.z, -halfArena, halfArena);
    t.SetPosition(p);
    // Uses the input and not the distance covered, so a runner held at a wall still faces it.
    t.SetRotation(Quaternion::LookRotation(move));
}

void SandboxLayout::OnUpdate() {
    if (_logged) return;
    // Set before anything is looked up, so the line is logged once even when a part is absent from
    // it.
    _logged = true;
    std::string text = "Sandbox layout:";
    if (RectTransform* b = button.Get()) {
        // Corner 0 is taken as the lower left and corner 2 as the upper right. Corners at (680,
        // 105) and (1240, 275) are logged as 680 105 560 170.
        auto c = b->GetWorldCorners();
        text += " button " + std::to_string(static_cast<int>(c[0].x)) + " " +
                std::to_string(static_cast<int>(c[0].y)) + " " +
                std::to_string(static_cast<int>(c[2].x - c[0].x)) + " " +
                std::to_string(static_cast<int>(c[2].y - c[0].y)) + ",";
    }
    Camera* cam = Camera::Main();
    MeshRenderer* s = screen.Get();
    if (cam && s) {
        Bounds b = s->GetBounds();
        Vector3 mn = b.Min(), mx = b.Max();
        // Starting far outside any screen, these bounds are replaced by the first projected
        // corner.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        // Each bit of i picks the low or high end of one axis: i = 5 is binary 101 and takes max
        // x, min y and max z. The eight turns cover all corners of the bounds.
        for (int i = 0; i < 8; ++i) {
            Vector3 p =
                cam->WorldToScreenPoint({i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z});
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // This is the upright rectangle around the projected corners. In perspective the screen's
        // outline is not a rectangle, so points near the logged edges can lie outside it. The
        // casts drop the fractions.
        text += " screen " + std::to_string(static_cast<int>(x0)) + " " +
                std::to_string(static_cast<int>(y0)) + " " + std::to_string(static_cast<int>(x1 - x0)) + " " +
                std::to_string(static_cast<int>(y1 - y0));
    }
    Log::Info(text);
}
