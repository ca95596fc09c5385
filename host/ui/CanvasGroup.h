#pragma once
// Fades and locks a whole subtree of the interface at once. Groups nest: alphas multiply, and a
// group that is not interactable or does not block raycasts says so for everything below, unless a
// group below ignores its parents.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/ui/UiEpoch.h"

namespace host {

class CanvasGroup final : public Component {
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;

    float Alpha() const { return _alpha; }
    void SetAlpha(float a) { SetUiSetting(_alpha, Mathf::Clamp01(a)); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { SetUiSetting(_interactable, v); }
    // False: the pointer passes through the subtree to what lies below it.
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { SetUiSetting(_blocksRaycasts, v); }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { SetUiSetting(_ignoreParentGroups, v); }

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace host
