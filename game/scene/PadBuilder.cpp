/*
 * Assembles a punch pad in two places: a trigger volume with a visible plate at the floor, and a
 * machine with a solid base and a kinematic fist on a spring. The layout gives world positions,
 * and the parts below each parent are offset locally from them. The two halves meet through the
 * pointer from the PunchButton to the Puncher, set once both exist, and the button goes back to
 * the caller.
 */
#include "scene/PadBuilder.h"

#include "hazards/HazardLook.h"
#include "hazards/PunchButton.h"
#include "hazards/Puncher.h"
#include "host/core/Scene.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/MeshFilter.h"
#include "scene/Shapes.h"

using namespace host;

namespace PadBuilder {

PunchButton& Build(Scene& scene, Transform& place, Transform& machines, const std::string& machineName,
                   const LevelLayout::PunchPad& p, const LevelLayout::HazardShapes::PunchPad& shape) {
    // The pad moves in world y between raised and pressed; its area and look stay on the floor.
    GameObject& pad = place.GetGameObject();
    const float floorY = p.pad.position.y;
    place.SetPosition({p.pad.position.x, PunchButton::RaisedY, p.pad.position.z});
    BoxCollider& area = pad.AddComponent<BoxCollider>();
    area.SetIsTrigger(true);
    area.SetSize({p.pad.size.x, shape.areaHeight, p.pad.size.y});
    // The centre is local to a pad already lifted to RaisedY, so RaisedY is taken off again and
    // the volume's bottom rests at floorY.
    area.SetCenter({0, floorY - PunchButton::RaisedY + shape.areaHeight / 2, 0});
    GameObject& look = Shapes::Model(scene, "Look", &place, PrimitiveType::Box, HazardLook::PadMaterial());
    look.GetTransform().SetLocalPosition({0, floorY - PunchButton::RaisedY + shape.padHeight / 2, 0});
    look.GetTransform().SetLocalScale(
        {p.pad.size.x * shape.padShare, shape.padHeight, p.pad.size.y * shape.padShare});
    PunchButton& button = pad.AddComponent<PunchButton>();

    // The fist punches along the machine's -x: the machine is turned a quarter past the heading.
    GameObject& machine = scene.CreateGameObject(machineName, &machines);
    machine.GetTransform().SetPosition(p.puncherPosition);
    // At heading 0 the yaw is 90, which turns local -x to world +z, the layout's zero heading.
    machine.GetTransform().SetRotation(Quaternion::Euler(0, p.puncherHeading + 90, 0));
    const Vector3 baseSize = shape.baseSize, fistSize = shape.fistSize;
    GameObject& base = Shapes::Model(scene, "Base", &machine.GetTransform(), PrimitiveType::Box,
                                     HazardLook::MachineMaterial());
    base.GetTransform().SetLocalPosition({baseSize.x / 2, baseSize.y / 2, 0});
    base.GetTransform().SetLocalScale(baseSize);
    base.AddComponent<BoxCollider>();
    GameObject& arm = scene.CreateGameObject("Arm", &machine.GetTransform());
    arm.GetTransform().SetLocalPosition({0, shape.fistHeight, 0});
    GameObject& spring =
        Shapes::Model(scene, "Spring", &arm.GetTransform(), PrimitiveType::Box, HazardLook::SpringMaterial());
    spring.GetComponent<MeshFilter>()->SetMesh(
        HazardLook::SpringMesh(p.reach, shape.springRadius, shape.springTurns));
    // The mesh is made for the full reach and squeezed along x to its rest length: reach 2 and
    // fistRest 0.5 give 0.25. The reach must not be zero.
    spring.GetTransform().SetLocalScale({shape.fistRest / p.reach, 1, 1});
    GameObject& fist =
        Shapes::Model(scene, "Fist", &arm.GetTransform(), PrimitiveType::Box, HazardLook::FistMaterial());
    // Puts the fist's back face at the resting spring's end. The fist hangs from the arm, not the
    // spring, so the spring's scale never distorts it.
    fist.GetTransform().SetLocalPosition({-shape.fistRest - fistSize.x / 2, 0, 0});
    fist.GetTransform().SetLocalScale(fistSize);
    fist.AddComponent<BoxCollider>();
    fist.AddComponent<Rigidbody>().SetIsKinematic(true);
    Puncher& puncher = fist.AddComponent<Puncher>();
    puncher._spring = &spring;
    puncher._speed = p.duration;
    // Half the fist's depth is added because its position is its centre: reach 2 and a fist 0.4
    // deep give 2.2, with the back face at 2.
    puncher._maxLeftPoint = p.reach + fistSize.x / 2;
    button._puncher = &puncher;
    return button;
}

} // namespace PadBuilder
