/*
 * Checks the reader of the arena's JSON and the search for the folder that holds it. SmallArena()
 * makes a document that reads cleanly; tests spoil a part of it, dump it to text and compare the
 * reader's message, fetched through ErrorOf(), with the expected one: file name, JSON pointer and
 * what was expected there. Further tests feed broken or huge texts, load the game's own arena, and
 * hand LoadLevelLayout paths it must refuse. TempDir holds what the last two tests write to disk.
 * Most messages are compared whole, so rewording one in the reader means changing it here too.
 */
#include "scene/LevelLayout.h"

#include "app/AssetPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

namespace {

using json = nlohmann::json;

// Movement settings for the bots and the hunter, which differ here in speed alone: 5 and 1.4. The
// avoidance of 3 lies inside the 0 to 4 that the reader accepts.
json Agent(double speed) {
    return {{"speed", speed}, {"acceleration", 20},      {"angularSpeed", 720},
            {"radius", 0.45}, {"stoppingDistance", 0.5}, {"avoidance", 3}};
}

// A small arena that reads cleanly: a 20 x 30 floor, one wall across its middle and one
// partition turned a quarter round, so that only a rotation-aware test finds a point inside it.
json SmallArena() {
    // json::array() is written out here and for the empty lists below, because empty braces would
    // not give an array. Elsewhere the content decides: a braced list of pairs that each start
    // with a string becomes an object, and other lists become arrays.
    json cameras = json::array();
    for (int i = 0; i < 6; ++i) {
        cameras.push_back({{"index", 5 - i}, // listed backwards: the reader orders them by index
                           {"position", {-8 + 3 * i, 0, -12}},
                           {"heading", 0},
                           {"height", 3},
                           {"pitch", 25},
                           {"fieldOfView", 40},
                           {"near", 0.1},
                           {"far", 80},
                           {"viewHeight", 0.5},
                           {"viewRadius", 10},
                           {"viewAngle", 60},
                           {"meshResolution", 0.5},
                           {"edgeResolveIterations", 4},
                           {"edgeDstThreshold", 0.5},
                           {"obstacleMask", {"Wall"}}});
    }
    json starts = json::array();
    for (int i = 0; i < 6; ++i)
        starts.push_back({-5 + 2 * i, 0, -13});
    // The tests below patch this document by path, so its keys and list positions are part of
    // their expected messages. Moving a wall, camera or start here can change which error a row
    // gives. The laser is null rather than left out, since the reader requires the key.
    return {
        {"version", 1},
        {"name", "Small"},
        {"floor", {{"width", 20}, {"depth", 30}, {"thickness", 0.5}}},
        {"walls", {{{"name", "Middle"}, {"center", {0, 1.5, 0}}, {"size", {10, 3, 0.5}}, {"rotationY", 0}}}},
        {"partitions",
         {{{"name", "Turned"}, {"center", {0, 0.5, 8}}, {"size", {6, 1, 0.4}}, {"rotationY", 90}}}},
        {"cameras", cameras},
        {"screen", {{"position", {0, 6, 16}}, {"rotation", {15, 0, 0}}, {"size", {9.6, 5.4}}}},
        {"startPositions", starts},
        {"mainCamera",
         {{"offset", {0, 15, -11}},
          {"rotation", {36, 0, 0}},
          {"fieldOfView", 60},
          {"minHorizontalFieldOfView", 50},
          {"near", 0.3},
          {"far", 150},
          {"followSpeed", 8},
          {"floorAround", 2},
          {"margin", 0.05},
          {"maxPullBack", 30}}},
        {"runner",
         {{"moveSpeed", 330},
          {"mass", 70},
          {"height", 2},
          {"radius", 0.4},
          {"probeRadius", 0.3},
          {"seaProbeRadius", 0.15},
          {"labelHeight", 2.4},
          {"labelScale", 0.009}}},
        {"levelManager", {{"initialObjectCount", 1}}},
        {"cameraManager", {{"fixedSequence", false}}},
        {"shotClock", {{"photoCount", 3}}},
        {"questPointer", {{"borderSize", 75}}},
        {"input", {{"sensitivityX", 40}, {"sensitivityY", 40}}},
        {"obstacles", {{{"shape", "ball"}, {"position", {6, 0.5, 5}}, {"rotationY", 0}, {"radius", 0.5}}}},
        {"glasses", json::array()},
        {"glassShards",
         {{"columns", 3}, {"rows", 2}, {"mass", 0.5}, {"force", 300}, {"radius", 4}, {"upwardsModifier", 0}}},
        {"laser", nullptr},
        {"water", {{{"position", {-6, 0, 5}}, {"size", {3, 2}}, {"wayIn", false}}}},
        {"punchPads", json::array()},
        {"coins", json::array()},
        {"coin",
         {{"diameter", 0.9},
          {"thickness", 0.12},
          {"lift", 0.8},
          {"triggerRadius", 0.7},
          {"spin", 180},
          {"color", "#ffc83d"}}},
        {"hazardShapes",
         {{"glass",
           {{"shardFill", 0.94},
            {"shardThickness", 0.8},
            {"glintWidth", 0.12},
            {"glintHeight", 0.8},
            {"glintOffset", 0.25},
            {"glintTilt", 20},
            {"glintGap", 0.01}}},
          {"laser",
           {{"buttonTopShare", 0.8},
            {"buttonTopHeight", 0.12},
            {"buttonRimHeight", 0.05},
            {"pressureHeight", 1},
            {"postSize", {0.3, 0.45, 0.3}}}},
          {"water", {{"lip", 0.1}, {"depth", 1}, {"surfaceLift", 0.07}}},
          {"punchPad",
           {{"padShare", 0.8},
            {"padHeight", 0.12},
            {"areaHeight", 0.4},
            {"fistHeight", 1},
            {"fistSize", {0.6, 0.8, 0.8}},
            {"baseSize", {0.5, 1.8, 1}},
            {"fistRest", 0.5},
            {"springRadius", 0.22},
            {"springTurns", 6}}}}},
        {"hunterStartPositions", json::array()},
        {"bots", {{"count", 5}, {"agent", Agent(5)}, {"colors", {"#e63946", "#2a9d8f"}}}},
        {"hunter", {{"agent", Agent(1.4)}, {"touchRadius", 1}, {"touchHeight", 1.2}}},
        {"colors",
         {{"floor", "#e9dfc4"},
          {"wall", "#4f6d8f"},
          {"partition", "#f2a541"},
          {"cameraBody", "#2b2b30"},
          {"screenFrame", "#1c1e24"},
          {"view", "#4cc9f066"}}},
    };
}

// Reads a text that must fail and returns its message. The check is an EXPECT because ASSERT
// cannot be used in a function that returns a value; if the text reads cleanly the test is marked
// as failed here and the caller's comparison still runs.
std::string ErrorOf(const std::string& text) {
    LevelLayoutResult r = ReadLevelLayout(text, "arena.json");
    EXPECT_FALSE(r.ok()) << "read cleanly: " << text;
    return r.error;
}

TEST(LevelLayout, SmallArenaReadsWithCamerasInIndexOrder) {
    LevelLayoutResult r = ReadLevelLayout(SmallArena().dump(), "arena.json");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.layout.cameras.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.layout.cameras[i].index, i);
        // The camera written at place p has index 5 - p and x = -8 + 3p, so index i ends up at -8
        // + 3 * (5 - i) = 7 - 3i: index 0 at 7 and index 5 at -8.
        EXPECT_FLOAT_EQ(r.layout.cameras[i].position.x, 7.0f - 3 * i); // written backwards
    }
    EXPECT_EQ(r.layout.cameras[2].obstacleMask, std::vector<std::string>{"Wall"});
    EXPECT_FALSE(r.layout.laser.has_value());
    ASSERT_EQ(r.layout.obstacles.size(), 1u);
    EXPECT_EQ(r.layout.obstacles[0].shape, LevelLayout::Obstacle::Shape::Ball);
    EXPECT_EQ(r.layout.glassShards.columns, 3);
    EXPECT_EQ(r.layout.glassShards.rows, 2);
    EXPECT_FLOAT_EQ(r.layout.glassShards.force, 300);
    ASSERT_EQ(r.layout.water.size(), 1u);
    EXPECT_FALSE(r.layout.water[0].wayIn);
    // The last two of the eight digits are alpha, so this also checks that the reader does not
    // drop it.
    EXPECT_EQ(r.layout.colors.view, host::Color::FromHex(0x4cc9f066, true));
}

// Each row changes the small arena with a JSON patch and names the message it must give.
TEST(LevelLayout, BadValuesNameTheirPointerAndWhatWasExpected) {
    // The patches follow JSON Patch: replace and remove need a path that exists in the small
    // arena, while add may name a new key. In a pointer ~1 stands for a slash and ~0 for a tilde,
    // so /~1odd~0key adds the key /odd~key, and the message must escape it again in the same way.
    struct Case {
        // The index rows hold values far outside 32 bits, so the range has to be checked before a
        // number is narrowed: cut to its low 32 bits, -9223372036854775807 becomes 1, which would
        // pass as a camera index.
        const char* patch;
        // The pointer names the place in the file as written, which for a camera is its position
        // in the list and not its index. Giving /cameras/4 the index 4 clashes with /cameras/1,
        // whose index is 5 - 1 = 4.
        const char* message;
    };
    // Some limits depend on other values in the document. A far plane must lie beyond that
    // camera's near plane of 0.1, and the 20 x 30 floor puts x = 11 outside [-10, 10]. Start 3,
    // moved to x = -0.5 and z = -13.3, is about 0.58 from start 2 at x = -1 and z = -13, under the
    // required 0.8. The point at x = 0 and z = 10 is inside the partition only once its quarter
    // turn is counted: turned, it covers z from 5 to 11, unturned only 7.8 to 8.2.
    const Case cases[] = {
        {R"([{"op":"replace","path":"/cameras/3/viewAngle","value":400}])",
         "arena.json: /cameras/3/viewAngle: expected a number in (0, 360]"},
        {R"([{"op":"replace","path":"/cameras/3/viewAngle","value":0}])",
         "arena.json: /cameras/3/viewAngle: expected a number in (0, 360]"},
        {R"([{"op":"replace","path":"/cameras/3/viewAngle","value":"wide"}])",
         "arena.json: /cameras/3/viewAngle: expected a number in (0, 360]"},
        {R"([{"op":"remove","path":"/cameras/3/viewAngle"}])",
         "arena.json: /cameras/3/viewAngle: expected a number in (0, 360] (the key is missing)"},
        {R"([{"op":"add","path":"/cameras/3/viewAngel","value":60}])",
         "arena.json: /cameras/3/viewAngel: expected a known key here (one of: index, position, heading, "
         "height, "
         "pitch, fieldOfView, near, far, viewHeight, viewRadius, viewAngle, meshResolution, "
         "edgeResolveIterations, edgeDstThreshold, obstacleMask)"},
        {R"([{"op":"add","path":"/~1odd~0key","value":1}])",
         "arena.json: /~1odd~0key: expected a known key here (one of: version, name, floor, walls, "
         "partitions, "
         "cameras, screen, startPositions, mainCamera, runner, levelManager, cameraManager, shotClock, "
         "questPointer, input, obstacles, glasses, glassShards, laser, water, punchPads, coins, coin, "
         "hazardShapes, hunterStartPositions, "
         "bots, hunter, colors)"},
        {R"([{"op":"remove","path":"/cameras/5"}])", "arena.json: /cameras: expected an array of 6 cameras"},
        {R"([{"op":"replace","path":"/cameras/4/index","value":4}])",
         "arena.json: /cameras/4/index: expected a camera index from 0 to 5 that no other camera has "
         "(/cameras/1 has 4)"},
        {R"([{"op":"replace","path":"/cameras/0/index","value":6}])",
         "arena.json: /cameras/0/index: expected a whole number from 0 to 5"},
        {R"([{"op":"replace","path":"/cameras/0/index","value":2.5}])",
         "arena.json: /cameras/0/index: expected a whole number from 0 to 5"},
        {R"([{"op":"replace","path":"/cameras/0/index","value":18446744073709551615}])",
         "arena.json: /cameras/0/index: expected a whole number from 0 to 5"},
        {R"([{"op":"replace","path":"/cameras/0/index","value":-9223372036854775807}])",
         "arena.json: /cameras/0/index: expected a whole number from 0 to 5"},
        {R"([{"op":"replace","path":"/cameras/2/far","value":0.05}])",
         "arena.json: /cameras/2/far: expected a number in (0.1, 10000]"},
        // 60 x 0.005 = 0.3 rays: not one step of the fan.
        {R"([{"op":"replace","path":"/cameras/2/meshResolution","value":0.005}])",
         "arena.json: /cameras/2/meshResolution: expected a number in (0, 10] that makes viewAngle * "
         "meshResolution round to 1 step or more"},
        {R"([{"op":"replace","path":"/cameras/1/obstacleMask","value":["Walls"]}])",
         "arena.json: /cameras/1/obstacleMask/0: expected a layer name (one of: Default, TransparentFX, "
         "Ignore "
         "Raycast, Water, UI, Character Controller, SeaTrigger, FOV, Laser, Wall, GameCube, GameCubeFalling, "
         "Player, Spawner, Gap, ViewProbe)"},
        {R"([{"op":"replace","path":"/cameras/1/position","value":[-2,0,0]}])",
         "arena.json: /cameras/1/position: expected a point clear of the walls and partitions (this one is "
         "inside /walls/0)"},
        {R"([{"op":"remove","path":"/startPositions/5"}])",
         "arena.json: /startPositions: expected an array of 6 to 4000 points"},
        {R"([{"op":"replace","path":"/startPositions/2","value":[11,0,-13]}])",
         "arena.json: /startPositions/2: expected a point over the floor [x, y, z] with x in [-10, 10], y in "
         "[0, "
         "10], z in [-15, 15]"},
        {R"([{"op":"replace","path":"/startPositions/2","value":[0,0,10]}])",
         "arena.json: /startPositions/2: expected a point clear of the walls and partitions (this one is "
         "inside "
         "/partitions/0)"},
        {R"([{"op":"replace","path":"/startPositions/3","value":[-0.5,0,-13.3]}])",
         "arena.json: /startPositions/3: expected a point at least 0.8 from every other start position "
         "(/startPositions/2 is closer)"},
        {R"([{"op":"replace","path":"/bots/count","value":6}])",
         "arena.json: /bots/count: expected a whole number from 0 to 5"},
        {R"([{"op":"replace","path":"/bots/agent/avoidance","value":5}])",
         "arena.json: /bots/agent/avoidance: expected a whole number from 0 to 4"},
        {R"([{"op":"replace","path":"/bots/colors","value":[]}])",
         "arena.json: /bots/colors: expected an array of 1 to 16 colours"},
        {R"([{"op":"remove","path":"/hunter/touchRadius"}])",
         "arena.json: /hunter/touchRadius: expected a number in (0, 10] (the key is missing)"},
        {R"([{"op":"replace","path":"/startPositions/0","value":[1,2]}])",
         "arena.json: /startPositions/0: expected an array of 3 numbers [x, y, z]"},
        {R"([{"op":"replace","path":"/walls/0/size/1","value":-3}])",
         "arena.json: /walls/0/size/1: expected a number in (0, 2000]"},
        {R"([{"op":"replace","path":"/version","value":2}])",
         "arena.json: /version: expected 1 (the layout version this game reads)"},
        {R"([{"op":"replace","path":"/shotClock/photoCount","value":2}])",
         "arena.json: /shotClock/photoCount: expected 3 (the shot counter and the album are made for three "
         "shots)"},
        {R"([{"op":"replace","path":"/cameraManager/fixedSequence","value":1}])",
         "arena.json: /cameraManager/fixedSequence: expected true or false"},
        {R"([{"op":"replace","path":"/colors/wall","value":"#12345g"}])",
         "arena.json: /colors/wall: expected a colour as \"#rrggbb\" or \"#rrggbbaa\""},
        {R"([{"op":"replace","path":"/name","value":""}])",
         "arena.json: /name: expected a text of 1 to 64 bytes"},
        {R"([{"op":"add","path":"/obstacles/0/size","value":[1,1,1]}])",
         "arena.json: /obstacles/0/size: expected a known key here (one of: shape, position, rotationY, "
         "radius)"},
        {R"([{"op":"replace","path":"/obstacles/0/shape","value":"cube"}])",
         "arena.json: /obstacles/0/shape: expected \"box\" or \"ball\""},
        {R"([{"op":"remove","path":"/laser"}])",
         "arena.json: /laser: expected an object with button and beam, or null (the key is missing)"},
        {R"([{"op":"replace","path":"/laser","value":{"button":{"position":[0,0,-5],"size":[1,1]}}}])",
         "arena.json: /laser/beam: expected a box object with name, center, size and rotationY (the key is "
         "missing)"},
        // Read as an unsigned number, which once skipped the lower bound.
        {R"([{"op":"replace","path":"/glassShards/columns","value":0}])",
         "arena.json: /glassShards/columns: expected a whole number from 1 to 16"},
        {R"([{"op":"remove","path":"/glassShards/force"}])",
         "arena.json: /glassShards/force: expected a number in [0, 10000] (the key is missing)"},
        {R"([{"op":"remove","path":"/water/0/wayIn"}])",
         "arena.json: /water/0/wayIn: expected true or false (the key is missing)"},
        {R"([{"op":"replace","path":"/water/0/position","value":[0,0,0]}])",
         "arena.json: /water/0/position: expected a point clear of the walls and partitions (this one is "
         "inside /walls/0)"},
        {R"([{"op":"replace","path":"/mainCamera/fieldOfView","value":180}])",
         "arena.json: /mainCamera/fieldOfView: expected a number in (0, 180)"},
        // A margin of half the picture leaves no room at all.
        {R"([{"op":"replace","path":"/mainCamera/margin","value":0.5}])",
         "arena.json: /mainCamera/margin: expected a number in [0, 0.5)"},
        // A capsule's radius is at most half its height.
        {R"([{"op":"replace","path":"/runner/radius","value":1.5}])",
         "arena.json: /runner/radius: expected a number in (0, 1]"},
        {R"([{"op":"remove","path":"/runner/probeRadius"}])",
         "arena.json: /runner/probeRadius: expected a number in (0, 1] (the key is missing)"},
        {R"([{"op":"replace","path":"/coin/color","value":"gold"}])",
         "arena.json: /coin/color: expected a colour as \"#rrggbb\" or \"#rrggbbaa\""},
        {R"([{"op":"remove","path":"/hazardShapes/water"}])",
         "arena.json: /hazardShapes/water: expected a water shape object (the key is missing)"},
        {R"([{"op":"replace","path":"/hazardShapes/glass/shardFill","value":1.2}])",
         "arena.json: /hazardShapes/glass/shardFill: expected a number in (0, 1]"},
        {R"([{"op":"replace","path":"/hazardShapes/punchPad/springTurns","value":0}])",
         "arena.json: /hazardShapes/punchPad/springTurns: expected a whole number from 1 to 64"},
        {R"([{"op":"replace","path":"/hazardShapes/punchPad/fistSize","value":[0.6,0.8]}])",
         "arena.json: /hazardShapes/punchPad/fistSize: expected an array of 3 sizes [x, y, z]"},
        {R"([{"op":"remove","path":"/hunter/touchHeight"}])",
         "arena.json: /hunter/touchHeight: expected a number in [0, 10] (the key is missing)"},
        {R"([{"op":"replace","path":"/floor","value":[20,30]}])",
         "arena.json: /floor: expected an object with width, depth and thickness"},
    };
    const json base = SmallArena();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patch);
        // patch() returns a changed copy and leaves base as it is, so the rows do not affect each
        // other. A patch whose path does not fit the base throws instead of giving a message to
        // compare.
        EXPECT_EQ(ErrorOf(base.patch(json::parse(c.patch)).dump()), c.message);
    }
}

// Every list of the arena has a count no designer meets: one more is refused before anything of it
// is read, as any bad value is (a file of millions of entries would hang the scene's building).
TEST(LevelLayout, EveryListHasALimit) {
    struct Case {
        const char* pointer;
        size_t limit;
        const char* what;
    };
    // The 1000 panes are reached before the limit on shards tested further down: with 3 x 2 shards
    // a pane, 1001 panes make 6006 shards, well below 16384.
    const Case cases[] = {
        {"/walls", 4000, "an array of at most 4000 walls"},
        {"/partitions", 4000, "an array of at most 4000 partitions"},
        {"/startPositions", 4000, "an array of 6 to 4000 points"},
        {"/cameras/0/obstacleMask", 32, "an array of at most 32 layer names"},
        {"/obstacles", 4000, "an array of at most 4000 obstacles"},
        {"/glasses", 1000, "an array of at most 1000 glass panes"},
        {"/water", 4000, "an array of at most 4000 water areas"},
        {"/punchPads", 4000, "an array of at most 4000 punch pads"},
        {"/coins", 4000, "an array of at most 4000 points"},
        {"/hunterStartPositions", 4000, "an array of at most 4000 points"},
    };
    const json base = SmallArena();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        json over = base;
        over[json::json_pointer(c.pointer)] = json::array();
        // Counting up to and including the limit pushes one entry too many, 4001 for the walls.
        // The entries are null, which none of these lists accepts, so a reader that looked at
        // entries before the count would report the first entry instead of the list.
        for (size_t i = 0; i <= c.limit; ++i)
            over[json::json_pointer(c.pointer)].push_back(nullptr);
        EXPECT_EQ(ErrorOf(over.dump()), std::string("arena.json: ") + c.pointer + ": expected " + c.what);
    }
    // Each pane's shards are bodies too: the panes times their shards have a limit of their own.
    json panes = base;
    // 16 x 16 is 256 shards a pane, so 64 panes make 16384, exactly the limit, and must pass. The
    // 65th brings it to 16640 and is refused, although 65 is far below the 1000 panes allowed by
    // count.
    panes["glassShards"]["columns"] = 16;
    panes["glassShards"]["rows"] = 16;
    const json pane = {{"name", "Pane"}, {"center", {0, 1, 0}}, {"size", {1, 2, 0.1}}, {"rotationY", 0}};
    panes["glasses"] = json::array();
    for (int i = 0; i < 64; ++i)
        panes["glasses"].push_back(pane);
    EXPECT_TRUE(ReadLevelLayout(panes.dump(), "arena.json").ok())
        << ReadLevelLayout(panes.dump(), "arena.json").error;
    panes["glasses"].push_back(pane);
    EXPECT_EQ(ErrorOf(panes.dump()), "arena.json: /glasses: expected an array of at most 64 glass panes of "
                                     "16 x 16 shards (16384 shards in all)");
}

// Texts that are not one clean JSON document.
TEST(LevelLayout, BrokenTextNamesLineAndColumn) {
    struct Case {
        // The text is passed on byte by byte: the \xff row holds a byte that UTF-8 never allows.
        // Its message spells that byte out as the four characters \xff, so the error itself stays
        // readable.
        const char* text;
        const char* message;
    };
    // The pointer has to come from the place reached while parsing, as a broken text gives no
    // finished document to search. After the 2 the walls hold elements 0 and 1, so the stray comma
    // is charged to /walls/2. In the last row the object is element 1 within element 1, hence
    // /walls/1/1/name. Repeated keys must be caught on the way as well: a finished json object
    // holds each key once and shows no trace of the repeat.
    const Case cases[] = {
        {"", "arena.json: (root): expected valid JSON (line 1, column 1: syntax error while parsing value - "
             "unexpected end of input; expected '[', '{', or a literal)"},
        {"[]", "arena.json: (root): expected an object"},
        {"{\"version\": 1,\n  \"name\": tru}", "arena.json: /name: expected valid JSON (line 2, column 14: "
                                               "syntax error while parsing value - invalid "
                                               "literal; last read: '\"name\": tru}')"},
        {"{\"walls\": [1,\n 2,,]}",
         "arena.json: /walls/2: expected valid JSON (line 2, column 4: syntax error while parsing value - "
         "unexpected ','; expected '[', '{', or a literal)"},
        {"{\"version\": 1, \"version\": 1}",
         "arena.json: /version: expected each key once in an object (this one is repeated)"},
        {"{} {}",
         "arena.json: (root): expected valid JSON (line 1, column 4: syntax error while parsing value - "
         "unexpected '{'; expected end of input)"},
        {"{\"name\": \"\xff\"}", "arena.json: /name: expected valid JSON (line 1, column 11: syntax error "
                                 "while parsing value - invalid "
                                 "string: ill-formed UTF-8 byte; last read: '\"\\xff')"},
        {"{\"version\": 1e999}",
         "arena.json: /version: expected valid JSON (line 1, column 17: number overflow parsing '1e999')"},
        // Inside an element of an array, the element is the one being read, not the next.
        {"{\"cameras\": [{\"index\": 0, \"viewRadius\": x}]}",
         "arena.json: /cameras/0/viewRadius: expected valid JSON (line 1, column 41: syntax error while "
         "parsing value - invalid literal; last read: '\"viewRadius\": x')"},
        {"{\"cameras\": [{}, {}, {}, {}, {\"index\": 4,",
         "arena.json: /cameras/4: expected valid JSON (line 1, column 41: syntax error while parsing object "
         "key - unexpected end of input; expected string literal)"},
        {"{\"walls\": [[1], [2, {\"name\": 1, \"name\": 2}]]}",
         "arena.json: /walls/1/1/name: expected each key once in an object (this one is repeated)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ErrorOf(c.text), c.message);
    }
}

// A file of megabytes made of one deep nest or one long key: refused in a line a person can read.
TEST(LevelLayout, HugeDocumentsGiveShortMessages) {
    // 1048576 letters. In the row with the cut string, ten characters stand before them, so the
    // text ends at column 10 + 1048576 = 1048586.
    const std::string longKey(1 << 20, 'k');
    struct Case {
        // Used for the trace in place of the text, which would put megabytes into a failure
        // report.
        const char* name;
        std::string text;
        std::string message;
    };
    // One step for each level up to the depth limit of 64, though the text opens two million
    // arrays. A reader that called itself once for each bracket without such a limit could use up
    // the stack.
    std::string pointer64;
    for (int i = 0; i < 64; ++i)
        pointer64 += "/0";
    // A key in the pointer is cut to 40 characters followed by three dots. The excerpt of what was
    // last read is cut as well, here to the opening quote and 73 letters.
    const Case cases[] = {
        {"deep", std::string(2'000'000, '[') + std::string(2'000'000, ']'),
         "arena.json: " + pointer64 + ": expected values nested at most 64 deep"},
        {"long key", "{\"" + longKey + "\": 1}",
         "arena.json: /" + std::string(40, 'k') +
             "...: expected a known key here (one of: version, name, "
             "floor, walls, partitions, cameras, screen, startPositions, mainCamera, runner, levelManager, "
             "cameraManager, shotClock, questPointer, input, obstacles, glasses, glassShards, laser, water, "
             "punchPads, coins, coin, hazardShapes, hunterStartPositions, bots, hunter, colors)"},
        {"long key repeated", "{\"" + longKey + "\": 1, \"" + longKey + "\": 2}",
         "arena.json: /" + std::string(40, 'k') +
             "...: expected each key once in an object (this one is "
             "repeated)"},
        {"long string cut", "{\"name\": \"" + longKey,
         "arena.json: /name: expected valid JSON (line 1, column 1048586: syntax error while parsing value - "
         "invalid string: missing closing quote; last read: '\"" +
             std::string(73, 'k') + "...)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.text), c.message);
    }
    // Long keys at every step: the pointer keeps its first and last steps.
    std::string nested, closing;
    // Twenty objects, one inside the other, with keys of 50 equal letters from a to t, then an x
    // where a value belongs. In full the pointer would take 20 * 51 = 1020 characters. With each
    // key cut to 40 and dots it would still take 20 * 44 = 880, so whole steps have to go for the
    // message to stay under 400.
    for (int i = 0; i < 20; ++i) {
        nested += "{\"" + std::string(50, static_cast<char>('a' + i)) + "\": ";
        closing += "}";
    }
    const std::string message = ErrorOf(nested + "x" + closing);
    EXPECT_LT(message.size(), 400u) << message;
    EXPECT_NE(message.find("arena.json: /" + std::string(40, 'a') + ".../"), std::string::npos) << message;
    // A cut key has letters before its dots, so dots with a slash on both sides can only stand for
    // steps left out.
    EXPECT_NE(message.find("/.../"), std::string::npos) << message;
    EXPECT_NE(message.find("/" + std::string(40, 't') + "...: expected valid JSON"), std::string::npos)
        << message;
}

TEST(LevelLayout, TheArenaReadsCleanly) {
    // This reads the real asset, so an edit to arena.json that breaks one of the reader's rules
    // fails here.
    std::filesystem::path path = app::FindAssetsDir() / "arena.json";
    LevelLayoutResult r = LoadLevelLayout(path);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_GE(r.layout.startPositions.size(), 6u);
    ASSERT_EQ(r.layout.cameras.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.layout.cameras[i].index, i);
    // The pair rule keeps 2 from following 3 and 4 from following 5 because they stand close.
    EXPECT_LT((r.layout.cameras[2].position - r.layout.cameras[3].position).Magnitude(), 6.0f);
    // The cameras are in index order by now, so these subscripts are the numbers the pair rule
    // speaks of. Moving one of the cameras to 6 or more from its partner fails the test.
    EXPECT_LT((r.layout.cameras[4].position - r.layout.cameras[5].position).Magnitude(), 6.0f);
}

// Owns a fresh folder for one test. The folder and all it contains are removed when the object
// goes out of scope, so paths below path() are of use only while it lives.
class TempDir {
public:
    TempDir() {
        // mkdtemp creates the folder and writes its unique name over the six X in the buffer it is
        // given, so the pattern must be a writable string. It returns that same buffer, and _path
        // takes a copy before the pattern goes away.
        std::string pattern = (std::filesystem::temp_directory_path() / "layout-XXXXXX").string();
        _path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(_path); }
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

TEST(LevelLayout, FilesThatCannotBeReadAreNamed) {
    TempDir dir;
    std::filesystem::path missing = dir.path() / "none.json";
    // LoadLevelLayout puts the full path in front of its messages, where the tests of
    // ReadLevelLayout get back the short name they hand in.
    EXPECT_EQ(LoadLevelLayout(missing).error,
              missing.string() + ": expected a readable file (No such file or directory)");
    EXPECT_EQ(LoadLevelLayout(dir.path()).error, dir.path().string() + ": expected a file, not a folder");
    // A pipe with no writer would keep the start waiting for ever.
    std::filesystem::path fifo = dir.path() / "arena.fifo";
    // An ordinary open for reading blocks on such a pipe, so its kind must be found out first.
    // This is an ASSERT because without the pipe the next check would meet a missing file and test
    // something else.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(LoadLevelLayout(fifo).error, fifo.string() + ": expected a file, not a pipe, socket or device");
    std::filesystem::path broken = dir.path() / "broken.json";
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the load that follows. It breaks off after its 14th character, which gives column 14.
    std::ofstream(broken) << "{\"version\": 1,";
    EXPECT_EQ(LoadLevelLayout(broken).error,
              broken.string() +
                  ": (root): expected valid JSON (line 1, column 14: syntax error while parsing "
                  "object key - unexpected end of input; expected string literal)");
}

TEST(AssetPaths, AnInstalledCopyBesideTheProgramComesFirst) {
    TempDir prefix;
    // Only a path: the program file is never created, so the search has to work from where the
    // program would stand.
    std::filesystem::path program = prefix.path() / "bin" / "shutter-run";
    // Nothing installed: the source tree's folder, which holds the arena.
    EXPECT_TRUE(std::filesystem::is_regular_file(app::FindAssetsDir(program) / "arena.json"));
    // rfind with a start of 0 can match only at the front, so a result other than 0 means that the
    // folder found does not lie under prefix.
    EXPECT_NE(app::FindAssetsDir(program).string().rfind(prefix.path().string(), 0), 0u);

    std::filesystem::path installed = prefix.path() / "share" / "shutter-run" / "assets";
    // The order matters: the fallback is checked above while this folder does not exist yet.
    std::filesystem::create_directories(installed);
    std::filesystem::create_directories(program.parent_path());
    // An empty object is no valid layout, so the search must pick this folder without asking
    // whether its arena can be read.
    std::ofstream(installed / "arena.json") << "{}";
    EXPECT_EQ(app::FindAssetsDir(program), installed);
}

} // namespace
