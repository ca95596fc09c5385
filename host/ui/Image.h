#pragma once
// A sprite (or plain colour) drawn over the element's rectangle: stretched, nine-sliced on the
// sprite's borders, or filled part-way (a bar or a clock sweep) by the fill amount.

#include "host/render/Texture.h"
#include "host/ui/Graphic.h"

#include <memory>

namespace host {

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Where the fill starts: Horizontal uses Left/Right, Vertical Bottom/Top, Radial360 any of the
    // four (the sweep starts at that edge's middle).
    enum class Origin { Bottom, Right, Top, Left };

    Image() = default;
    Image(const Image&) = default;

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }

    Type GetType() const { return _type; }
    void SetType(Type t) { _type = t; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    // Puts the origin back to where that method starts by default (left, bottom, bottom).
    void SetFillMethod(FillMethod m);
    Origin FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(Origin o) { _fillOrigin = o; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool cw) { _fillClockwise = cw; }
    // 0..1 of the image shown (Filled only).
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float f) { _fillAmount = Mathf::Clamp01(f); }
    // Sliced: whether the middle of the nine slices is drawn.
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool v) { _fillCenter = v; }
    // Simple and Filled: shrink the drawn area to the sprite's aspect, centred in the rectangle.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v) { _preserveAspect = v; }
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    void Populate(UiMeshWriter& mesh, float pixelsPerUnit) override;

private:
    Rect DrawRect() const;
    Rect SpriteUv() const;
    void PopulateSliced(UiMeshWriter& mesh, const Rect& r, const Rect& uv) const;
    void PopulateFilled(UiMeshWriter& mesh, const Rect& r, const Rect& uv) const;
    void PopulateRadial(UiMeshWriter& mesh, const Rect& r, const Rect& uv) const;

    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    Origin _fillOrigin = Origin::Bottom;
    bool _fillClockwise = true;
    float _fillAmount = 1;
    bool _fillCenter = true;
    bool _preserveAspect = false;
};

} // namespace host
