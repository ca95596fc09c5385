/*
 * Checks which photo lands in which slot of the album and when the game-over frame is seen. The
 * tests build an album with a chosen number of slots, hand it photos and compare the textures in
 * the slots by handle. Slot i shows the photo i places from the end of the list, and a slot with
 * no photo left must be emptied.
 */
#include "level/PhotoAlbume.h"

#include "host/render/RenderTexture.h"
#include "host/testing/World.h"
#include "host/ui/RawImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using host::RenderTexture;
using Photo = std::shared_ptr<RenderTexture>;

namespace {

// The world owns the objects and the raw pointers only refer to them, so they are valid as long as
// this struct lives. The frame starts switched off, which lets a test see SetGameOverPhoto switch
// it on.
struct Album {
    host::testing::World w;
    PhotoAlbume* album;
    host::GameObject* frame;
    explicit Album(int slots) {
        album = &w.Create("Album").AddComponent<PhotoAlbume>();
        for (int i = 0; i < slots; ++i)
            album->_photos.emplace_back(
                &w.Create("Slot", &album->GetTransform()).AddComponent<host::RawImage>());
        frame = &w.Create("Frame", &album->GetTransform());
        frame->SetActive(false);
        album->_gameOverPhoto = &w.Create("Photo", &frame->GetTransform()).AddComponent<host::RawImage>();
    }
    std::vector<std::shared_ptr<host::Texture>> Shown() const {
        std::vector<std::shared_ptr<host::Texture>> out;
        for (const auto& slot : album->_photos)
            out.push_back(slot->GetTexture());
        return out;
    }
};

TEST(PhotoAlbume, SlotsShowTheNewestPhotosFirstAndNoStalePhoto) {
    const Photo x = RenderTexture::GetTemporary(960, 540, 16), a = RenderTexture::GetTemporary(960, 540, 16),
                b = RenderTexture::GetTemporary(960, 540, 16), c = RenderTexture::GetTemporary(960, 540, 16);
    using Shown = std::vector<std::shared_ptr<host::Texture>>;
    struct Case {
        const char* name;
        int slots;
        std::vector<Photo> photos;
        Shown want;
    };
    const Case cases[] = {
        {"three photos", 3, {a, b, c}, {c, b, a}},
        {"a lost attempt's photo before them", 3, {x, a, b, c}, {c, b, a}},
        {"fewer photos than slots", 3, {a, b}, {b, a, nullptr}},
        {"no photos", 2, {}, {nullptr, nullptr}},
        {"one slot", 1, {a, b, c}, {c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Album al(k.slots);
        // Fills the slots with x first. With photos a and b in three slots, the third must then go
        // back to null; an album that only wrote the slots it has photos for would still show x
        // there.
        al.album->SetPhotos(std::vector<Photo>{x, x, x}); // what an earlier level left
        al.album->SetPhotos(k.photos);
        EXPECT_EQ(al.Shown(), k.want);
    }
}

TEST(PhotoAlbume, TheGameOverFrameShowsWithItsPhotoAndHidesWithTheAlbum) {
    Album al(1);
    const Photo missed = RenderTexture::GetTemporary(960, 540, 16);
    al.album->SetPhoto(missed);
    EXPECT_EQ(al.album->_photos[0]->GetTexture(), missed);
    al.album->SetGameOverPhoto(missed);
    EXPECT_TRUE(al.frame->ActiveSelf());
    EXPECT_EQ(al.album->_gameOverPhoto->GetTexture(), missed);
    al.album->GetGameObject().SetActive(false);
    // ActiveSelf reads the frame's own switch, not whether its parent is on, so the album must
    // have switched the frame off itself. Otherwise an old missed photo would come back when the
    // album is next opened.
    EXPECT_FALSE(al.frame->ActiveSelf());
    al.album->GetGameObject().SetActive(true);
    al.album->SetGameOverPhoto(missed);
    EXPECT_TRUE(al.frame->ActiveSelf());
}

} // namespace
