// Every kind of host component, copied from an inactive template (tests/host/TemplateCopy.h).
// Those that take settings are checked by them, whole. A new component kind gets a row here.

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

#include "tests/host/TemplateCopy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace host;
using namespace template_copy;

namespace {

// Checks that copying an inactive template keeps what was set on its components. Each row pairs a
// lambda that sets values on the template's component with one that reads them back. Row compares
// value by value and SettingsRow compares one settings value whole; both also read a fresh
// component, so that a row which merely repeats the defaults fails. The rows run one after
// another, each in its own World, and share no objects of the scene. Controller supplies the
// Animator's row with a small controller that declares the parameters the row then sets.
std::shared_ptr<const AnimatorController> Controller() {
    auto c = std::make_shared<AnimatorController>("Runner");
    c->AddFloat("Speed").AddInt("Lane").AddBool("Grounded").AddState("Idle", 1).AddState("Run", 0.5f);
    return c;
}

// The list is built on the first call and kept. The lambdas do their work later, when a row runs,
// so the meshes, clips and textures they need are made then and not while the list is built.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // --- host/core ---
        SettingsRow<Transform>(
            "Transform",
            [](Transform& t, Tree&) {
                // The settings are compared whole, so a single changed field is enough to differ
                // from a fresh component. A field left at its default here could be lost in the
                // copy without the row noticing, so set new fields as well. A Transform is not
                // added or disabled like the others: the row uses the one the root already has.
                t.SetLocalPosition({1, 2, 3});
                t.SetLocalRotation(Quaternion::Euler(10, 20, 30));
                t.SetLocalScale({2, 3, 4});
            },
            [](const Transform& t) { return t.GetSettings(); }),
        // --- host/ui ---
        SettingsRow<RectTransform>(
            "RectTransform",
            [](RectTransform& r, Tree&) {
                // Four different numbers, so a copy that swapped the minimum with the maximum, or
                // x with y, would show.
                r.SetAnchors({0.1f, 0.2f}, {0.9f, 0.8f});
                r.SetPivot({0, 1});
                r.SetSizeDelta({30, 40});
            },
            [](const RectTransform& r) { return r.GetSettings(); }),
        SettingsRow<Canvas>(
            "Canvas",
            [](Canvas& c, Tree&) {
                c.SetRenderMode(Canvas::RenderMode::WorldSpace);
                c.SetSortingOrder(4);
                // The reference resolution and the match are set along with the constant factor:
                // the copy has to keep them all, whichever scale mode is chosen.
                c.SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
                c.SetScreenMatch(Canvas::ScreenMatch::Expand);
                c.SetReferenceResolution({720, 1280});
                c.SetMatchWidthOrHeight(0.25f);
                c.SetConstantScaleFactor(2);
            },
            [](const Canvas& c) { return c.GetSettings(); }),
        Row<CanvasGroup>(
            "CanvasGroup",
            [](CanvasGroup& g, Tree&) {
                // Row checks each named value against a fresh component's, so each of these has to
                // differ from its default; for a flag that means its opposite.
                g.SetAlpha(0.5f);
                g.SetInteractable(false);
                g.SetBlocksRaycasts(false);
                g.SetIgnoreParentGroups(true);
            },
            [](Values& v, const CanvasGroup& g) {
                // The name is the key by which the default is looked up, so it must be unique
                // within the row. The original and the copy are matched by position instead, so
                // the order must not depend on the component's state.
                v("alpha", g.Alpha());
                v("interactable", g.Interactable());
                v("blocksRaycasts", g.BlocksRaycasts());
                v("ignoreParentGroups", g.IgnoreParentGroups());
            }),
        Row<RectMask>(
            "RectMask", [](RectMask&, Tree&) {}, [](Values&, const RectMask&) {}),
        Row<Image>(
            "Image",
            [](Image& i, Tree&) {
                i.SetColor({1, 0, 0, 0.5f});
                // The tint is a value apart from the colour, and differs from it here so that one
                // cannot stand in for the other.
                i.SetTint({0, 1, 0, 1});
                i.SetRaycastTarget(false);
                i.SetSprite(ShapeSprites::Disc(8));
                i.SetType(Image::Type::Filled);
                i.SetFillMethod(Image::FillMethod::Horizontal);
                i.SetFillOrigin(Image::Origin::Left);
                i.SetFillClockwise(false);
                i.SetFillAmount(0.3f);
                i.SetFillCenter(false);
                i.SetPreserveAspect(true);
            },
            [](Values& v, const Image& i) {
                v("color", i.GetColor());
                v("tint", i.Tint());
                v("raycastTarget", i.RaycastTarget());
                // Compared by address and not by picture: the copy must use the very same sprite,
                // and an equal one would fail.
                v("sprite", i.GetSprite());
                // Enums are compared as their numbers, so a failure message shows a number and not
                // the enumerator's name.
                v("type", i.GetType());
                v("fillMethod", i.GetFillMethod());
                v("fillOrigin", i.FillOrigin());
                v("fillClockwise", i.FillClockwise());
                v("fillAmount", i.FillAmount());
                v("fillCenter", i.FillCenter());
                v("preserveAspect", i.PreserveAspect());
            }),
        Row<RawImage>(
            "RawImage",
            [](RawImage& i, Tree&) {
                i.SetColor({0, 0, 1, 1});
                // Made in memory, so the row needs no image file. The copy must hold this same
                // texture.
                i.SetTexture(Texture2D::Create(4, 4, "Photo"));
                i.SetUvRect({0.25f, 0.25f, 0.5f, 0.5f});
            },
            [](Values& v, const RawImage& i) {
                v("color", i.GetColor());
                v("texture", i.GetTexture());
                v("uvRect", i.UvRect());
            }),
        SettingsRow<Text>(
            "Text",
            [](Text& t, Tree&) {
                t.SetText("Rank 1");
                t.SetFont(
                    Font::FromFile(Font::Default()->Path())); // a font of its own, not the shared default
                // The font size, 72, and the best-fit limits, 12 and 60, are three different
                // numbers, so a mix-up among them would show.
                t.SetFontSize(72);
                t.SetLineSpacing(1.5f);
                t.SetAlignment(Text::Anchor::MiddleCenter);
                t.SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
                t.SetVerticalOverflow(Text::VerticalOverflow::Overflow);
                t.SetBestFit(true);
                t.SetBestFitSizes(12, 60);
                t.SetShadow({1, 1, 1, 1}, {3, -3});
            },
            [](const Text& t) { return t.GetSettings(); }),
        Row<Button>(
            "Button",
            [](Button& b, Tree& t) {
                b.SetInteractable(false);
                // The graphic sits on the child, so it is described by its path from the root,
                // "tree:/Inner/" and the type's name. The copy must give the same text from its
                // own root. Had it kept the template's image, the walk upwards would never meet
                // the copy's root and the text would begin with "elsewhere:Inner@".
                b.SetTargetGraphic(&t.inner.AddComponent<Image>());
                b.SetColors({1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1});
                b.OnClickEvent().AddListener(t.inner, [](GameObject&) {});
                // This target lies outside the template, so the copy must keep the same object:
                // its description holds the name and the address, and both must match.
                b.OnClickEvent().AddListener(t.outside, [](GameObject&) {});
            },
            [](Values& v, const Button& b) {
                v("interactable", b.Interactable());
                v("targetGraphic", b.TargetGraphic());
                v("normalColor", b.NormalColor());
                v("pressedColor", b.PressedColor());
                v("disabledColor", b.DisabledColor());
                // The const is cast away only to reach the event; nothing below changes it.
                auto& click = const_cast<Button&>(b).OnClickEvent();
                v("actions", click.ListenerCount());
                // Target 1 is the inner object, which must become the copy's own, and target 2 the
                // outside one, which must stay. The same reads are made on the plain button, to
                // which no listener was added.
                v("action 1", click.TargetOf(1));
                v("action 2", click.TargetOf(2));
            }),
        Row<InputField>(
            "InputField",
            [](InputField& f, Tree& t) {
                f.SetInteractable(false);
                f.SetTextWithoutNotify("Zoe");
                // One reference of each kind: the text component lies in the tree and must move to
                // the copy, while the placeholder lies outside and must stay.
                f.SetTextComponent(&t.inner.AddComponent<Text>());
                f.SetPlaceholder(&t.outside.AddComponent<Image>());
                // Longer than the three letters of "Zoe", so the limit has no cause to cut the
                // text set above.
                f.SetCharacterLimit(12);
                f.OnValueChanged().AddListener(t.inner, [](GameObject&, const std::string&) {});
                f.OnEndEdit().AddListener(t.inner, [](GameObject&, const std::string&) {});
                f.OnSubmit().AddListener(t.outside, [](GameObject&, const std::string&) {});
            },
            [](Values& v, const InputField& f) {
                v("interactable", f.Interactable());
                v("text", f.GetText());
                v("textComponent", f.TextComponent());
                v("placeholder", f.Placeholder());
                v("characterLimit", f.CharacterLimit());
                auto& field = const_cast<InputField&>(f);
                // Only the listeners' targets are compared, not the functions they call. Each
                // event holds one listener, hence number 1.
                v("valueChanged", field.OnValueChanged().TargetOf(1));
                v("endEdit", field.OnEndEdit().TargetOf(1));
                v("submit", field.OnSubmit().TargetOf(1));
            }),
        // --- host/navigation ---
        SettingsRow<NavMeshAgent>(
            "NavMeshAgent",
            [](NavMeshAgent& a, Tree&) {
                // No navigation mesh is built and the root is inactive, so these setters have to
                // work on an agent that is not placed anywhere.
                a.SetSpeed(6);
                a.SetAcceleration(20);
                a.SetAngularSpeed(360);
                a.SetStoppingDistance(0.5f);
                a.SetRadius(0.3f);
                a.SetHeight(1.6f);
                a.SetAutoBraking(false);
                a.SetIsStopped(true);
                a.SetObstacleAvoidance(ObstacleAvoidanceType::LowQualityObstacleAvoidance);
            },
            [](const NavMeshAgent& a) { return a.GetSettings(); }),
        SettingsRow<NavMeshObstacle>(
            "NavMeshObstacle",
            [](NavMeshObstacle& o, Tree&) {
                o.SetShape(NavMeshObstacleShape::Capsule);
                o.SetCenter({0, 1, 0});
                // The x and z sizes are equal, which suits the round cross-section of the upright
                // capsule chosen above.
                o.SetSize({2, 3, 2});
                o.SetCarveOnlyStationary(false);
                o.SetMoveThreshold(0.4f);
                o.SetTimeToStationary(1.5f);
            },
            [](const NavMeshObstacle& o) { return o.GetSettings(); }),
        Row<NavMeshStatic>(
            "NavMeshStatic", [](NavMeshStatic& s, Tree&) { s.SetArea(NavArea::Blocking); },
            [](Values& v, const NavMeshStatic& s) { v("area", s.Area()); }),
        // --- host/audio ---
        SettingsRow<AudioSource>(
            "AudioSource",
            [](AudioSource& s, Tree&) {
                // A short clip made in memory, 64 samples of 0.1, so the row needs no sound file.
                s.SetClip(AudioClip::Create("Beep", std::vector<float>(64, 0.1f)));
                s.SetVolume(0.4f);
                s.SetLoop(true);
                s.SetMute(true);
            },
            [](const AudioSource& s) { return s.GetSettings(); }),
        // --- host/physics ---
        SettingsRow<Rigidbody>(
            "Rigidbody",
            [](Rigidbody& b, Tree&) {
                b.SetMass(3);
                b.SetIsKinematic(true);
                b.SetUseGravity(false);
                // The two drags differ, 0.5 and 0.7, so that a swap between them would show.
                b.SetDrag(0.5f);
                b.SetAngularDrag(0.7f);
                b.SetConstraints(FreezeRotation);
            },
            [](const Rigidbody& b) { return b.GetSettings(); }),
        SettingsRow<BoxCollider>(
            "BoxCollider",
            [](BoxCollider& c, Tree&) {
                // The trigger flag and the size reach the comparison by two ways: the size is read
                // apart from GetSettings and joined to it in a tuple, which is equal only when
                // both parts are.
                c.SetIsTrigger(true);
                c.SetCenter({0, 0.5f, 0});
                c.SetSize({2, 1, 3});
            },
            [](const BoxCollider& c) { return std::make_tuple(c.GetSettings(), c.Size()); }),
        SettingsRow<SphereCollider>(
            "SphereCollider",
            [](SphereCollider& c, Tree&) {
                c.SetIsTrigger(true);
                c.SetCenter({1, 0, 0});
                c.SetRadius(2);
            },
            [](const SphereCollider& c) { return std::make_tuple(c.GetSettings(), c.Radius()); }),
        SettingsRow<CapsuleCollider>(
            "CapsuleCollider",
            [](CapsuleCollider& c, Tree&) {
                c.SetIsTrigger(true);
                c.SetCenter({0, 1, 0});
                c.SetRadius(0.3f);
                // More than twice the radius: 1.8 - 2 x 0.3 leaves a straight part of 1.2, so the
                // shape is a true capsule and not a sphere.
                c.SetHeight(1.8f);
                c.SetDirection(CapsuleCollider::ZAxis);
            },
            [](const CapsuleCollider& c) {
                // The radius, height and direction are listed beside the settings; a new value of
                // the capsule that GetSettings does not hold must be added here to be checked.
                return std::make_tuple(c.GetSettings(), c.Radius(), c.Height(), c.GetDirection());
            }),
        SettingsRow<MeshCollider>(
            "MeshCollider",
            [](MeshCollider& c, Tree&) {
                c.SetIsTrigger(true);
                c.SetCenter({0, 0, 1});
                auto mesh = Mesh::Create("Wedge");
                // A tetrahedron: a corner at the origin and one point a unit along each axis.
                mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
                // Four faces of three indices. Each edge is used by two faces, in opposite
                // directions, so the surface is closed and wound the same way throughout.
                mesh->SetTriangles({0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2});
                // Handed over only when its vertices and triangles are in place, so the collider
                // never sees an empty mesh.
                c.SetSharedMesh(mesh);
                c.SetConvex(true);
            },
            [](const MeshCollider& c) {
                return std::make_tuple(c.GetSettings(), c.SharedMesh(), c.Convex());
            }),
        SettingsRow<Ragdoll>(
            "Ragdoll",
            [](Ragdoll& r, Tree&) {
                // The mode is set apart from the settings and read back apart from them, so the
                // row compares the two as a pair.
                r.SetMode(Ragdoll::Mode::Kinematic);
                RagdollSettings s;
                s.knockOverSpeed = 4;
                s.lieSeconds = 3;
                // These names are only carried as text here: the template has no Animator in which
                // to look them up.
                s.fallState = "Down";
                s.getUpProneState = "UpFront";
                s.getUpSupineState = "UpBack";
                s.standState = "Stand";
                s.fallBlendSeconds = 0.3f;
                s.getUpBlendSeconds = 0.4f;
                // The prone and supine times differ, 2 and 2.5, as do the blend times above, 0.3
                // and 0.4, so that a swapped pair would show.
                s.getUpProneSeconds = 2;
                s.getUpSupineSeconds = 2.5f;
                r.SetSettings(s);
            },
            [](const Ragdoll& r) { return std::make_pair(r.Settings(), r.GetMode()); }),
        // --- host/render ---
        Row<MeshFilter>(
            "MeshFilter", [](MeshFilter& f, Tree&) { f.SetMesh(Mesh::Create("Box")); },
            [](Values& v, const MeshFilter& f) { v("mesh", f.GetMesh()); }),
        SettingsRow<MeshRenderer>(
            "MeshRenderer", [](MeshRenderer& r, Tree&) { r.SetMaterial(Material::Create("Red")); },
            [](const MeshRenderer& r) { return r.GetSettings(); }),
        Row<Light>(
            "Light",
            [](Light& l, Tree&) {
                l.SetColor({1, 0, 0, 1});
                l.SetIntensity(2);
                l.SetAmbient({0, 0, 0, 1});
            },
            [](Values& v, const Light& l) {
                // Colours are turned into text part by part, so {1, 0, 0, 1} becomes "1,0,0,1,"
                // and a change in one channel is enough to fail.
                v("color", l.GetColor());
                v("intensity", l.Intensity());
                v("ambient", l.Ambient());
            }),
        Row<BlobShadow>(
            "BlobShadow",
            [](BlobShadow& s, Tree&) {
                // The three numbers go through separate setters, and each must differ from a fresh
                // shadow's.
                s.SetRadius(1.2f);
                s.SetOpacity(0.8f);
                s.SetGroundHeight(-1);
            },
            [](Values& v, const BlobShadow& s) {
                v("radius", s.Radius());
                v("opacity", s.Opacity());
                v("groundHeight", s.GroundHeight());
            }),
        Row<Camera>(
            "Camera",
            [](Camera& c, Tree&) {
                c.SetFieldOfView(40);
                // Set together but read back as two values, near and far, so both must differ from
                // their defaults.
                c.SetClipPlanes(0.5f, 200);
                c.SetDepth(2);
                c.SetBackgroundColor({0, 0, 0, 1});
                c.SetClearFlags(Camera::ClearFlags::Depth);
                // Binary 101: layers 0 and 2 are drawn, the others are not.
                c.SetCullingMask(0x5);
                c.SetTargetTexture(RenderTexture::GetTemporary(64, 64, 16));
            },
            [](Values& v, const Camera& c) {
                v("fieldOfView", c.FieldOfView());
                v("near", c.NearClipPlane());
                v("far", c.FarClipPlane());
                v("depth", c.Depth());
                v("background", c.BackgroundColor());
                v("clearFlags", c.GetClearFlags());
                v("cullingMask", c.CullingMask());
                // Told by identity, so the copy must draw into the same texture as the original.
                v("target", c.TargetTexture());
            }),
        // --- host/animation ---
        SettingsRow<Animator>(
            "Animator",
            [](Animator& a, Tree&) {
                // The controller comes first because it declares the Speed, Lane and Grounded
                // parameters that the next three lines set.
                a.SetController(Controller());
                a.SetFloat("Speed", 2.5f);
                a.SetInteger("Lane", 2);
                a.SetBool("Grounded", true);
                // The playback speed of the animator itself, not the "Speed" parameter; 1.5 and
                // 2.5 keep the two apart.
                a.SetSpeed(1.5f);
                a.SetUpdateMode(AnimatorUpdateMode::RealTime);
                a.SetKeepStateOnDisable(true);
            },
            [](const Animator& a) { return a.GetSettings(); }),
    };
    return cases;
}

} // namespace

// RunAll names the row in each failure. A failed ASSERT returns from that row's lambda only, so
// the rows after it still run and one broken component does not hide another.
TEST(TemplateCopy, EveryHostComponentKeepsItsDesignerValuesAndItsReferencesIntoTheTreeNameTheCopy) {
    RunAll(Cases());
}
