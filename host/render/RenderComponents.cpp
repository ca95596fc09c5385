// Registration of the drawn components with their scene's render system, and renderer bounds.
#include "host/core/Scene.h"
#include "host/render/BlobShadow.h"
#include "host/render/Light.h"
#include "host/render/Mesh.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderSystem.h"

namespace host {

namespace {
template <class T> void Register(T& c) {
    c.GetScene().template GetSystem<RenderSystem>().Add(c);
}
template <class T> void Unregister(T& c) {
    // Looks the system up without requiring it: when the scene has none, there is no list to
    // leave.
    if (RenderSystem* rs = c.GetScene().template FindSystem<RenderSystem>()) rs->Remove(c);
}
} // namespace

void Light::OnEnable() {
    Register(*this);
}
void Light::OnDisable() {
    Unregister(*this);
}
void BlobShadow::OnEnable() {
    Register(*this);
}
void BlobShadow::OnDisable() {
    Unregister(*this);
}

void MeshRenderer::OnEnable() {
    Register(*this);
}
void MeshRenderer::OnDisable() {
    // RenderSystem::Prepare resets this flag only for renderers still registered, so without this
    // line a disabled one would go on reporting its last visibility.
    _run->visible = false;
    Unregister(*this);
}

const Mesh* MeshRenderer::GetMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->GetMesh().get() : nullptr;
}

Bounds MeshRenderer::GetBounds() const {
    const Mesh* mesh = GetMesh();
    const Transform& t = GetTransform();
    if (!mesh || mesh->VertexCount() == 0) return Bounds(t.Position(), Vector3::zero());
    // Only the mesh's local box is transformed, not its vertices, so the cost doesn't grow with
    // the mesh, but a rotated one may get a looser box than its shape needs.
    return t.LocalToWorldMatrix().MultiplyBounds(mesh->GetBounds());
}

} // namespace host
