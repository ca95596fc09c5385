/*
 * Puts the monster together under a given parent and returns its controller. The animator, the
 * agent and the zone are made first, because the controller is then pointed at all three. The
 * zone's sphere is also handed to the figure, whose Build() is called once its fields are set. The
 * layout's values decide the agent's settings and the touch sphere.
 */
#include "scene/HunterBuilder.h"

#include "characters/AreaControl.h"
#include "characters/CharacterControllers.h"
#include "characters/HunterAnimationController.h"
#include "characters/RunnerModel.h"
#include "host/animation/Animator.h"
#include "host/core/Scene.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/physics/SphereCollider.h"
#include "host/render/BlobShadow.h"
#include "scene/RunnerBuilder.h"

using namespace host;
using QVEngine::Scripts::Characters::CharacterControllers;

namespace HunterBuilder {

HunterAnimationController& Build(Scene& scene, Transform& parent, const LevelLayout::Hunter& values,
                                 Vector3 start) {
    GameObject& monster = scene.CreateGameObject("Hunter", &parent);
    // Switched off before the first component goes on, so the whole assembly happens on an
    // inactive object; nothing below switches it on again.
    monster.SetActive(false);
    monster.GetTransform().SetPosition(start);
    Animator& animator = monster.AddComponent<Animator>(CharacterControllers::Monster());
    NavMeshAgent& agent = monster.AddComponent<NavMeshAgent>();
    RunnerBuilder::ApplyAgent(agent, values.agent);
    SphereCollider& touch = monster.AddComponent<SphereCollider>();
    touch.SetRadius(values.touchRadius);
    touch.SetCenter({0, values.touchHeight, 0});
    touch.SetIsTrigger(true);

    GameObject& zoneObject = scene.CreateGameObject("Zone", &monster.GetTransform());
    // This sphere is given no radius here, unlike the touch sphere above, which takes its own from
    // the layout.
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
    // No runner wears these: a monster at a glance.
    model._bodyColor = Color::FromHex(0x5b2a86);
    model._limbColor = Color::FromHex(0x2a1740);
    model._footHeight = 0;
    model._zone = &zoneShape;
    model.Build();
    return hunter;
}

} // namespace HunterBuilder
