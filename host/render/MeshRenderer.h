#pragma once
// Draws the mesh of its object's MeshFilter with a material. Its world bounds follow the object;
// it is visible when a camera drew it in the last rendered frame.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/render/Material.h"
#include "host/render/MeshFilter.h"

#include <array>
#include <cstdint>
#include <memory>

namespace host {

class Mesh;

class MeshRenderer final : public Component {
public:
    // The designer's values, carried whole by a copy (the copy shares the material).
    struct Settings {
        std::shared_ptr<Material> material;
        bool operator==(const Settings&) const = default;
    };

    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material) { _settings.material = std::move(material); }
    MeshRenderer(const MeshRenderer&) = default;
    const Settings& GetSettings() const { return _settings; }

    const std::shared_ptr<Material>& GetMaterial() const { return _settings.material; }
    void SetMaterial(std::shared_ptr<Material> material) { _settings.material = std::move(material); }

    // The mesh of the MeshFilter on this object, or null.
    const Mesh* GetMesh() const;
    // Axis-aligned box around the mesh as the object's transform places it; empty at the
    // object's position when there is no mesh.
    Bounds GetBounds() const;
    // Inside the view of some camera at the last render (the null renderer works this out too).
    bool IsVisible() const { return _run->visible; }
    void SetVisible(bool visible) { _run->visible = visible; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    static constexpr size_t SeenSlots = 4;
    Settings _settings;
    struct Run {
        bool visible = false; // a copy has not been drawn yet
        // Where the render system last placed it, kept while its transform and mesh stay as
        // they were.
        bool valid = false;
        Ref<MeshFilter> filter; // where its mesh comes from, looked up again once it is gone
        uint64_t meshId = 0;    // a mesh made later may take a freed one's place in memory
        uint64_t meshVersion = 0;
        uint64_t boundsVersion = 0; // a new one each time any renderer's bounds are worked out
        uint64_t epoch = 0;         // Transform::PoseEpoch() when it was last checked
        Matrix4x4 world;
        Bounds bounds;
        // What a few cameras' last views found of these bounds (by view and bounds version; 0:
        // none), in the cameras' slots.
        struct Seen {
            uint64_t view = 0, bounds = 0;
            bool in = false;
        };
        std::array<Seen, SeenSlots> seen{};
    };
    Fresh<Run> _run;
};

} // namespace host
