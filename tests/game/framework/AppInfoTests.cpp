/*
 * Checks that the links are joined from their base links and names on the first frame, not at
 * creation.
 */
#include "framework/AppInfo.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

using QVEngine::Scripts::Managers::AppInfo;

namespace {

TEST(AppInfo, LinksAreMadeOnceOnTheFirstFrame) {
    host::testing::World w;
    AppInfo& info = w.Create("AppInfo").AddComponent<AppInfo>();
    info.StoreId = "sr";
    info.StoreBaseLink = "https://store.example/app/";
    info.SocialAccount = "runner";
    info.SocialBaseLink = "https://social.example/";
    EXPECT_TRUE(info.StoreLink.empty());
    // More than one frame runs, so a link built by appending on each frame would show its ending
    // twice.
    w.Step(3);
    EXPECT_EQ(info.StoreLink, "https://store.example/app/sr");
    EXPECT_EQ(info.ShareLink, info.StoreLink);
    EXPECT_EQ(info.SocialLink, "https://social.example/runner");
    EXPECT_EQ(AppInfo::Instance(), &info);
    EXPECT_TRUE(info.GetGameObject().IsDontDestroyOnLoad());
}

} // namespace
