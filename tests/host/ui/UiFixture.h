/*
 * Sets up a world holding one canvas over a screen of a chosen size, 1080 x 1920 unless a derived
 * class overrides SetUp. Tests hang elements on that canvas, step the world, then read rectangles
 * or the draw list. The screen size is static state outside the world, so TearDown puts 540 x 960
 * back; otherwise it would carry over into the next test.
 */
#pragma once
// A headless scene with one canvas over a screen of a given size, and a builder for elements.

#include "host/core/Transform.h"
#include "host/render/OverlayDrawList.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace uitest {

using Box = host::UiLayout;

class UiTest : public ::testing::Test {
protected:
    void SetUpScreen(int width, int height) {
        host::Screen::SetSize(width, height);
        canvasObject = &world.Create("Canvas");
        canvas = &canvasObject->AddComponent<host::Canvas>();
    }
    void SetUp() override { SetUpScreen(1080, 1920); }
    void TearDown() override { host::Screen::SetSize(540, 960); }

    host::GameObject& Element(const char* name, const Box& b, host::Transform* parent = nullptr) {
        // Without a parent the element goes directly under the canvas, so its layout is relative
        // to the whole screen.
        return host::UiFactory::CreateElement(parent ? *parent : canvasObject->GetTransform(), name, b);
    }
    // The element's rectangle in screen pixels (no rotation).
    static host::Rect ScreenRect(const host::RectTransform& rt) {
        // Corners 0 and 2 are diagonal opposites, so their difference gives width and height.
        auto c = rt.GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    const host::OverlayDrawList& Draw() { return host::BuildUiDrawList(world.GetScene()); }

    host::testing::World world;
    host::GameObject* canvasObject = nullptr;
    host::Canvas* canvas = nullptr;
};

inline void ExpectRectNear(const host::Rect& a, const host::Rect& b, float tolerance = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.width, b.width, tolerance);
    EXPECT_NEAR(a.height, b.height, tolerance);
}

} // namespace uitest
