/*
 * Checks the row of icons that tells how many runners are still in play. Row builds the icons and
 * turns what they show into a string such as "++x", which the tests compare after enabling the
 * row, setting a count or taking away the last green icon.
 */
#include "level/PlayerStatusImages.h"

#include "host/testing/World.h"
#include "host/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "+" an icon in play, "x" one out; each is checked for both its colour and its shape.
struct Row {
    host::testing::World w;
    PlayerStatusImages* row;
    explicit Row(int icons) {
        host::GameObject& go = w.Create("Icons");
        // The object is off while the component and its icons are added, so that enabling it below
        // happens with the list already filled.
        go.SetActive(false);
        row = &go.AddComponent<PlayerStatusImages>();
        for (int i = 0; i < icons; ++i)
            row->_images.emplace_back(&w.Create("Icon", &go.GetTransform()).AddComponent<host::Image>());
        go.SetActive(true);
    }
    std::string Read() const {
        std::string out;
        const host::Sprite* shape[2] = {nullptr, nullptr}; // out, in play
        for (const auto& ref : row->_images) {
            const bool green = ref->GetColor() == PlayerStatusImages::Green;
            EXPECT_TRUE(green || ref->GetColor() == PlayerStatusImages::Red);
            const host::Sprite* sprite = ref->GetSprite().get();
            EXPECT_NE(sprite, nullptr);
            // The first icon of each kind sets the sprite that the later ones of that kind must
            // share. For "+xx", icon 0 sets the green shape, icon 1 the red one, and icon 2 is
            // compared with icon 1.
            if (!shape[green]) shape[green] = sprite;
            EXPECT_EQ(sprite, shape[green]) << "one shape for each kind";
            out += green ? "+" : "x";
        }
        // A row of one kind leaves the other entry null, and then there is nothing to compare.
        if (shape[0] && shape[1]) {
            EXPECT_NE(shape[0], shape[1]) << "a tick and a cross, not colour alone";
        }
        return out;
    }
};

TEST(PlayerStatusImages, EnablingShowsEveryRunnerInPlay) {
    Row r(4);
    EXPECT_EQ(r.Read(), "++++");
}

TEST(PlayerStatusImages, CountsAndTheLastGreenIcon) {
    struct Case {
        const char* name;
        int icons;
        int count; // SetImagesColor first
        int lastImages;
        const char* want;
    };
    const Case cases[] = {
        {"three of six", 6, 3, 0, "+++xxx"},  {"none", 3, 0, 0, "xxx"},
        {"more than the row", 2, 5, 0, "++"}, {"green green red loses the second", 3, 2, 1, "+xx"},
        {"all red stays", 3, 0, 2, "xxx"},    {"bot deaths in a row", 4, 4, 2, "++xx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row r(c.icons);
        // The count is set first and the single losses follow. With 3 icons and a count of 2 the
        // row is "++x", and one loss turns the last green icon red, giving "+xx". A count above
        // the row's length fills the row, and a loss with no green icon changes nothing.
        r.row->SetImagesColor(c.count);
        for (int i = 0; i < c.lastImages; ++i)
            r.row->SetLastImage();
        EXPECT_EQ(r.Read(), c.want);
    }
}

} // namespace
