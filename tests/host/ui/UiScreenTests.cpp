// The interface as a person sees it: the draw list rasterised the way the renderer draws it.

#include "SoftwareRaster.h"
#include "UiFixture.h"

#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/ShapeSprites.h"
#include "host/ui/Text.h"

#include <string>

using namespace host;
using uitest::Box;

namespace {

class UiScreenTest : public uitest::UiTest {
protected:
    void SetUp() override { SetUpScreen(540, 960); }
    std::shared_ptr<Texture2D> Picture() {
        auto target = Texture2D::Create(540, 960);
        target->Fill({0, 0, 0, 255});
        uitest::Rasterize(Draw(), *target);
        return target;
    }
    // Pixels in a screen rectangle that differ from the colour.
    static int Differing(const Texture2D& t, Rect r, Color32 c) {
        int n = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x) {
                Color32 p = t.GetPixel(x, y);
                n += std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) > 30;
            }
        return n;
    }
};

TEST_F(UiScreenTest, AClickedCounterShowsItsNewCountOnScreen) {
    // A green button in the lower middle of a phone screen with a white label, counting presses.
    GameObject& button = Element("Counter", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {600, 200}});
    Image& background = button.AddComponent<Image>();
    background.SetSprite(ShapeSprites::RoundedBox(64, 64, 20));
    background.SetType(Image::Type::Sliced);
    background.SetColor({0.1f, 0.6f, 0.2f, 1});
    Button& b = button.AddComponent<Button>();
    GameObject& labelObject =
        Element("Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &button.GetTransform());
    Text& label = labelObject.AddComponent<Text>();
    label.SetAlignment(Text::Anchor::MiddleCenter);
    label.SetFontSize(80);
    label.SetText("Presses: 0");
    int presses = 0;
    b.OnClickEvent().AddListener([&] { label.SetText("Presses: " + std::to_string(++presses)); });
    world.Step();

    // At half the reference size the button spans x 120..420, y 100..200 on the screen.
    const Rect labelArea{130, 110, 280, 80};
    const Color32 green = Color32::From(Color(0.1f, 0.6f, 0.2f, 1));
    auto before = Picture();
    EXPECT_EQ(before->GetPixel(125, 150), green);
    EXPECT_EQ(before->GetPixel(100, 150), Color32(0, 0, 0, 255));
    const int inkBefore = Differing(*before, labelArea, green);
    EXPECT_GT(inkBefore, 200); // the label's glyphs

    world.Tap({270, 150});
    EXPECT_EQ(label.GetText(), "Presses: 1");
    auto after = Picture();
    int changed = 0;
    for (int y = 110; y < 190; ++y)
        for (int x = 130; x < 410; ++x)
            changed += !(before->GetPixel(x, y) == after->GetPixel(x, y));
    EXPECT_GT(changed, 20); // the digit changed
    EXPECT_EQ(after->GetPixel(125, 150), green);
}

} // namespace
