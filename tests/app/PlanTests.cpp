// Start-up's refusals, made by looking only: nothing starts and nothing of the run is left behind.

#include "app/Plan.h"
#include "host/core/Application.h"
#include "host/core/Trace.h"
#include "host/testing/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using host::testing::WriteBytes;

// Puts real files, folders and links into a temporary folder, passes app::Prepare options that
// name them, and compares the returned exit code and message with what is expected and with what
// is then on disk. Each test owns its folder, so the paths can be exact and nothing is shared
// between tests. Touch leaves a one-byte file for cases where only a path's existence or kind
// matters.
void Touch(const std::string& path) {
    WriteBytes(path, {'x'});
}

TEST(Plan, RefusesWithTheExitCodeAndLineAndStartsNothing) {
    host::testing::TempDir tmp("plan");
    // Only named here and never created, so that the check in the loop can tell whether a refused
    // plan made it.
    const std::string d = tmp.Path() + "/data";
    Touch(tmp.Path() + "/plain");
    fs::create_directories(tmp.Path() + "/used");
    Touch(tmp.Path() + "/used/preferences.txt");
    WriteBytes(tmp.Path() + "/broken.json", {'{'});
    auto replayInto = [](std::string file, std::string dir) {
        app::Options o;
        o.replayPath = std::move(file);
        o.dataDir = std::move(dir);
        return o;
    };
    // `line` is the start of the expected message, not the whole of it: the cases that end in a
    // colon and a space leave the reader's own wording after them free.
    struct Case {
        const char* name;
        app::Options options;
        int exitCode;
        std::string line;
    };
    app::Options arena, plainFolder;
    arena.arenaPath = tmp.Path() + "/broken.json";
    arena.dataDir = d;
    plainFolder.dataDir = tmp.Path() + "/plain";
    const Case cases[] = {
        {"missing replay", replayInto(tmp.Path() + "/none.rec", d), 1,
         tmp.Path() + "/none.rec: no such file"},
        {"replay that is no recording", replayInto(tmp.Path() + "/plain", ""), 1, tmp.Path() + "/plain: "},
        {"broken arena", arena, 1, tmp.Path() + "/broken.json: "},
        {"data folder that is a file", plainFolder, 1, "cannot use the data folder " + tmp.Path() + "/plain"},
    };
    // Taken before the first Prepare, to show after the loop that no refusal changed this
    // process-wide path.
    const std::string dataPath = host::Application::PersistentDataPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::Prepared p = app::Prepare(c.options);
        EXPECT_FALSE(p.ok());
        EXPECT_EQ(p.exitCode, c.exitCode);
        // rfind with position 0 can match only at the start, so this is a starts-with test.
        EXPECT_EQ(p.error.rfind(c.line, 0), 0u) << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
        EXPECT_FALSE(fs::exists(d)); // refused before the data folder is made
    }
    EXPECT_EQ(host::Application::PersistentDataPath(), dataPath);
    EXPECT_FALSE(host::Trace::Enabled());
}

// Outputs that would write over what the player keeps, as given or through a link.
TEST(Plan, RefusesOutputsOnThePlayersFiles) {
    host::testing::TempDir tmp("outputs");
    const std::string d = tmp.Path() + "/data";
    fs::create_directories(d + "/GD");
    Touch(d + "/GD/QV.dat");
    fs::create_symlink(d + "/GD/QV.dat", tmp.Path() + "/link-to-save");
    fs::create_symlink(d, tmp.Path() + "/link-to-data");
    // A hard link has no target path to resolve, so comparing paths, even resolved ones, cannot
    // match it to the save; the file itself has to be compared.
    fs::create_hard_link(d + "/GD/QV.dat", tmp.Path() + "/hard-link-to-save");
    // Some of these do not exist on disk, so a name alone must be enough for a refusal. The
    // temporary's ending has six characters; the one with seven, in the list further down, is
    // accepted.
    const std::string refused[] = {
        d + "/GD/QV.dat",
        d + "/GD",
        d + "/GD/",
        d + "/preferences.txt",
        d + "/analytics.jsonl",
        d + "/GD/QV.dat.bad",
        d + "/GD/QV.dat.bad.2",
        d + "/preferences.txt.tmp-Ab3xYz",
        d + "/./GD/../preferences.txt.bad",
        tmp.Path() + "/link-to-save",
        tmp.Path() + "/link-to-data/GD/QV.dat",
        tmp.Path() + "/hard-link-to-save",
    };
    for (const std::string& path : refused)
        for (auto field : {&app::Options::recordPath, &app::Options::tracePath, &app::Options::capturePath}) {
            SCOPED_TRACE(path);
            app::Options o;
            o.dataDir = d;
            // Each of the 12 paths is tried as each of the three outputs, which makes 36 plans.
            o.*field = path;
            app::Prepared p = app::Prepare(o);
            EXPECT_FALSE(p.ok());
            EXPECT_EQ(p.exitCode, 2);
            // Searched for anywhere in the message, since the option's name may stand before the
            // path.
            EXPECT_NE(p.error.find(path + ": "), std::string::npos) << p.error;
        }
    const std::string taken[] = {
        d + "/trace.jsonl",         d + "/GD/other.dat",          d + "/QV.dat",
        d + "/preferences.txt.old", d + "/GD/QV.dat.tmp-toolong", tmp.Path() + "/preferences.txt",
    };
    for (const std::string& path : taken) {
        SCOPED_TRACE(path);
        EXPECT_EQ(app::OverwritesPlayerFile(path, d), "");
    }
}

// One file for two uses would lose one of them; the player's own folder is kept from a run that
// plays in another.
TEST(Plan, RefusesAnOutputThatIsAnotherFileOfTheRunOrInThePlayersOwnFolder) {
    host::testing::TempDir tmp("outputs");
    const std::string own = tmp.Path() + "/xdg/shutter-run";
    fs::create_directories(own + "/GD");
    Touch(tmp.Path() + "/arena.json");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv gave; afterwards `xdg` is only
    // tested for null.
    const std::string saved = xdg ? xdg : "";
    ::setenv("XDG_DATA_HOME", (tmp.Path() + "/xdg").c_str(), 1);
    struct Case {
        const char* name;
        std::string trace, record, arena;
        std::string line; // empty: taken
    };
    const std::string t = tmp.Path() + "/t.jsonl";
    const Case cases[] = {
        {"trace and record on one file", t, t, "", "--record " + t + ": is also given to --trace"},
        {"trace over the arena", tmp.Path() + "/arena.json", "", tmp.Path() + "/arena.json",
         "--trace " + tmp.Path() + "/arena.json: is also given to --arena"},
        {"trace over the player's own save", own + "/GD/QV.dat", "", "",
         "--trace " + own + "/GD/QV.dat: would write over the player's " + own + "/GD/QV.dat"},
        {"both on /dev/null", "/dev/null", "/dev/null", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::Options o;
        // Not the player's own folder, so the case on the own save is refused for that folder and
        // not for this one.
        o.dataDir = tmp.Path() + "/data";
        o.tracePath = c.trace;
        o.recordPath = c.record;
        o.arenaPath = c.arena;
        app::Prepared p = app::Prepare(o);
        // EXPECT and not ASSERT: a failed ASSERT would return at once and leave the changed
        // variable to later tests.
        EXPECT_EQ(p.error, c.line);
        EXPECT_EQ(p.exitCode, c.line.empty() ? 0 : 2);
    }
    if (xdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(Plan, AGoodPlanHasTheFolderMadeAndProbed) {
    host::testing::TempDir tmp("plan");
    app::Options o;
    o.dataDir = tmp.Path() + "/new/data";
    o.tracePath = tmp.Path() + "/t.jsonl";
    app::Prepared p = app::Prepare(o);
    // ASSERT, because the lines below dereference the plan.
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.plan->dataDir, o.dataDir);
    EXPECT_TRUE(fs::is_empty(o.dataDir)); // the probe went
    // Planning names the trace file but must not create it.
    EXPECT_FALSE(fs::exists(o.tracePath));
    EXPECT_TRUE(p.plan->arena.ok());
    EXPECT_TRUE(p.plan->lane.ok());
}

} // namespace
