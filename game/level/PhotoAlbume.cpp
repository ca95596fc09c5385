/*
 * Hands shared render textures to the raw images and opens or closes the missed photo's frame,
 * which is the parent of its image. Disabling the album closes that frame, so it stays hidden
 * until the next SetGameOverPhoto.
 */
#include "level/PhotoAlbume.h"

#include "host/core/Log.h"
#include "host/core/Transform.h"

void PhotoAlbume::SetPhoto(std::shared_ptr<host::RenderTexture> texture) {
    host::RawImage* slot = _photos.empty() ? nullptr : _photos.front().Get();
    if (!slot) {
        host::Log::Warning("The album has no photo slot.");
        return;
    }
    slot->SetTexture(std::move(texture));
}

void PhotoAlbume::SetPhotos(const std::vector<std::shared_ptr<host::RenderTexture>>& textures) {
    const size_t count = textures.size();
    // The test i < count comes first because count - 1 - i is unsigned and would wrap. With three
    // textures, slot 0 gets textures[2], slot 2 gets textures[0] and slot 3 gets null.
    for (size_t i = 0; i < _photos.size(); ++i)
        if (host::RawImage* slot = _photos[i].Get())
            slot->SetTexture(i < count ? textures[count - 1 - i] : nullptr);
}

void PhotoAlbume::SetGameOverPhoto(std::shared_ptr<host::RenderTexture> texture) {
    host::RawImage* slot = _gameOverPhoto.Get();
    if (!slot) {
        host::Log::Warning("The album has no slot for the missed photo.");
        return;
    }
    if (host::Transform* frame = slot->GetTransform().Parent()) frame->GetGameObject().SetActive(true);
    slot->SetTexture(std::move(texture));
}

void PhotoAlbume::OnDisable() {
    if (host::RawImage* slot = _gameOverPhoto.Get())
        if (host::Transform* frame = slot->GetTransform().Parent()) frame->GetGameObject().SetActive(false);
}
