/*
 * Turns a count of runners into icon pictures through Show, which sets colour and sprite together.
 * The green colour doubles as the record that an icon is in play, and enabling the row puts its
 * icons back in play.
 */
#include "level/PlayerStatusImages.h"

#include "host/ui/Image.h"
#include "host/ui/ShapeSprites.h"

namespace {
constexpr int IconPixels = 96;
constexpr float StrokePixels = 14;
} // namespace

void PlayerStatusImages::OnEnable() {
    for (const auto& ref : _images)
        if (host::Image* icon = ref.Get()) Show(*icon, true);
}

void PlayerStatusImages::SetImagesColor(int count) {
    for (size_t i = 0; i < _images.size(); ++i)
        if (host::Image* icon = _images[i].Get()) Show(*icon, static_cast<int>(i) < count);
}

void PlayerStatusImages::SetLastImage() {
    // The index is tested before it is decremented, so the unsigned loop still visits slot 0, ends
    // there, and skips an empty row.
    for (size_t i = _images.size(); i-- > 0;)
        if (host::Image* icon = _images[i].Get(); icon && icon->GetColor() == Green) {
            Show(*icon, false);
            return;
        }
}

void PlayerStatusImages::Show(host::Image& icon, bool inPlay) {
    // Drawn once per row and shared by its icons.
    if (!_tick) _tick = host::ShapeSprites::CheckMark(IconPixels, StrokePixels);
    if (!_cross) _cross = host::ShapeSprites::Cross(IconPixels, StrokePixels);
    icon.SetColor(inPlay ? Green : Red);
    icon.SetSprite(inPlay ? _tick : _cross);
}
