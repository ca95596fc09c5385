#pragma once
// A small level for the camera, shot and view tests: camera rigs that start switched off, a
// camera manager over them, and a record of the trace.

#include "host/core/Trace.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/testing/World.h"
#include "level/CameraManager.h"

#include <string>
#include <string_view>
#include <vector>

namespace shots {

// Every trace line while it lives.
struct TraceRecord {
    std::vector<std::string> lines;
    int id;
    TraceRecord() : id(host::Trace::AddListener([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~TraceRecord() { host::Trace::RemoveListener(id); }
    // The lines of one event kind.
    std::vector<std::string> Of(std::string_view event) const {
        std::vector<std::string> out;
        const std::string key = "\"event\":\"" + std::string(event) + "\"";
        for (const auto& l : lines)
            if (l.find(key) != std::string::npos) out.push_back(l);
        return out;
    }
};

struct CameraRigs {
    host::testing::World& world;
    std::vector<host::Camera*> cameras;
    CameraManager* manager = nullptr;
    std::shared_ptr<host::Material> screen = host::Material::Create("Screen", host::MaterialKind::Unlit);

    CameraRigs(host::testing::World& w, int count) : world(w) {
        manager = &world.Create("CameraManager").AddComponent<CameraManager>();
        manager->ScreenMaterial = screen;
        for (int i = 0; i < count; ++i) {
            host::GameObject& rig = world.Create("Rig" + std::to_string(i));
            rig.GetTransform().SetPosition({static_cast<float>(i) * 4, 3, 10});
            host::GameObject& cam = world.Create("Camera" + std::to_string(i), &rig.GetTransform());
            cameras.push_back(&cam.AddComponent<host::Camera>());
            rig.SetActive(false);
            manager->_cameras.emplace_back(cameras.back());
        }
    }
    host::GameObject& Rig(int i) const {
        return cameras[static_cast<size_t>(i)]->GetTransform().Parent()->GetGameObject();
    }
    // The indexes of the cameras whose own object and rig are on.
    std::vector<int> Live() const {
        std::vector<int> out;
        for (size_t i = 0; i < cameras.size(); ++i)
            if (cameras[i]->GetGameObject().ActiveInHierarchy()) out.push_back(static_cast<int>(i));
        return out;
    }
    int Switch() {
        manager->ActivateRandomCamera();
        return manager->_lastIndex;
    }
};

} // namespace shots
