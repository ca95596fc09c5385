/*
 * Turns the text of an arena's JSON file into a checked LevelLayout, or into an error.
 * LoadLevelLayout fetches the text and hands it to ReadLevelLayout, which runs a new Reader over
 * the parsed document. The Reader walks the sections in a set order and fills one layout as it
 * goes. The order matters: the floor, walls and partitions come first, because later points are
 * tested against them. Range limits sit beside the field they guard, and a value that breaks one
 * is reported through the node it came from.
 */
#include "scene/LevelLayout.h"

#include "host/core/Layers.h"
#include "scene/GameLayers.h"
#include "scene/LayoutJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <system_error>

namespace {
using namespace LayoutJson;

constexpr double Far = 1000;            // no place in an arena lies further from its centre than this
// Compared with the full 3D distance between two start positions, so a difference in height counts
// towards the spacing too.
constexpr float MinStartSpacing = 0.8f; // two runners side by side
// Far beyond any arena a designer makes, as the lane's 4000: a file of millions of entries would
// spend minutes in building the scene. Each glass pane carries up to 256 shards, and all of them
// together at most MaxShards.
constexpr size_t MaxListed = 4000;
constexpr size_t MaxGlasses = 1000;
// Equal to 64 panes of the largest grid, 16 x 16 = 256 shards. With small grids MaxGlasses is the
// tighter limit: at 4 x 4 this would allow 1024 panes, but the array already stops at 1000.
constexpr size_t MaxShards = 16384;
// Used in the error texts, so that the limit they name follows MaxListed. It has to stay below
// MaxListed, which it is built from.
const std::string Listed = std::to_string(MaxListed);

// Limits each coordinate on its own and knows nothing of the floor or the walls. Place adds those
// checks for things that must stand in the arena.
Vector3 Point(const Node& n) {
    return Vec3(n, Closed(-Far, Far));
}

// Good for one document: the sections append to _out and _wallPointers, and Read moves _out away
// at the end. A second Read on the same object would start with the wall pointers of the first, so
// ReadLevelLayout makes a new Reader for each text.
class Reader {
public:
    LevelLayout Read(const Node& root) {
        // The keys the root may have. A new section needs its name here as well as a call that
        // reads it.
        Object(root, "an object",
               {"version",      "name",          "floor",          "walls",        "partitions",
                "cameras",      "screen",        "startPositions", "mainCamera",   "runner",
                "levelManager", "cameraManager", "shotClock",      "questPointer", "input",
                "obstacles",    "glasses",       "glassShards",    "laser",        "water",
                "punchPads",    "coins",         "coin",           "hazardShapes", "hunterStartPositions",
                "bots",         "hunter",        "colors"});
        // The wide range lets a whole number such as 2 get as far as this comparison, so that it
        // gets the message about the layout version and not one about a range.
        if (Whole(root["version"], 0, 1 << 30) != 1)
            root["version"].Fail("1 (the layout version this game reads)");
        _out.name = Name(root["name"]);
        // The floor, walls and partitions must be read before anything that calls Place, which
        // uses the floor's size and both box lists. Moved below ReadCameras, they would leave the
        // cameras' positions tested against a floor not yet read and no walls at all.
        ReadFloor(root["floor"]);
        // Walls before partitions: _wallPointers is filled in this order, and Place finds a
        // partition's pointer by skipping as many entries as there are walls.
        _out.walls = Boxes(root["walls"], "an array of at most " + Listed + " walls");
        _out.partitions = Boxes(root["partitions"], "an array of at most " + Listed + " partitions");
        ReadCameras(root["cameras"]);
        ReadScreen(root["screen"]);
        ReadStartPositions(root["startPositions"]);
        ReadMainCamera(root["mainCamera"]);
        ReadTunables(root);
        ReadHazards(root);
        ReadCharacters(root);
        ReadColors(root["colors"]);
        // _out is a member, so a plain return would copy the whole layout. The move leaves it
        // unusable, which is why this comes last.
        return std::move(_out);
    }

private:
    LevelLayout _out;
    // Kept only for error texts: when a point lies inside a box, Place can name the box's entry in
    // the file. Entry i belongs to wall i, and entry walls.size() + i to partition i.
    std::vector<std::string> _wallPointers; // of every wall and partition, in _out's order

    void ReadFloor(const Node& n) {
        Object(n, "an object with width, depth and thickness", {"width", "depth", "thickness"});
        _out.floor.width = Number(n["width"], Above(0, 2 * Far));
        _out.floor.depth = Number(n["depth"], Above(0, 2 * Far));
        _out.floor.thickness = Number(n["thickness"], Above(0, 10));
    }

    // The return type is written as LevelLayout::Box because plain Box means this method inside
    // the class; Pad and Agent are written the same way. The centre is only held to Point's
    // limits, so a box may reach past the floor's edge. The default range suits walls, and glass
    // panes pass a smaller one.
    LevelLayout::Box Box(const Node& n, Range sizeRange = Above(0, 2 * Far)) {
        Object(n, "a box object with name, center, size and rotationY",
               {"name", "center", "size", "rotationY"});
        LevelLayout::Box b;
        b.name = Name(n["name"]);
        b.center = Point(n["center"]);
        b.size = Vec3(n["size"], sizeRange, "an array of 3 sizes [x, y, z]");
        b.rotationY = Heading(n["rotationY"]);
        return b;
    }

    // For walls and partitions only, since each entry also adds its pointer to _wallPointers.
    // Glass panes and the laser's beam call Box directly; sending them through here would add
    // pointers that match no wall or partition.
    std::vector<LevelLayout::Box> Boxes(const Node& n, const std::string& what) {
        std::vector<LevelLayout::Box> out;
        size_t count = Array(n, what, 0, MaxListed);
        for (size_t i = 0; i < count; ++i) {
            out.push_back(Box(n[i]));
            // Pushed in step with out, one pointer for each box, so the two stay index for index.
            _wallPointers.push_back(n[i].pointer);
        }
        return out;
    }

    // A point where something stands: over the floor's area, not inside a wall or partition.
    Vector3 Place(const Node& n) {
        Vector3 p = Point(n);
        // The floor is centred on the origin, so a width of 20 allows x from -10 to 10, both edges
        // included. Only the point itself is tested here, not the size of what will stand on it.
        float hx = _out.floor.width / 2, hz = _out.floor.depth / 2;
        if (std::fabs(p.x) > hx || std::fabs(p.z) > hz || p.y < 0 || p.y > 10)
            n.Fail("a point over the floor [x, y, z] with x in [" + Text(-hx) + ", " + Text(hx) +
                   "], y in [0, 10], z in [" + Text(-hz) + ", " + Text(hz) + "]");
        // `first` is where the pointers of the given list begin in _wallPointers: 0 for the walls,
        // the number of walls for the partitions.
        auto check = [&](const std::vector<LevelLayout::Box>& boxes, size_t first) {
            for (size_t i = 0; i < boxes.size(); ++i) {
                const LevelLayout::Box& b = boxes[i];
                // Turns the offset from the box's centre back by the box's heading, so that it can
                // be compared with the unturned half sizes. Take a wall of size x 10 and z 0.5
                // with rotationY 90, and a point 3 further along z: dx = 0 and dz = 3 give lx = -3
                // and lz = 0. That is within 5 and 0.25, so the point is inside, as the wall now
                // runs along z.
                float a = b.rotationY * host::Mathf::Deg2Rad;
                float dx = p.x - b.center.x, dz = p.z - b.center.z;
                float lx = dx * std::cos(a) - dz * std::sin(a);
                float lz = dx * std::sin(a) + dz * std::cos(a);
                // A point on the floor counts as inside a box that stands on the floor.
                float bottom = b.center.y - b.size.y / 2, top = b.center.y + b.size.y / 2;
                // The sides and the top are exclusive, so a point exactly on a face or on top of a
                // box is accepted. The bottom has a small tolerance, because centre minus half the
                // height may come out a hair above the floor in floats. A box with centre y 1.5
                // and height 3 spans 0 to 3: y = 0 is inside it, y = 3 is not.
                if (std::fabs(lx) < b.size.x / 2 && std::fabs(lz) < b.size.z / 2 && p.y >= bottom - 1e-3f &&
                    p.y < top)
                    n.Fail("a point clear of the walls and partitions (this one is inside " +
                           _wallPointers[first + i] + ")");
            }
        };
        check(_out.walls, 0);
        check(_out.partitions, _out.walls.size());
        return p;
    }

    // An empty array is accepted unless the caller sets minCount. Each point goes through Place,
    // so a bad one is reported at its own entry and not at the array.
    std::vector<Vector3> Places(const Node& n, const std::string& what, size_t minCount = 0) {
        std::vector<Vector3> out;
        size_t count = Array(n, what, minCount, MaxListed);
        for (size_t i = 0; i < count; ++i)
            out.push_back(Place(n[i]));
        return out;
    }

    // Built when an error needs it, from the layers defined at that moment. Slots without a name
    // are skipped, so the message offers only names a mask can use.
    static std::string LayerList() {
        std::string out;
        for (int i = 0; i < host::Layers::Count; ++i) {
            const std::string& name = host::Layers::LayerToName(i);
            if (name.empty()) continue;
            if (!out.empty()) out += ", ";
            out += name;
        }
        return out;
    }

    void ReadCameras(const Node& n) {
        Array(n, "an array of 6 cameras", 6, 6);
        // Sized up front because entries are stored by their index and not by their position in
        // the file. Six entries with six different indices from 0 to 5 fill every slot, which is
        // what lets users of the layout treat cameras[i] as the camera with index i.
        _out.cameras.resize(6);
        std::string owner[6];
        for (size_t i = 0; i < 6; ++i) {
            Node c = n[i];
            Object(c, "a camera object",
                   {"index", "position", "heading", "height", "pitch", "fieldOfView", "near", "far",
                    "viewHeight", "viewRadius", "viewAngle", "meshResolution", "edgeResolveIterations",
                    "edgeDstThreshold", "obstacleMask"});
            int index = Whole(c["index"], 0, 5);
            // An empty string marks an index nobody has claimed yet. If the first and third
            // entries both say index 2, the third fails and the message points to the first.
            if (!owner[index].empty())
                c["index"].Fail("a camera index from 0 to 5 that no other camera has (" + owner[index] +
                                " has " + std::to_string(index) + ")");
            owner[index] = c.pointer;
            // An entry with index 4 lands in cameras[4] even when it comes first in the file.
            LevelLayout::Camera& cam = _out.cameras[index];
            cam.index = index;
            cam.position = Place(c["position"]);
            cam.heading = Heading(c["heading"]);
            cam.height = Number(c["height"], Above(0, 50));
            cam.pitch = Number(c["pitch"], Closed(-90, 90));
            cam.fieldOfView = Number(c["fieldOfView"], {0, 180, true, true});
            cam.nearClip = Number(c["near"], Above(0, 10));
            // The near plane is the lower bound here, so it must be read first. With near at 0.3,
            // far has to be greater than 0.3.
            cam.farClip = Number(c["far"], Above(cam.nearClip, 10 * Far));
            cam.viewHeight = Number(c["viewHeight"], Closed(0, 5));
            cam.viewRadius = Number(c["viewRadius"], Above(0, Far));
            cam.viewAngle = Number(c["viewAngle"], Above(0, 360));
            cam.meshResolution = Number(c["meshResolution"], Above(0, 10));
            // FieldOfView needs two rays and one triangle at least.
            if (host::Mathf::RoundHalfToEven(cam.viewAngle * cam.meshResolution) < 1)
                c["meshResolution"].Fail("a number in (0, 10] that makes viewAngle * meshResolution round "
                                         "to 1 step or more");
            cam.edgeResolveIterations = Whole(c["edgeResolveIterations"], 0, 32);
            cam.edgeDstThreshold = Number(c["edgeDstThreshold"], Closed(0, Far));
            Node mask = c["obstacleMask"];
            size_t layers =
                Array(mask, "an array of at most " + std::to_string(host::Layers::Count) + " layer names", 0,
                      static_cast<size_t>(host::Layers::Count));
            // The names are checked here but kept as text. An empty mask is accepted, and a name
            // listed twice is kept twice.
            for (size_t k = 0; k < layers; ++k) {
                Node layer = mask[k];
                // The type is tested first because get_ref throws on a value that isn't a string.
                // A negative layer number means the name is unknown, so the game's layers must be
                // defined before the reader runs.
                if (!layer.value->is_string() ||
                    host::Layers::NameToLayer(layer.value->get_ref<const std::string&>()) < 0)
                    layer.Fail("a layer name (one of: " + LayerList() + ")");
                cam.obstacleMask.push_back(layer.value->get<std::string>());
            }
        }
    }

    void ReadScreen(const Node& n) {
        Object(n, "an object with position, rotation and size", {"position", "rotation", "size"});
        _out.screen.position = Point(n["position"]);
        _out.screen.rotation = Angles(n["rotation"]);
        _out.screen.size = Size2(n["size"], "an array of 2 sizes [width, height]", Above(0, 100));
    }

    void ReadStartPositions(const Node& n) {
        // At least six, which covers the largest bot count ReadCharacters accepts plus the
        // player's runner. Lowering either limit means looking at the other.
        _out.startPositions = Places(n, "an array of 6 to " + Listed + " points", 6);
        for (size_t i = 0; i < _out.startPositions.size(); ++i) {
            // Compares each point with those before it, so every pair is tested once and the later
            // point gets the error. The work grows with the square of the count: at the limit of
            // 4000 points it is about 8 million pairs.
            for (size_t j = 0; j < i; ++j) {
                if ((_out.startPositions[i] - _out.startPositions[j]).Magnitude() < MinStartSpacing)
                    n[i].Fail("a point at least " + Text(MinStartSpacing) +
                              " from every other start position (" + n[j].pointer + " is closer)");
            }
        }
    }

    void ReadMainCamera(const Node& n) {
        Object(n, "a main camera object",
               {"offset", "rotation", "fieldOfView", "minHorizontalFieldOfView", "near", "far", "followSpeed",
                "floorAround", "margin", "maxPullBack"});
        LevelLayout::MainCamera& m = _out.mainCamera;
        // An offset and not a place in the arena, so it goes through Point: it may be negative in
        // y or reach beyond the floor, which Place would refuse.
        m.offset = Point(n["offset"]);
        m.rotation = Angles(n["rotation"]);
        m.fieldOfView = Number(n["fieldOfView"], {0, 180, true, true});
        m.minHorizontalFieldOfView = Number(n["minHorizontalFieldOfView"], {0, 180, true, true});
        m.nearClip = Number(n["near"], Above(0, 10));
        m.farClip = Number(n["far"], Above(m.nearClip, 10 * Far));
        m.followSpeed = Number(n["followSpeed"], Above(0, 100));
        m.floorAround = Number(n["floorAround"], Closed(0, 20));
        m.margin = Number(n["margin"], {0, 0.5, false, true});
        m.maxPullBack = Number(n["maxPullBack"], Closed(0, Far));
    }

    void ReadTunables(const Node& root) {
        Node runner = root["runner"];
        Object(runner,
               "an object with moveSpeed, mass, height, radius, probeRadius, seaProbeRadius, labelHeight and "
               "labelScale",
               {"moveSpeed", "mass", "height", "radius", "probeRadius", "seaProbeRadius", "labelHeight",
                "labelScale"});
        LevelLayout::Runner& r = _out.runner;
        r.moveSpeed = Number(runner["moveSpeed"], Above(0, 10000));
        r.mass = Number(runner["mass"], Above(0, 1000));
        // Read before the three radii, which are limited to half of it: a height of 1.8 allows a
        // radius up to 0.9.
        r.height = Number(runner["height"], Above(0, 10));
        // A capsule is at least as tall as it is wide.
        r.radius = Number(runner["radius"], Above(0, r.height / 2));
        r.probeRadius = Number(runner["probeRadius"], Above(0, r.height / 2));
        r.seaProbeRadius = Number(runner["seaProbeRadius"], Above(0, r.height / 2));
        r.labelHeight = Number(runner["labelHeight"], Closed(0, 20));
        r.labelScale = Number(runner["labelScale"], Above(0, 1));

        Node level = root["levelManager"];
        Object(level, "an object with initialObjectCount", {"initialObjectCount"});
        _out.initialObjectCount = Whole(level["initialObjectCount"], 0, 1000);

        Node cameras = root["cameraManager"];
        Object(cameras, "an object with fixedSequence", {"fixedSequence"});
        _out.fixedSequence = Bool(cameras["fixedSequence"]);

        Node clock = root["shotClock"];
        Object(clock, "an object with photoCount", {"photoCount"});
        // Read with a wide range for the same reason as the version: a count of 4 should get the
        // message that explains why it must be three.
        _out.photoCount = Whole(clock["photoCount"], 0, 1 << 30);
        if (_out.photoCount != 3)
            clock["photoCount"].Fail("3 (the shot counter and the album are made for three shots)");

        Node pointer = root["questPointer"];
        Object(pointer, "an object with borderSize", {"borderSize"});
        _out.pointerBorderSize = Number(pointer["borderSize"], Closed(0, 540));

        Node input = root["input"];
        Object(input, "an object with sensitivityX and sensitivityY", {"sensitivityX", "sensitivityY"});
        _out.input.sensitivityX = Number(input["sensitivityX"], Above(0, 10000));
        _out.input.sensitivityY = Number(input["sensitivityY"], Above(0, 10000));
    }

    // Only the pad's centre is tested against the floor and the walls; its size has no such check.
    LevelLayout::Pad Pad(const Node& n) {
        Object(n, "an object with position and size", {"position", "size"});
        LevelLayout::Pad p;
        p.position = Place(n["position"]);
        p.size = Size2(n["size"], "an array of 2 sizes [x, z]", Above(0, 2 * Far));
        return p;
    }

    void ReadHazards(const Node& root) {
        Node obstacles = root["obstacles"];
        size_t count = Array(obstacles, "an array of at most " + Listed + " obstacles", 0, MaxListed);
        for (size_t i = 0; i < count; ++i) {
            Node o = obstacles[i];
            // Allows the keys of both shapes for now, since the shape has to be read before it is
            // known which of them belong. The second Object call below then narrows the list.
            Object(o, "an obstacle object", {"shape", "position", "rotationY", "size", "radius"});
            LevelLayout::Obstacle ob;
            Node shape = o["shape"];
            // The value pointer is null when the key is absent, so it is tested before it is
            // followed. The code after this relies on Fail not returning.
            if (!shape.value || !shape.value->is_string() ||
                (*shape.value != "box" && *shape.value != "ball"))
                shape.Fail("\"box\" or \"ball\"");
            bool box = *shape.value == "box";
            // Only the size of its own shape: a box with a radius is a mistake worth naming.
            Object(o, "an obstacle object",
                   box ? std::initializer_list<std::string_view>{"shape", "position", "rotationY", "size"}
                       : std::initializer_list<std::string_view>{"shape", "position", "rotationY", "radius"});
            ob.shape = box ? LevelLayout::Obstacle::Shape::Box : LevelLayout::Obstacle::Shape::Ball;
            ob.position = Place(o["position"]);
            ob.rotationY = Heading(o["rotationY"]);
            if (box)
                ob.size = Vec3(o["size"], Above(0, 50), "an array of 3 sizes [x, y, z]");
            else
                ob.radius = Number(o["radius"], Above(0, 25));
            _out.obstacles.push_back(ob);
        }

        Node glasses = root["glasses"];
        count = Array(glasses, "an array of at most " + std::to_string(MaxGlasses) + " glass panes", 0,
                      MaxGlasses);
        for (size_t i = 0; i < count; ++i)
            _out.glasses.push_back(Box(glasses[i], Above(0, 50)));

        Node shards = root["glassShards"];
        Object(shards, "an object with columns, rows, mass, force, radius and upwardsModifier",
               {"columns", "rows", "mass", "force", "radius", "upwardsModifier"});
        LevelLayout::GlassShards& g = _out.glassShards;
        g.columns = Whole(shards["columns"], 1, 16);
        g.rows = Whole(shards["rows"], 1, 16);
        // Every shard is a body made with the scene: the panes times their shards are what costs.
        const size_t perPane = static_cast<size_t>(g.columns * g.rows);
        // The limit in the message is rounded down and agrees with this test. For 5 x 5 = 25
        // shards it names 655 panes: 655 x 25 = 16375 fits, while 656 x 25 = 16400 doesn't. The
        // glasses were read before glassShards, so both numbers are known here.
        if (_out.glasses.size() * perPane > MaxShards)
            root["glasses"].Fail("an array of at most " + std::to_string(MaxShards / perPane) +
                                 " glass panes of " + std::to_string(g.columns) + " x " +
                                 std::to_string(g.rows) + " shards (" + std::to_string(MaxShards) +
                                 " shards in all)");
        g.mass = Number(shards["mass"], Above(0, 1000));
        g.force = Number(shards["force"], Closed(0, 10000));
        g.radius = Number(shards["radius"], Above(0, 100));
        g.upwardsModifier = Number(shards["upwardsModifier"], Closed(-100, 100));

        Node laser = root["laser"];
        if (!laser.value) laser.Fail("an object with button and beam, or null");
        // An arena without a laser has to say so with null; leaving the key out is an error. In
        // that case _out.laser is simply not set.
        if (!laser.value->is_null()) {
            Object(laser, "an object with button and beam, or null", {"button", "beam"});
            LevelLayout::Laser l;
            l.button = Pad(laser["button"]);
            l.beam = Box(laser["beam"]);
            _out.laser = l;
        }

        Node water = root["water"];
        count = Array(water, "an array of at most " + Listed + " water areas", 0, MaxListed);
        for (size_t i = 0; i < count; ++i) {
            Node w = water[i];
            Object(w, "a water object with position, size and wayIn", {"position", "size", "wayIn"});
            LevelLayout::Water area;
            area.area.position = Place(w["position"]);
            area.area.size = Size2(w["size"], "an array of 2 sizes [x, z]", Above(0, 2 * Far));
            area.wayIn = Bool(w["wayIn"]);
            _out.water.push_back(area);
        }

        Node pads = root["punchPads"];
        count = Array(pads, "an array of at most " + Listed + " punch pads", 0, MaxListed);
        for (size_t i = 0; i < count; ++i) {
            Node p = pads[i];
            Object(p, "a punch pad object",
                   {"pad", "puncherPosition", "puncherHeading", "reach", "duration"});
            LevelLayout::PunchPad pp;
            pp.pad = Pad(p["pad"]);
            // The puncher stands apart from its pad and is tested as a place of its own.
            pp.puncherPosition = Place(p["puncherPosition"]);
            pp.puncherHeading = Heading(p["puncherHeading"]);
            pp.reach = Number(p["reach"], Above(0, 50));
            pp.duration = Number(p["duration"], Above(0, 10));
            _out.punchPads.push_back(pp);
        }

        _out.coins = Places(root["coins"], "an array of at most " + Listed + " points");
        ReadCoin(root["coin"]);
        ReadHazardShapes(root["hazardShapes"]);
        _out.hunterStartPositions =
            Places(root["hunterStartPositions"], "an array of at most " + Listed + " points");
    }

    void ReadCoin(const Node& n) {
        Object(n, "an object with diameter, thickness, lift, triggerRadius, spin and color",
               {"diameter", "thickness", "lift", "triggerRadius", "spin", "color"});
        LevelLayout::Coin& c = _out.coin;
        c.diameter = Number(n["diameter"], Above(0, 10));
        c.thickness = Number(n["thickness"], Above(0, 10));
        c.lift = Number(n["lift"], Closed(0, 10));
        c.triggerRadius = Number(n["triggerRadius"], Above(0, 10));
        c.spin = Number(n["spin"], Closed(-3600, 3600));
        c.color = Colour(n["color"]);
    }

    void ReadHazardShapes(const Node& n) {
        Object(n, "an object with glass, laser, water and punchPad", {"glass", "laser", "water", "punchPad"});
        // A reference into _out, so the assignments below write straight into the layout. These
        // are shapes shared by all hazards of a kind, while the places and sizes of the single
        // ones come from ReadHazards.
        LevelLayout::HazardShapes& s = _out.hazardShapes;
        Node glass = n["glass"];
        Object(glass, "a glass shape object",
               {"shardFill", "shardThickness", "glintWidth", "glintHeight", "glintOffset", "glintTilt",
                "glintGap"});
        s.glass.shardFill = Number(glass["shardFill"], Above(0, 1));
        s.glass.shardThickness = Number(glass["shardThickness"], Above(0, 1));
        s.glass.glintWidth = Number(glass["glintWidth"], Above(0, 10));
        s.glass.glintHeight = Number(glass["glintHeight"], Above(0, 1));
        s.glass.glintOffset = Number(glass["glintOffset"], Closed(-0.5, 0.5));
        s.glass.glintTilt = Number(glass["glintTilt"], Closed(-90, 90));
        s.glass.glintGap = Number(glass["glintGap"], Closed(0, 1));

        Node laser = n["laser"];
        Object(laser, "a laser shape object",
               {"buttonTopShare", "buttonTopHeight", "buttonRimHeight", "pressureHeight", "postSize"});
        s.laser.buttonTopShare = Number(laser["buttonTopShare"], Above(0, 1));
        s.laser.buttonTopHeight = Number(laser["buttonTopHeight"], Above(0, 5));
        s.laser.buttonRimHeight = Number(laser["buttonRimHeight"], Above(0, 5));
        s.laser.pressureHeight = Number(laser["pressureHeight"], Above(0, 10));
        s.laser.postSize = Vec3(laser["postSize"], Above(0, 10), "an array of 3 sizes [x, y, z]");

        Node water = n["water"];
        Object(water, "a water shape object", {"lip", "depth", "surfaceLift"});
        s.water.lip = Number(water["lip"], Closed(0, 10));
        s.water.depth = Number(water["depth"], Above(0, 50));
        s.water.surfaceLift = Number(water["surfaceLift"], Closed(0, 1));

        Node pad = n["punchPad"];
        Object(pad, "a punch pad shape object",
               {"padShare", "padHeight", "areaHeight", "fistHeight", "fistSize", "baseSize", "fistRest",
                "springRadius", "springTurns"});
        LevelLayout::HazardShapes::PunchPad& p = s.punchPad;
        p.padShare = Number(pad["padShare"], Above(0, 1));
        p.padHeight = Number(pad["padHeight"], Above(0, 5));
        p.areaHeight = Number(pad["areaHeight"], Above(0, 10));
        p.fistHeight = Number(pad["fistHeight"], Closed(0, 10));
        p.fistSize = Vec3(pad["fistSize"], Above(0, 10), "an array of 3 sizes [x, y, z]");
        p.baseSize = Vec3(pad["baseSize"], Above(0, 10), "an array of 3 sizes [x, y, z]");
        // The spring is drawn at fistRest / reach of its full length: never nothing.
        p.fistRest = Number(pad["fistRest"], Above(0, 50));
        p.springRadius = Number(pad["springRadius"], Above(0, 5));
        p.springTurns = Whole(pad["springTurns"], 1, 64);
    }

    // Shared by the bots and the hunter, so a changed limit applies to both. Speed and angular
    // speed may be zero, but acceleration and radius may not.
    LevelLayout::Agent Agent(const Node& n) {
        Object(n, "an agent object",
               {"speed", "acceleration", "angularSpeed", "radius", "stoppingDistance", "avoidance"});
        LevelLayout::Agent a;
        a.speed = Number(n["speed"], Closed(0, 100));
        a.acceleration = Number(n["acceleration"], Above(0, 1000));
        a.angularSpeed = Number(n["angularSpeed"], Closed(0, 10000));
        a.radius = Number(n["radius"], Above(0, 5));
        a.stoppingDistance = Number(n["stoppingDistance"], Closed(0, 10));
        a.avoidance = Whole(n["avoidance"], 0, 4);
        return a;
    }

    void ReadCharacters(const Node& root) {
        Node bots = root["bots"];
        Object(bots, "an object with count, agent and colors", {"count", "agent", "colors"});
        // Six start positions at least: one for each bot and the player's runner.
        _out.bots.count = Whole(bots["count"], 0, 5);
        _out.bots.agent = Agent(bots["agent"]);
        Node colors = bots["colors"];
        // At least one colour is needed even when the bot count is 0. The number of colours isn't
        // tied to the number of bots.
        const size_t n = Array(colors, "an array of 1 to 16 colours", 1, 16);
        for (size_t i = 0; i < n; ++i)
            _out.bots.colors.push_back(Colour(colors[i]));

        Node hunter = root["hunter"];
        Object(hunter, "an object with agent, touchRadius and touchHeight",
               {"agent", "touchRadius", "touchHeight"});
        _out.hunter.agent = Agent(hunter["agent"]);
        _out.hunter.touchRadius = Number(hunter["touchRadius"], Above(0, 10));
        _out.hunter.touchHeight = Number(hunter["touchHeight"], Closed(0, 10));
    }

    void ReadColors(const Node& n) {
        Object(n, "an object of colours",
               {"floor", "wall", "partition", "cameraBody", "screenFrame", "view"});
        LevelLayout::Colors& c = _out.colors;
        c.floor = Colour(n["floor"]);
        c.wall = Colour(n["wall"]);
        c.partition = Colour(n["partition"]);
        c.cameraBody = Colour(n["cameraBody"]);
        c.screenFrame = Colour(n["screenFrame"]);
        c.view = Colour(n["view"]);
    }
};

} // namespace

LevelLayoutResult ReadLevelLayout(std::string_view text, std::string_view fileName) {
    // A view's obstacle mask names the game's layers.
    GameLayers::Define();
    LevelLayoutResult result;
    // The Reader is made inside the callback, so each document starts with empty lists. The layout
    // and the error are both passed in to be filled, and the caller learns from the result which
    // of them it got.
    ReadDocument(
        text, fileName, [](const Node& root) { return Reader().Read(root); }, result.layout, result.error);
    return result;
}

// A file that can't be read gives a result with the error set and no parsing done. Otherwise the
// path goes along as the file name; its temporary string lives until ReadLevelLayout has returned.
LevelLayoutResult LoadLevelLayout(const std::filesystem::path& path) {
    LevelLayoutResult result;
    std::string text;
    if (!LoadText(path, text, result.error)) return result;
    return ReadLevelLayout(text, path.string());
}
