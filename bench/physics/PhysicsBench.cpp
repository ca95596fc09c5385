// One steady-state physics frame of a small level: a floor and walls, 20 dynamic crates at rest,
// kinematic runners walking in circles (each with a trigger probe), 10 static triggers and a
// view surface. Every heap allocation is counted, Bullet's included (bench/common/HeapCounter.h).

#include "host/core/Component.h"
#include "host/core/Layers.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Physics.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/Mesh.h"
#include "host/testing/World.h"

#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace host;

class Walker : public Component {
public:
    float phase = 0;
    float radius = 3;
    Vector3 centre;
    int triggers = 0;
    void OnPhysicsStep() override {
        phase += Time::FixedDeltaTime();
        GetComponent<Rigidbody>()->MovePosition(centre +
                                                Vector3(std::cos(phase), 0, std::sin(phase)) * radius);
    }
    void OnTriggerStay(Collider&) override { ++triggers; }
    void OnTriggerEnter(Collider&) override { ++triggers; }
};

void Build(testing::World& w, int runners) {
    Layers::Define({{8, "Body"}, {10, "View"}, {12, "Wall"}});
    GameObject& floor = w.Create("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({60, 1, 60});
    for (int i = 0; i < 4; ++i) {
        GameObject& wall = w.Create("Wall");
        wall.SetLayer("Wall");
        float s = i < 2 ? 1.0f : -1.0f;
        wall.GetTransform().SetPosition(i % 2 ? Vector3(30 * s, 1, 0) : Vector3(0, 1, 30 * s));
        wall.AddComponent<BoxCollider>().SetSize(i % 2 ? Vector3(1, 2, 60) : Vector3(60, 2, 1));
    }
    for (int i = 0; i < 20; ++i) {
        GameObject& crate = w.Create("Crate");
        crate.GetTransform().SetPosition({-20.0f + 2.0f * static_cast<float>(i), 0.5f, 10});
        crate.AddComponent<Rigidbody>();
        crate.AddComponent<BoxCollider>();
    }
    for (int i = 0; i < 10; ++i) {
        GameObject& t = w.Create("Trigger");
        t.GetTransform().SetPosition({-15.0f + 3.0f * static_cast<float>(i), 1, -5});
        auto& b = t.AddComponent<BoxCollider>();
        b.SetSize({2, 2, 2});
        b.SetIsTrigger(true);
    }
    auto fan = Mesh::Create("View Mesh");
    std::vector<Vector3> v{Vector3::zero()};
    std::vector<int> tris;
    for (int i = 0; i <= 30; ++i) {
        float a = (-45.0f + 3.0f * static_cast<float>(i)) * Mathf::Deg2Rad;
        v.push_back(Vector3(std::sin(a), 0, std::cos(a)) * 20.0f);
        if (i > 0) tris.insert(tris.end(), {0, i, i + 1});
    }
    fan->SetVertices(v);
    fan->SetTriangles(tris);
    GameObject& view = w.Create("View");
    view.SetLayer("View");
    view.GetTransform().SetPosition({0, 0.5f, -20});
    view.AddComponent<MeshCollider>().SetSharedMesh(fan);
    for (int i = 0; i < runners; ++i) {
        GameObject& r = w.Create("Runner");
        r.SetLayer("Body");
        auto& walker = r.AddComponent<Walker>();
        // Rows of circles 6 apart, so that runners meet triggers and each other only now and then.
        walker.centre = {-27.0f + 6.0f * static_cast<float>(i % 10), 1,
                         -27.0f + 2.0f * static_cast<float>(i / 10)};
        walker.radius = 2.5f;
        walker.phase = static_cast<float>(i);
        r.GetTransform().SetPosition(walker.centre);
        r.AddComponent<Rigidbody>().SetIsKinematic(true);
        r.AddComponent<CapsuleCollider>().SetRadius(0.4f);
        GameObject& probe = w.Create("Probe", &r.GetTransform());
        auto& s = probe.AddComponent<SphereCollider>();
        s.SetRadius(0.6f);
        s.SetIsTrigger(true);
    }
}

void BM_PhysicsFrame(benchmark::State& state) {
    testing::World::Options o;
    o.frameTime = 0.02f; // one physics step a frame
    testing::World w(o);
    Build(w, static_cast<int>(state.range(0)));
    w.Step(200); // crates settle, every pair has been seen
    long frames = 0, allocs = 0;
    for (auto _ : state) {
        // Only the frame is counted, not the benchmark's own bookkeeping.
        long before = bench::HeapAllocations();
        w.GetScene().RunFrame(0.02f);
        allocs += bench::HeapAllocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["pairs"] = static_cast<double>(PhysicsWorld::Of(w.GetScene()).TouchingPairCount());
}
// The level's 6 runners, then a crowd of 500 to show how the cost grows.
BENCHMARK(BM_PhysicsFrame)->Arg(6)->Arg(500)->Unit(benchmark::kMicrosecond);

// A camera's view sampled as its surface is built: 91 horizontal rays against the walls.
void BM_ViewRays(benchmark::State& state) {
    testing::World::Options o;
    o.frameTime = 0.02f;
    testing::World w(o);
    Build(w, 6);
    w.Step(10);
    uint32_t mask = Layers::GetMask({"Wall"});
    long rays = 0, allocs = 0, hits = 0;
    for (auto _ : state) {
        long before = bench::HeapAllocations();
        for (int i = 0; i <= 90; ++i) {
            float a = (-45.0f + static_cast<float>(i)) * Mathf::Deg2Rad;
            RaycastHit hit;
            hits += Physics::Raycast({0, 1, -20}, {std::sin(a), 0, std::cos(a)}, hit, 80, mask);
            ++rays;
        }
        allocs += bench::HeapAllocations() - before;
    }
    state.counters["allocs_per_ray"] = rays ? static_cast<double>(allocs) / static_cast<double>(rays) : 0;
    state.counters["hit_share"] = rays ? static_cast<double>(hits) / static_cast<double>(rays) : 0;
    state.SetItemsProcessed(rays);
}
BENCHMARK(BM_ViewRays)->Unit(benchmark::kMicrosecond);

} // namespace
