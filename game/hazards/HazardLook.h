#pragma once
// How the hazards look: glass that reads as glass (pale, see-through, with a glint that goes when
// it breaks), a glowing beam (the Laser throbs its glow while on), rippling water, a coiled spring
// for the fists. Each call makes a new material, so a hazard that changes its own (the beam) does
// not change another's.

#include <memory>

namespace host {
class Material;
class Mesh;
} // namespace host

class HazardLook {
public:
    static std::shared_ptr<host::Material> PaneMaterial();
    static std::shared_ptr<host::Material> ShardMaterial();
    static std::shared_ptr<host::Material> GlintMaterial();
    static std::shared_ptr<host::Material> BeamMaterial();
    static std::shared_ptr<host::Material> WaterMaterial();
    static std::shared_ptr<host::Material> PuffMaterial();
    static std::shared_ptr<host::Material> FistMaterial();
    static std::shared_ptr<host::Material> SpringMaterial();
    static std::shared_ptr<host::Material> PadMaterial();
    static std::shared_ptr<host::Material> MachineMaterial();

    // A coil along the object's -x from 0 to -length, `radius` round: scaling the object's x
    // stretches it as a spring stretches.
    static std::shared_ptr<host::Mesh> SpringMesh(float length, float radius, int turns);
};
