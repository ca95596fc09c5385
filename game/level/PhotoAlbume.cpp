#include "level/PhotoAlbume.h"

#include "host/core/GameObject.h"
#include "host/ui/RawImage.h"

#include <algorithm>

void PhotoAlbume::SetPhoto(std::shared_ptr<host::Texture> texture) {
    if (_photos.empty()) return;
    if (host::RawImage* slot = _photos.front().Get()) slot->SetTexture(std::move(texture));
}

void PhotoAlbume::SetPhotoList(const std::vector<std::shared_ptr<host::Texture>>& textures) {
    const size_t count = textures.size();
    const size_t filled = std::min(_photos.size(), count);
    for (size_t i = 0; i < _photos.size(); ++i)
        if (host::RawImage* slot = _photos[i].Get())
            // Newest first; a slot without a photo of its own shows none rather than an old one.
            slot->SetTexture(i < filled ? textures[count - 1 - i] : nullptr);
}

void PhotoAlbume::SetGameOverPhoto(std::shared_ptr<host::Texture> texture) {
    host::RawImage* slot = _gameOverPhoto.Get();
    if (!slot) return;
    if (host::GameObject* frame = slot->GetGameObject().ParentObject()) frame->SetActive(true);
    slot->SetTexture(std::move(texture));
}

void PhotoAlbume::OnDisable() {
    if (host::RawImage* slot = _gameOverPhoto.Get())
        if (host::GameObject* frame = slot->GetGameObject().ParentObject()) frame->SetActive(false);
}
