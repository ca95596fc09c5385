#pragma once
// Shows photos in its slots: the newest during play, a won level's photos newest first, and the
// photo a lost runner was missing from in the game-over frame. It only points its slots at the
// textures; the camera switching owns them.

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <memory>
#include <vector>

namespace host {
class RawImage;
class Texture;
} // namespace host

class PhotoAlbume : public host::Component {
public:
    std::vector<host::Ref<host::RawImage>> _photos; // slot 0 first
    host::Ref<host::RawImage> _gameOverPhoto;       // its parent is the frame shown with it

    void SetPhoto(std::shared_ptr<host::Texture> texture);
    // Slot i shows the i-th newest photo while there are photos; the remaining slots are cleared.
    template <class T> void SetPhotos(const std::vector<std::shared_ptr<T>>& textures) {
        std::vector<std::shared_ptr<host::Texture>> all(textures.begin(), textures.end());
        SetPhotoList(all);
    }
    void SetGameOverPhoto(std::shared_ptr<host::Texture> texture);

protected:
    void OnDisable() override;

private:
    void SetPhotoList(const std::vector<std::shared_ptr<host::Texture>>& textures);
};
