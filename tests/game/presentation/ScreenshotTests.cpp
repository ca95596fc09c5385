/*
 * Exercises two ways of taking a picture: one writes the window to an image file when a key goes
 * down, the other points a camera at a texture kept in memory. The first fixture fixes the clock,
 * the working folder and the window size, then its tests press keys and read the files and log
 * lines that result. The second drives the handler directly, steps frames and follows which
 * texture the camera draws into and how often. Clock and working folder outlive a test, so
 * TearDown puts both back.
 */
#include "host/core/Scene.h"
#include "host/platform/Clock.h"
#include "host/platform/DateTime.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "presentation/ScreenshotCapture.h"
#include "presentation/ScreenshotHandler.h"

#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using host::Key;

namespace {
// The working folder is a folder of its own, apart from the data folder; the clock stands still.
struct ScreenshotCaptureFixture : ::testing::Test {
    host::testing::World world;
    fs::path previous = fs::current_path();
    fs::path work = fs::path(world.DataDir()) / "work";
    fs::path folder = fs::path(world.DataDir()) / "Assets" / "Screenshots";
    static constexpr std::time_t Noon = 1766491200; // a fixed moment; the name is in local time

    void SetUp() override {
        fs::create_directories(work);
        fs::current_path(work);
        host::Clock::SetForTesting(host::DateTime::UnixEpochTicks + Noon * host::TimeSpan::TicksPerSecond);
        host::Screen::SetSize(540, 960);
        world.Create("Camera").AddComponent<host::Camera>();
        world.Create("Capture").AddComponent<ScreenshotCapture>();
    }
    void TearDown() override {
        host::Clock::UseSystemClock();
        fs::current_path(previous);
    }
    std::string Expected() const { return (folder / ScreenshotCapture::FileName(Noon)).string(); }
    // Before the first picture the folder may not exist, and directory_iterator throws on a
    // missing one, so the answer is then an empty list.
    std::vector<fs::path> Files() const {
        std::vector<fs::path> out;
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder))
                out.push_back(e.path());
        return out;
    }
    // ASSERT_TRUE leaves only this function, so the caller goes on with the w and h it passed in;
    // starting them at 0 makes its size checks fail too. stbi_info reads the size without decoding
    // the pixels.
    void SizeOf(const std::string& path, int& w, int& h) {
        int n = 0;
        ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &n)) << path;
    }
};
} // namespace

TEST(ScreenshotCaptureName, IsTheLocalDateAndTimeWithTwoDigitFields) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so this is 5 January 2026, and the name puts
    // the day first. mktime reads the fields as local time, so the expected name holds whatever
    // the machine's time zone.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 3;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    EXPECT_EQ(ScreenshotCapture::FileName(std::mktime(&t)), "Screenshot_05-01-2026-07-03-09.png");
}

TEST_F(ScreenshotCaptureFixture, SWritesTheScreenIntoTheDataFolderAndTwoPressesInOneSecondShareTheFile) {
    world.Step(3);
    EXPECT_TRUE(Files().empty());
    world.PressKey(Key::S);
    int w = 0, h = 0;
    SizeOf(Expected(), w, h);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    EXPECT_EQ(ScreenshotCapture::FolderPath(), folder.string() + "/");
    EXPECT_TRUE(world.Logs().Has(host::LogLevel::Info, Expected())); // the full path
    EXPECT_TRUE(fs::is_empty(work));
    // The clock has not moved, so the name is the same: the second picture replaces the first,
    // leaving one file but two log lines.
    world.PressKey(Key::S);
    EXPECT_EQ(Files().size(), 1u);
    EXPECT_EQ(world.Logs().Count(Expected()), 2);
}

TEST_F(ScreenshotCaptureFixture, WWritesTwiceTheScreensSizeAndSWinsWhenBothGoDown) {
    world.PressKey(Key::W);
    world.Step(); // drawn at twice the size on the next frame
    int w = 0, h = 0;
    SizeOf(Expected(), w, h);
    EXPECT_EQ(w, 1080);
    EXPECT_EQ(h, 1920);

    // The next picture gets this same name; left in place, the double-size file could be mistaken
    // for it.
    fs::remove(Expected());
    // Both keys go down before a frame runs. The second step leaves room for a late double-size
    // picture, which would overwrite this one and show as 1080.
    world.KeyDown(Key::S);
    world.KeyDown(Key::W);
    world.Step(2);
    SizeOf(Expected(), w, h);
    EXPECT_EQ(w, 540);
}

TEST_F(ScreenshotCaptureFixture, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    // This is the Assets path: with a plain file there, the Screenshots folder can't be made under
    // it.
    const fs::path blocker = folder.parent_path();
    { std::ofstream(blocker) << "a file where the folder should be"; }
    world.PressKey(Key::S);
    world.Step();
    EXPECT_TRUE(world.Logs().Contains("Can't create the folder " + folder.string() + "/: "));
    EXPECT_EQ(world.Logs().Count(host::LogLevel::Error), 1);
    EXPECT_FALSE(world.Logs().Contains(Expected()));
    EXPECT_TRUE(fs::is_regular_file(blocker));
    EXPECT_TRUE(fs::is_empty(work));
}

namespace {
struct ScreenshotHandlerFixture : ::testing::Test {
    host::testing::World world;
    host::Camera* camera = nullptr;
    ScreenshotHandler* handler = nullptr;
    void SetUp() override {
        camera = &world.Create("Camera").AddComponent<host::Camera>();
        host::GameObject& o = world.Create("Handler");
        handler = &o.AddComponent<ScreenshotHandler>();
        handler->MyCamera = camera;
    }
};
} // namespace

TEST_F(ScreenshotHandlerFixture, EveryScreenshotKeepsItsTextureAndTheCameraDrawsIntoTheLatest) {
    EXPECT_EQ(ScreenshotHandler::Instance->Get(), handler);
    handler->TakeScreenshot(960, 540);
    world.Step(2);
    ScreenshotHandler::TakeScreenshot_Static(480, 270);
    world.Step(3);
    ASSERT_EQ(handler->PhotoTextures.size(), 2u);
    auto first = handler->PhotoTextures[0], second = handler->PhotoTextures[1];
    EXPECT_NE(first->Id(), second->Id());
    EXPECT_EQ(first->Width(), 960);
    EXPECT_EQ(second->Width(), 480);
    EXPECT_EQ(second->DepthBits(), 16);
    EXPECT_EQ(handler->PhotoTexture, second);
    EXPECT_EQ(camera->TargetTexture(), second);
    // Two frames were stepped before the second screenshot and three after it; the first count
    // stays at 2 because the camera has left that texture.
    EXPECT_EQ(first->RenderCount(), 2u);
    EXPECT_EQ(second->RenderCount(), 3u);
}

TEST_F(ScreenshotHandlerFixture, TheFlagHandsTheCameraBackToTheScreenAfterItsNextPicture) {
    handler->TakeScreenshot(960, 540);
    world.Step();
    handler->takeScreenshotOnNextFrame = true;
    camera->SetEnabled(false);
    world.Step(2); // a camera that does not draw keeps its texture
    EXPECT_NE(camera->TargetTexture(), nullptr);
    camera->SetEnabled(true);
    world.Step();
    EXPECT_EQ(camera->TargetTexture(), nullptr);
    EXPECT_FALSE(handler->takeScreenshotOnNextFrame);
    // One picture before the camera was switched off, none while it was off, and one on the frame
    // it came back.
    EXPECT_EQ(handler->PhotoTexture->RenderCount(), 2u); // the picture it drew before letting go
}

TEST_F(ScreenshotHandlerFixture, ADisabledHandlerKeepsTheCameraOnItsTextureAndReEnablingWatchesOnce) {
    handler->TakeScreenshot(960, 540);
    handler->takeScreenshotOnNextFrame = true;
    handler->SetEnabled(false);
    world.Step(2);
    EXPECT_NE(camera->TargetTexture(), nullptr);
    EXPECT_TRUE(handler->takeScreenshotOnNextFrame);
    for (int i = 0; i < 3; ++i) {
        handler->SetEnabled(true);
        handler->SetEnabled(false);
    }
    handler->SetEnabled(true);
    // The handler has been enabled four times since it was first disabled; a watch that outlived a
    // disable would raise this count above one.
    EXPECT_EQ(world.GetScene().Routines().CountOf(handler, false), 1);
    world.Step();
    EXPECT_EQ(camera->TargetTexture(), nullptr);
}

TEST_F(ScreenshotHandlerFixture, WithoutACameraNothingChanges) {
    handler->MyCamera = nullptr;
    handler->TakeScreenshot(960, 540);
    EXPECT_TRUE(handler->PhotoTextures.empty());
    EXPECT_TRUE(world.Logs().Has(host::LogLevel::Error, "ScreenshotHandler: MyCamera is not set"));
    handler->MyCamera = camera;
    // A width of 0 yields no texture, and that failure must leave the list, PhotoTexture and the
    // camera as they were.
    handler->TakeScreenshot(0, 540);
    EXPECT_TRUE(handler->PhotoTextures.empty());
    EXPECT_EQ(handler->PhotoTexture, nullptr);
    EXPECT_EQ(camera->TargetTexture(), nullptr);
    EXPECT_TRUE(world.Logs().Contains("RenderTexture::GetTemporary: size 0 x 540"));
    // With the handler gone, the static call has to report that and not reach through Instance to
    // a destroyed object.
    world.GetScene().Destroy(handler->GetGameObject());
    world.Step();
    ScreenshotHandler::TakeScreenshot_Static(960, 540);
    EXPECT_TRUE(world.Logs().Has(host::LogLevel::Error,
                                 "ScreenshotHandler: there is no handler to take a screenshot"));
}
