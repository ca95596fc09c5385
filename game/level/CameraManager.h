#pragma once
// Picks the level camera that goes live before each shot and switches it on: its rig comes on
// (which builds its view), it renders into a fresh 960 x 540 texture that the in-level screen
// shows and that stays behind as the photo, and the screen-edge pointer turns to it.

#include "base/Singleton.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/RenderTexture.h"

#include <memory>
#include <vector>

class CameraManager : public QVEngine::Scripts::Tools::Singleton<CameraManager> {
public:
    static constexpr int TextureWidth = 960;
    static constexpr int TextureHeight = 540;
    static constexpr int TextureDepthBits = 16;

    // Set in the scene. The index is a camera's identity for the rules; each camera sits under a
    // rig of its own that is switched with it.
    std::vector<host::Ref<host::Camera>> _cameras;
    int _lastIndex = -1; // the camera switched on last; kept across attempts and levels
    std::shared_ptr<host::Material> ScreenMaterial; // the in-level screen
    std::vector<int> _allIndexes;                   // the cameras already used in this attempt
    bool _cpi = false;                              // fixed order 0, 4, 1 in place of the random draw

    // The target texture of the camera switched on last (null before the first switch).
    std::shared_ptr<host::RenderTexture> ActiveCameraTexture() const;
    // A new attempt: no camera counts as used. The last camera is still remembered.
    void ResetVeriables();
    // Switches on the next camera (see the rules at Draw). Traces `camera`.
    void ActivateRandomCamera();
    // Switches off the last camera itself; its rig stays on and its texture keeps the picture.
    void DeactivateLastCamera();

private:
    // Rules a candidate must keep, dropped from the last to the first when none keeps them all.
    enum Rule { NotUsed, NotLast, NotTwoOrThreeFirst, NotPairedWithLast, RuleCount };
    bool Keeps(int index, int rulesKept) const;
    int Draw();
    host::Camera* CameraAt(int index) const;

    std::vector<int> _candidates; // reused by every draw
};
