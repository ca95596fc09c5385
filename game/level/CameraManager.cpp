/*
 * Chooses a camera by index and makes it the live one. ActivateRandomCamera asks Draw for an
 * index, swaps the rigs, then gives the camera a new texture that the screen material shares. Draw
 * tests candidates with Keeps, which reads the used list and the last index. ResetVeriables clears
 * only the list, so the last camera still limits the first draw of the next attempt.
 */
#include "level/CameraManager.h"

#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "kit/GameTrace.h"
#include "level/LevelManager.h"
#include "level/QuestPointer.h"

#include <algorithm>
#include <string>

namespace {
// Entry i is logged when rule i is dropped, so the order must match Rule.
const char* const RelaxWarnings[] = {
    "No camera is allowed by the rules: a used camera may come again.",
    "No camera is allowed by the rules: the last camera may come again.",
    "No camera is allowed by the rules: camera 2 or 3 may come first.",
    "No camera is allowed by the rules: camera 2 may follow 3, and 4 may follow 5.",
};

bool IsPair(int a, int b) {
    return (a == 2 && b == 3) || (a == 3 && b == 2) || (a == 4 && b == 5) || (a == 5 && b == 4);
}

void SetRigActive(host::Camera& camera, bool active) {
    if (host::Transform* rig = camera.GetTransform().Parent()) rig->GetGameObject().SetActive(active);
}
} // namespace

host::Camera* CameraManager::CameraAt(int index) const {
    // Covers -1, the last index before any switch, as well as references that no longer resolve.
    if (index < 0 || index >= static_cast<int>(_cameras.size())) return nullptr;
    return _cameras[static_cast<size_t>(index)].Get();
}

std::shared_ptr<host::RenderTexture> CameraManager::ActiveCameraTexture() const {
    host::Camera* camera = CameraAt(_lastIndex);
    return camera ? camera->TargetTexture() : nullptr;
}

void CameraManager::ResetVeriables() {
    _allIndexes.clear();
}

// Keeps the rules 0 .. rulesKept - 1 (in the order of Rule).
bool CameraManager::Keeps(int index, int rulesKept) const {
    // Not one of the droppable rules: a missing camera is refused even with rulesKept at 0.
    if (!CameraAt(index)) return false;
    if (rulesKept > NotUsed && std::find(_allIndexes.begin(), _allIndexes.end(), index) != _allIndexes.end())
        return false;
    if (rulesKept > NotLast && index == _lastIndex) return false;
    if (rulesKept > NotTwoOrThreeFirst && _allIndexes.empty() && (index == 2 || index == 3)) return false;
    if (rulesKept > NotPairedWithLast && IsPair(_lastIndex, index)) return false;
    return true;
}

// Uniform among the cameras that keep every rule; when none does, the rules are dropped one at
// a time (the pair rule first), so a level with few cameras still gets one.
int CameraManager::Draw() {
    const int n = static_cast<int>(_cameras.size());
    if (_cpi) {
        if (n >= 5) {
            const size_t used = _allIndexes.size();
            const int drawn = host::Random::Range(0, n);
            // The number of cameras used in this attempt picks the step: 0, 4, 1, then the random
            // index from the fourth switch on.
            const int index = used == 0 ? 0 : used == 1 ? 4 : used == 2 ? 1 : drawn;
            if (CameraAt(index)) return index;
        }
        host::Log::Error("The fixed camera order needs five cameras; the level has " + std::to_string(n) +
                         ". A random camera is taken.");
    }
    // A single camera would break the last-camera rule on every repeat, so it skips the rules and
    // their warnings.
    if (n == 1) return CameraAt(0) ? 0 : -1;
    // With cameras 0 and 1, both used and 1 last, nothing passes until kept reaches 0; then either
    // may come.
    for (int kept = RuleCount; kept >= 0; --kept) {
        _candidates.clear();
        for (int i = 0; i < n; ++i)
            if (Keeps(i, kept)) _candidates.push_back(i);
        if (!_candidates.empty())
            return _candidates[static_cast<size_t>(
                host::Random::Range(0, static_cast<int>(_candidates.size())))];
        if (kept > 0) host::Log::Warning(RelaxWarnings[kept - 1]);
    }
    return -1;
}

void CameraManager::ActivateRandomCamera() {
    if (_cameras.empty()) {
        host::Log::Error("The camera manager has no cameras; no camera is switched on.");
        return;
    }
    const int index = Draw();
    host::Camera* camera = CameraAt(index);
    if (!camera) {
        host::Log::Error("Every camera of the camera manager is missing; no camera is switched on.");
        return;
    }
    if (_lastIndex < 0) _lastIndex = index;
    // Lists the camera live until now, not the new one, which the last-camera rule holds back
    // until the next call lists it. First picks 3 then 1 list 3 twice.
    _allIndexes.push_back(_lastIndex);
    if (LevelManager* level = LevelManager::Instance())
        if (QuestPointer* pointer = level->QuestPointer.Get())
            pointer->Show(camera->GetTransform().Position());
    // Off before on: if the same camera is drawn again, its rig still ends up active.
    if (host::Camera* last = CameraAt(_lastIndex)) SetRigActive(*last, false);
    SetRigActive(*camera, true);
    // DeactivateLastCamera switches off the camera's own object, which turning on the rig would
    // not undo.
    camera->GetGameObject().SetActive(true);
    auto texture = host::RenderTexture::GetTemporary(TextureWidth, TextureHeight, TextureDepthBits);
    camera->SetTargetTexture(texture);
    if (ScreenMaterial) {
        ScreenMaterial->SetMainTexture(texture);
        ScreenMaterial->SetTexture("_EmissionMap", texture);
    }
    // Set only now, because the steps above still need the previous index.
    _lastIndex = index;
    GameTrace::Camera(index);
}

void CameraManager::DeactivateLastCamera() {
    if (host::Camera* camera = CameraAt(_lastIndex)) camera->GetGameObject().SetActive(false);
}
