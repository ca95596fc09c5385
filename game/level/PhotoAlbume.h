#pragma once
// The album: photo slots that point at the photos' render textures (it never owns a photo), and
// the frame of the missed photo on the lost screen.

#include "host/core/Component.h"
#include "host/render/RenderTexture.h"
#include "host/ui/RawImage.h"

#include <memory>
#include <vector>

class PhotoAlbume : public host::Component {
public:
    std::vector<host::Ref<host::RawImage>> _photos; // slot 0 first
    host::Ref<host::RawImage> _gameOverPhoto;       // its parent object is the frame shown with it

    // Slot 0 shows `texture`.
    void SetPhoto(std::shared_ptr<host::RenderTexture> texture);
    // The newest photo in slot 0, the one before in slot 1, ...; slots without a photo are emptied.
    void SetPhotos(const std::vector<std::shared_ptr<host::RenderTexture>>& textures);
    // Shows the missed photo in its frame.
    void SetGameOverPhoto(std::shared_ptr<host::RenderTexture> texture);

    void OnDisable() override;
};
