/*
 * Checks text from font measurement up to the quads that appear in the draw list. The font tests
 * compare widths and cached glyph lines with SDL_ttf's own output. The label tests then cover
 * wrapping, truncation, best fit, alignment and shadow, and when the pixels are rasterised again.
 * Layout is called directly where only the lines or pixels matter, while Draw is used where the
 * vertices or the raster count do.
 */
#include "UiFixture.h"

#include "host/ui/Font.h"
#include "host/ui/Text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace host;
using uitest::Box;

namespace {

class TextTest : public uitest::UiTest {
protected:
    // The pivot and both anchors are at the lower left, so the label's rectangle starts at (100,
    // 100) and extends by the given size.
    Text& MakeText(std::string_view s, Vector2 size, int fontSize = 40) {
        GameObject& o = Element("Label", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, size});
        Text& t = o.AddComponent<Text>();
        t.SetFontSize(fontSize);
        t.SetText(s);
        return t;
    }
    // Counts the pixels that are more than half opaque. Alpha is the fourth byte of each pixel,
    // hence the start at 3 and the step of 4.
    static int Coverage(const Texture2D& t) {
        int n = 0;
        for (size_t i = 3; i < t.Pixels().size(); i += 4)
            n += t.Pixels()[i] > 128;
        return n;
    }
};

TEST(Font, TheDefaultFamilyIsFoundAndMeasuresWithoutAWindow) {
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->Path().find("DejaVuSans"), std::string::npos) << font->Path();
    const int one = font->MeasureWidth("W", 40);
    EXPECT_GT(one, 20);
    // The tolerance leaves room for rounding of glyph advances to whole pixels, so widths need
    // only be nearly proportional.
    EXPECT_NEAR(font->MeasureWidth("WWWW", 40), 4 * one, 4);
    EXPECT_NEAR(font->MeasureWidth("WWWW", 80), 8 * one, 10);
    EXPECT_GT(font->MeasureWidth("Wi", 40), font->MeasureWidth("ii", 40));
    EXPECT_EQ(font->MeasureWidth("", 40), 0);
    EXPECT_GE(font->LineSkip(40), font->Height(40) - 1);
    EXPECT_GT(font->MeasureWidth("Zoë 你好", 40), font->MeasureWidth("Zoë", 40));
}

// Lines are put together from glyphs rasterised once; they must come out as the font renderer draws
// the whole line, pixel for pixel, the first time and from the cache.
TEST(Font, LinesFromCachedGlyphsMatchTheRenderersWholeLine) {
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_NE(font, nullptr);
    const char* texts[] = {"2.5", "#12  4,310", "Loading...", "AV To Wa", "jungle fjord", "Zoë 你好", " "};
    for (int size : {13, 40, 100}) {
        // Opens the same file at the same size a second time, so the reference line is drawn by
        // SDL_ttf without going through Font.
        TTF_Font* ttf = TTF_OpenFont(font->Path().c_str(), size);
        ASSERT_NE(ttf, nullptr);
        for (const char* text : texts) {
            SCOPED_TRACE(std::to_string(size) + " " + text);
            SDL_Surface* whole = TTF_RenderUTF8_Blended(ttf, text, SDL_Color{255, 255, 255, 255});
            ASSERT_NE(whole, nullptr);
            EXPECT_EQ(font->MeasureWidth(text, size), whole->w);
            ASSERT_EQ(font->Height(size), whole->h);
            // The second pass draws the same line again, when its glyphs have already been cached
            // by the first.
            for (int pass = 0; pass < 2; ++pass) {
                // A margin of 3 pixels round the line shows anything drawn out of place.
                Texture2D line(whole->w + 6, whole->h + 6);
                EXPECT_TRUE(font->DrawLine(text, size, line, 3, 3));
                int wrong = 0;
                for (int y = 0; y < line.Height(); ++y)
                    for (int x = 0; x < line.Width(); ++x) {
                        const int sx = x - 3, sy = y - 3;
                        uint8_t expected = 0;
                        // In the margin nothing may be drawn, so the expected alpha stays 0 there.
                        if (sx >= 0 && sy >= 0 && sx < whole->w && sy < whole->h) {
                            uint32_t p = 0;
                            // Rows are found through the pitch, which can be larger than the width
                            // times 4. The four bytes are copied into an integer so that the
                            // surface's alpha mask applies whatever the channel order.
                            std::copy_n(static_cast<const uint8_t*>(whole->pixels) + sy * whole->pitch +
                                            sx * 4,
                                        4, reinterpret_cast<uint8_t*>(&p));
                            expected =
                                static_cast<uint8_t>((p & whole->format->Amask) >> whole->format->Ashift);
                        }
                        // SDL surfaces start at the top row and Texture2D at the bottom one, so y
                        // is flipped: row 0 is compared with row Height - 1.
                        wrong += line.GetPixel(x, line.Height() - 1 - y).a != expected;
                    }
                EXPECT_EQ(wrong, 0) << "pass " << pass;
            }
            SDL_FreeSurface(whole);
        }
        TTF_CloseFont(ttf);
    }
}

TEST(Font, AMissingFileIsAnErrorNotACrash) {
    // The world is here for its log record, where the message about the missing file is looked up.
    host::testing::World world;
    EXPECT_EQ(Font::FromFile("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(world.Logs().Contains("Can't open the font /nonexistent/font.ttf"));
}

TEST_F(TextTest, WordsWrapToTheRectanglesWidth) {
    std::shared_ptr<Font> font = Font::Default();
    // Just wide enough for "three four" with 2 pixels to spare. "three four five" has to break
    // before "five", and the newline starts "six" on a line of its own.
    const int width = font->MeasureWidth("three four", 40) + 2;
    Text& t = MakeText("one two three four five\nsix", {float(width), 1000});
    t.Layout(1);
    ASSERT_EQ(t.LineCount(), 4);
    EXPECT_EQ(t.Line(0), "one two");
    EXPECT_EQ(t.Line(1), "three four");
    EXPECT_EQ(t.Line(2), "five");
    EXPECT_EQ(t.Line(3), "six");
    // A word longer than the whole width breaks between characters.
    t.SetText("abcdefghijklmnopqrstuvwxyz");
    t.Layout(1);
    EXPECT_GT(t.LineCount(), 1);
    std::string joined;
    for (int i = 0; i < t.LineCount(); ++i) {
        EXPECT_LE(font->MeasureWidth(t.Line(i), 40), width);
        joined += t.Line(i);
    }
    // Joining the pieces must give back the word exactly, so breaking inside it may neither lose a
    // character nor add a hyphen.
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");
    // No wrapping when overflow is allowed.
    t.SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
    t.Layout(1);
    EXPECT_EQ(t.LineCount(), 1);
    t.SetText("one\r\ntwo");
    t.Layout(1);
    ASSERT_EQ(t.LineCount(), 2);
    // The carriage return must not stay at the end of the line, and the pair counts as one break.
    EXPECT_EQ(t.Line(0), "one");
}

TEST_F(TextTest, PreferredSizeMeasuresInCanvasUnits) {
    Text& t = MakeText("Loading...", {2000, 100});
    const float w = t.PreferredWidth();
    EXPECT_EQ(w, float(Font::Default()->MeasureWidth("Loading...", 40)));
    t.SetFontSize(80);
    EXPECT_NEAR(t.PreferredWidth(), 2 * w, w * 0.1f);
    t.SetText("a\nb\nc");
    // Three lines are two line skips plus the height of one line, not three skips.
    EXPECT_NEAR(t.PreferredHeight(), 2 * Font::Default()->LineSkip(80) + Font::Default()->Height(80), 1);
}

TEST_F(TextTest, TruncationKeepsTheLinesThatFitAndBestFitShrinksTheSize) {
    Font& font = *Font::Default();
    // The rectangle is exactly as high as two lines, one skip plus one height, so an exact fit has
    // to count as fitting.
    Text& t = MakeText("a\nb\nc\nd", {300, float(font.LineSkip(40) + font.Height(40))});
    t.Layout(1);
    EXPECT_EQ(t.LineCount(), 2);
    t.SetVerticalOverflow(Text::VerticalOverflow::Overflow);
    t.Layout(1);
    EXPECT_EQ(t.LineCount(), 4);

    Text& fit = MakeText("A long line of text that cannot fit at the largest size", {400, 60});
    fit.SetBestFit(true);
    fit.SetBestFitSizes(8, 60);
    fit.Layout(1);
    EXPECT_LT(fit.ShownFontSize(), 60);
    EXPECT_GE(fit.ShownFontSize(), 8);
    const int px = fit.ShownFontSize();
    // The chosen size must make the wrapped block fit the height, with however many lines that
    // size produces.
    EXPECT_LE((fit.LineCount() - 1) * font.LineSkip(px) + font.Height(px), 60);
    fit.SetText("Go");
    // The height now equals that of one line at size 60, so the short text should reach the upper
    // limit again.
    fit.GetRectTransform().SetSizeDelta({400, float(font.Height(60))});
    fit.Layout(1);
    EXPECT_EQ(fit.ShownFontSize(), 60);
}

TEST_F(TextTest, TextIsRasterisedOnlyWhenItChanges) {
    Text& t = MakeText("Score 10", {400, 100});
    Draw();
    const long first = t.RasterCount();
    ASSERT_EQ(first, 1);
    ASSERT_NE(t.Rendered(), nullptr);
    const int covered = Coverage(*t.Rendered());
    EXPECT_GT(covered, 50);
    const uint64_t id = t.Rendered()->Id();
    // Frames with no change, and setting an equal string afterwards, must leave the raster count
    // alone.
    for (int i = 0; i < 5; ++i) {
        world.Step();
        Draw();
    }
    t.SetText("Score 10");
    Draw();
    EXPECT_EQ(t.RasterCount(), first);
    t.SetText("Score 11");
    Draw();
    EXPECT_EQ(t.RasterCount(), first + 1);
    EXPECT_EQ(t.Rendered()->Id(), id); // the renderer keeps one texture per label
    // A new canvas scale rasterises at the new pixel size.
    Screen::SetSize(540, 960);
    // Half the screen size halves the canvas scale, so the same label is drawn again with smaller
    // glyphs that cover fewer pixels.
    Draw();
    EXPECT_EQ(t.RasterCount(), first + 2);
    EXPECT_LT(Coverage(*t.Rendered()), covered);
    t.SetText("");
    Draw();
    // Empty text has no texture at all, so code that reads Rendered has to allow for null.
    EXPECT_EQ(t.Rendered(), nullptr);
}

TEST_F(TextTest, AReservedSizeKeepsACopysPixelsInPlaceAsItsTextWidens) {
    Text& original = MakeText("i", {100, 60});
    original.SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
    // The reserve is set before copying, because the test expects the copy to take it over and
    // have room from its first layout.
    original.SetReservedSize({400, 60});
    GameObject& copy = world.GetScene().Instantiate(original.GetGameObject(), &canvasObject->GetTransform());
    Text& t = *copy.GetComponent<Text>();
    t.Layout(1);
    ASSERT_NE(t.Rendered(), nullptr);
    // Kept only to compare addresses. If the wider text made the pixel buffer reallocate, the
    // address would normally differ.
    const uint8_t* pixels = t.Rendered()->Pixels().data();
    const int narrow = t.Rendered()->Width();
    t.SetText("WWWWW"); // past the rectangle, within the reserved size
    t.Layout(1);
    ASSERT_NE(t.Rendered(), nullptr);
    EXPECT_GT(t.Rendered()->Width(), std::max(narrow, 100));
    EXPECT_EQ(t.Rendered()->Pixels().data(), pixels);
}

TEST_F(TextTest, AlignmentPlacesTheTextInsideItsRectangle) {
    struct Case {
        const char* name;
        Text::Anchor anchor;
        // With 600 - w free across and 300 - h free upwards, upper left means none of the first
        // and all of the second, so the text starts at x 100 and y 400 - h.
        float share_x, share_y; // of the free space left of and below the text
    };
    const Case cases[] = {
        {"upper left", Text::Anchor::UpperLeft, 0, 1},
        {"middle centre", Text::Anchor::MiddleCenter, 0.5f, 0.5f},
        {"lower right", Text::Anchor::LowerRight, 1, 0},
    };
    Text& t = MakeText("Play", {600, 300});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.SetAlignment(c.anchor);
        const OverlayDrawList& list = Draw();
        ASSERT_EQ(list.Vertices().size(), 6u);
        // The quad's first vertex is its lower left corner and its third the upper right, which is
        // enough to recover position and size.
        const Vector2 bl = list.Vertices()[0].position, tr = list.Vertices()[2].position;
        const float w = tr.x - bl.x, h = tr.y - bl.y;
        // One texel covers one pixel, and together with the whole-pixel start this keeps the
        // glyphs sharp.
        EXPECT_EQ(w, float(t.Rendered()->Width()));
        EXPECT_NEAR(bl.x, 100 + (600 - w) * c.share_x, 1.0f);
        EXPECT_NEAR(bl.y, 100 + (300 - h) * c.share_y, 1.0f);
        EXPECT_EQ(std::round(bl.x), bl.x); // whole pixels
        EXPECT_EQ(list.Batches()[0].texture, t.Rendered());
    }
    // A shadow draws the same glyphs first, offset and in its colour.
    t.SetColor({1, 1, 1, 0.5f});
    t.SetShadow({0, 0, 0, 1}, {3, -3});
    const OverlayDrawList& shaded = Draw();
    ASSERT_EQ(shaded.Vertices().size(), 12u);
    // The first six vertices belong to the shadow, so going from it to the text reverses the
    // offset (3, -3).
    EXPECT_EQ(shaded.Vertices()[6].position - shaded.Vertices()[0].position, Vector2(-3, 3));
    // The shadow's alpha is multiplied by the text's: 1 times 0.5 is 127.5 of 255, rounded to 128.
    // A faded label thus fades its shadow too.
    EXPECT_EQ(shaded.Vertices()[0].color, Color32(0, 0, 0, 128));
    // Shadow and text share one texture, so they fit in a single batch.
    EXPECT_EQ(shaded.Batches().size(), 1u);
}

} // namespace
