/*
 * Assembles one laser from boxes and two trigger colliders. The part that is pressed hangs under
 * the button's place and the beam with its posts under the other. The Laser component comes last,
 * because it is handed pieces made before it.
 */
#include "scene/BeamBuilder.h"

#include "hazards/HazardLook.h"
#include "hazards/Laser.h"
#include "host/core/Scene.h"
#include "host/physics/BoxCollider.h"
#include "scene/Shapes.h"

using namespace host;

namespace BeamBuilder {

Laser& Build(Scene& scene, Transform& buttonPlace, Transform& beamPlace, const LevelLayout::Laser& l,
             const LevelLayout::HazardShapes::Laser& shape) {
    GameObject& button = buttonPlace.GetGameObject();
    BoxCollider& area = button.AddComponent<BoxCollider>();
    area.SetIsTrigger(true);
    area.SetSize({l.button.size.x, shape.pressureHeight, l.button.size.y});
    // Raised by half its height, so the area stands on the floor: a height of 0.4 puts the centre
    // at 0.2.
    area.SetCenter({0, shape.pressureHeight / 2, 0});
    GameObject& rim =
        Shapes::Model(scene, "Rim", &buttonPlace, PrimitiveType::Box, HazardLook::MachineMaterial());
    rim.GetTransform().SetLocalPosition({0, shape.buttonRimHeight / 2, 0});
    rim.GetTransform().SetLocalScale({l.button.size.x, shape.buttonRimHeight, l.button.size.y});
    // An unscaled holder: moving it carries the cap along and leaves the rim in place.
    GameObject& top = scene.CreateGameObject("Top", &buttonPlace);
    GameObject& cap =
        Shapes::Model(scene, "Cap", &top.GetTransform(), PrimitiveType::Box, HazardLook::PadMaterial());
    cap.GetTransform().SetLocalPosition({0, shape.buttonTopHeight / 2, 0});
    cap.GetTransform().SetLocalScale({l.button.size.x * shape.buttonTopShare, shape.buttonTopHeight,
                                      l.button.size.y * shape.buttonTopShare});

    GameObject& beam =
        Shapes::Model(scene, "Beam", &beamPlace, PrimitiveType::Box, HazardLook::BeamMaterial());
    beam.SetLayer(std::string_view("Laser"));
    beam.GetTransform().SetLocalScale(l.beam.size);
    BoxCollider& kill = beam.AddComponent<BoxCollider>();
    kill.SetIsTrigger(true);
    beam.SetActive(false);
    auto postMaterial = HazardLook::MachineMaterial();
    // The posts are children of the place, not of the beam, so they stay while it is off and don't
    // take its scale. A beam 4 long puts them at -2 and 2.
    for (float end : {-0.5f, 0.5f}) {
        GameObject& post = Shapes::Model(scene, "Post", &beamPlace, PrimitiveType::Box, postMaterial);
        post.GetTransform().SetLocalPosition({end * l.beam.size.x, 0, 0});
        post.GetTransform().SetLocalScale(shape.postSize);
    }

    Laser& laser = button.AddComponent<Laser>();
    laser._enabledButton = &top;
    laser._laser = &beam;
    // The beam's own collider, not the button's pressure area.
    laser._trigger = &kill;
    return laser;
}

} // namespace BeamBuilder
