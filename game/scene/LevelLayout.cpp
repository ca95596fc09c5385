#include "scene/LevelLayout.h"

#include "host/core/Layers.h"
#include "scene/GameLayers.h"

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

using json = nlohmann::json;
using host::Vector2;
using host::Vector3;

// Thrown inside the reader only, and caught where it starts, so that a check deep in the
// document can end the read in one line.
struct Failure {
    std::string pointer;
    std::string expected;
};

constexpr size_t MaxFileBytes = 4u << 20;
constexpr double Far = 1000;            // no place in an arena lies further from its centre than this
constexpr float MinStartSpacing = 0.8f; // two runners side by side

std::string Text(float v);
// Bounds taken from a float value the document gave print as the document wrote them.
std::string Text(double v) {
    if (static_cast<double>(static_cast<float>(v)) == v) return Text(static_cast<float>(v));
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string Text(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// One reference token of a JSON pointer, with control characters escaped so that a message
// never carries them to a terminal.
std::string Token(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else
            out += c;
    }
    return out;
}

// The parser quotes what it last read, which may hold broken UTF-8 or control characters: such
// bytes are written as \xNN so that a message is always plain text.
std::string Printable(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        bool whole = length > 0 && i + length <= s.size() && c >= 0x20 && c != 0x7f;
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(s[i + k]) & 0xc0) == 0x80;
        if (whole) {
            out.append(s.substr(i, length));
            i += length;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
            ++i;
        }
    }
    return out;
}

std::string ShowPointer(const std::string& pointer) {
    return pointer.empty() ? "(root)" : pointer;
}

// A place in the document: the value there (none when the key is missing) and its pointer.
struct Node {
    const json* value = nullptr;
    std::string pointer;

    [[noreturn]] void Fail(const std::string& expected) const {
        throw Failure{pointer, value ? expected : expected + " (the key is missing)"};
    }
    Node operator[](std::string_view key) const {
        const json* child = nullptr;
        if (value && value->is_object()) {
            auto it = value->find(key);
            if (it != value->end()) child = &*it;
        }
        return {child, pointer + "/" + Token(key)};
    }
    Node operator[](size_t i) const { return {&(*value)[i], pointer + "/" + std::to_string(i)}; }
    size_t size() const { return value->size(); }
};

std::string KeyList(std::initializer_list<std::string_view> keys) {
    std::string out;
    for (std::string_view k : keys) {
        if (!out.empty()) out += ", ";
        out += k;
    }
    return out;
}

// The value must be an object holding none but the given keys: a misspelt key is an error, not
// a value silently left at nothing.
void Object(const Node& n, const std::string& what, std::initializer_list<std::string_view> keys) {
    if (!n.value || !n.value->is_object()) n.Fail(what);
    for (const auto& item : n.value->items()) {
        if (std::find(keys.begin(), keys.end(), item.key()) == keys.end())
            n[item.key()].Fail("a known key here (one of: " + KeyList(keys) + ")");
    }
}

size_t Array(const Node& n, const std::string& what, size_t minCount = 0,
             size_t maxCount = static_cast<size_t>(-1)) {
    if (!n.value || !n.value->is_array() || n.size() < minCount || n.size() > maxCount) n.Fail(what);
    return n.size();
}

struct Range {
    double lo, hi;
    bool loOpen = false, hiOpen = false;
    bool Has(double v) const { return (loOpen ? v > lo : v >= lo) && (hiOpen ? v < hi : v <= hi); }
    std::string Show() const {
        return std::string(loOpen ? "(" : "[") + Text(lo) + ", " + Text(hi) + (hiOpen ? ")" : "]");
    }
};
Range Closed(double lo, double hi) {
    return {lo, hi, false, false};
}
Range Above(double lo, double hi) {
    return {lo, hi, true, false};
}

// Checked as the float the game keeps, so a tiny positive value that becomes 0 is refused.
float Number(const Node& n, Range range) {
    const std::string what = "a number in " + range.Show();
    if (!n.value || !n.value->is_number()) n.Fail(what);
    float v = static_cast<float>(n.value->get<double>());
    if (!std::isfinite(v) || !range.Has(v)) n.Fail(what);
    return v;
}

int Whole(const Node& n, int lo, int hi) {
    const std::string what = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!n.value || !n.value->is_number()) n.Fail(what);
    double v = n.value->get<double>();
    if (n.value->is_number_integer()) {
        // Large integers do not fit a double exactly; compare them as integers.
        // An unsigned value is still below a lower bound above 0.
        if (n.value->is_number_unsigned()
                ? n.value->get<uint64_t>() > static_cast<uint64_t>(hi) ||
                      (lo > 0 && n.value->get<uint64_t>() < static_cast<uint64_t>(lo))
                : n.value->get<int64_t>() < lo || n.value->get<int64_t>() > hi)
            n.Fail(what);
        return static_cast<int>(n.value->get<int64_t>());
    }
    if (!(v >= lo && v <= hi) || v != std::floor(v)) n.Fail(what);
    return static_cast<int>(v);
}

bool Bool(const Node& n) {
    if (!n.value || !n.value->is_boolean()) n.Fail("true or false");
    return n.value->get<bool>();
}

std::string Name(const Node& n) {
    const std::string what = "a text of 1 to 64 bytes";
    if (!n.value || !n.value->is_string()) n.Fail(what);
    const std::string& s = n.value->get_ref<const std::string&>();
    if (s.empty() || s.size() > 64) n.Fail(what);
    return s;
}

Vector3 Vec3(const Node& n, Range each, const std::string& what = "an array of 3 numbers [x, y, z]") {
    if (!n.value || !n.value->is_array() || n.size() != 3) n.Fail(what);
    return {Number(n[0], each), Number(n[1], each), Number(n[2], each)};
}

Vector2 Size2(const Node& n, const std::string& what, Range each) {
    if (!n.value || !n.value->is_array() || n.size() != 2) n.Fail(what);
    return {Number(n[0], each), Number(n[1], each)};
}

Vector3 Point(const Node& n) {
    return Vec3(n, Closed(-Far, Far));
}
Vector3 Angles(const Node& n) {
    return Vec3(n, Closed(-360, 360), "an array of 3 angles [x, y, z] in degrees");
}
float Heading(const Node& n) {
    return Number(n, Closed(-360, 360));
}

host::Color Colour(const Node& n) {
    const std::string what = "a colour as \"#rrggbb\" or \"#rrggbbaa\"";
    if (!n.value || !n.value->is_string()) n.Fail(what);
    const std::string& s = n.value->get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') n.Fail(what);
    uint32_t bits = 0;
    auto r = std::from_chars(s.data() + 1, s.data() + s.size(), bits, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) n.Fail(what);
    return host::Color::FromHex(bits, s.size() == 9);
}

class Reader {
public:
    LevelLayout Read(const Node& root) {
        Object(root, "an object",
               {"version",
                "name",
                "floor",
                "walls",
                "partitions",
                "cameras",
                "screen",
                "startPositions",
                "mainCamera",
                "runner",
                "levelManager",
                "cameraManager",
                "shotClock",
                "questPointer",
                "input",
                "obstacles",
                "glasses",
                "glassShards",
                "laser",
                "water",
                "punchPads",
                "coins",
                "hunterStartPositions",
                "bots",
                "hunter",
                "colors"});
        if (Whole(root["version"], 0, 1 << 30) != 1)
            root["version"].Fail("1 (the layout version this game reads)");
        _out.name = Name(root["name"]);
        ReadFloor(root["floor"]);
        _out.walls = Boxes(root["walls"], "an array of walls");
        _out.partitions = Boxes(root["partitions"], "an array of partitions");
        ReadCameras(root["cameras"]);
        ReadScreen(root["screen"]);
        ReadStartPositions(root["startPositions"]);
        ReadMainCamera(root["mainCamera"]);
        ReadTunables(root);
        ReadHazards(root);
        ReadCharacters(root);
        ReadColors(root["colors"]);
        return std::move(_out);
    }

private:
    LevelLayout _out;
    std::vector<std::string> _wallPointers; // of every wall and partition, in _out's order

    void ReadFloor(const Node& n) {
        Object(n, "an object with width, depth and thickness", {"width", "depth", "thickness"});
        _out.floor.width = Number(n["width"], Above(0, 2 * Far));
        _out.floor.depth = Number(n["depth"], Above(0, 2 * Far));
        _out.floor.thickness = Number(n["thickness"], Above(0, 10));
    }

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

    std::vector<LevelLayout::Box> Boxes(const Node& n, const std::string& what) {
        std::vector<LevelLayout::Box> out;
        size_t count = Array(n, what);
        for (size_t i = 0; i < count; ++i) {
            out.push_back(Box(n[i]));
            _wallPointers.push_back(n[i].pointer);
        }
        return out;
    }

    // A point where something stands: over the floor's area, not inside a wall or partition.
    Vector3 Place(const Node& n) {
        Vector3 p = Point(n);
        float hx = _out.floor.width / 2, hz = _out.floor.depth / 2;
        if (std::fabs(p.x) > hx || std::fabs(p.z) > hz || p.y < 0 || p.y > 10)
            n.Fail("a point over the floor [x, y, z] with x in [" + Text(-hx) + ", " + Text(hx) +
                   "], y in [0, 10], z in [" + Text(-hz) + ", " + Text(hz) + "]");
        auto check = [&](const std::vector<LevelLayout::Box>& boxes, size_t first) {
            for (size_t i = 0; i < boxes.size(); ++i) {
                const LevelLayout::Box& b = boxes[i];
                float a = b.rotationY * host::Mathf::Deg2Rad;
                float dx = p.x - b.center.x, dz = p.z - b.center.z;
                float lx = dx * std::cos(a) - dz * std::sin(a);
                float lz = dx * std::sin(a) + dz * std::cos(a);
                // A point on the floor counts as inside a box that stands on the floor.
                float bottom = b.center.y - b.size.y / 2, top = b.center.y + b.size.y / 2;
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

    std::vector<Vector3> Places(const Node& n, const std::string& what, size_t minCount = 0) {
        std::vector<Vector3> out;
        size_t count = Array(n, what, minCount);
        for (size_t i = 0; i < count; ++i)
            out.push_back(Place(n[i]));
        return out;
    }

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
        _out.cameras.resize(6);
        std::string owner[6];
        for (size_t i = 0; i < 6; ++i) {
            Node c = n[i];
            Object(c, "a camera object",
                   {"index", "position", "heading", "height", "pitch", "fieldOfView", "near", "far",
                    "viewHeight", "viewRadius", "viewAngle", "meshResolution", "edgeResolveIterations",
                    "edgeDstThreshold", "obstacleMask"});
            int index = Whole(c["index"], 0, 5);
            if (!owner[index].empty())
                c["index"].Fail("a camera index from 0 to 5 that no other camera has (" + owner[index] +
                                " has " + std::to_string(index) + ")");
            owner[index] = c.pointer;
            LevelLayout::Camera& cam = _out.cameras[index];
            cam.index = index;
            cam.position = Place(c["position"]);
            cam.heading = Heading(c["heading"]);
            cam.height = Number(c["height"], Above(0, 50));
            cam.pitch = Number(c["pitch"], Closed(-90, 90));
            cam.fieldOfView = Number(c["fieldOfView"], {0, 180, true, true});
            cam.nearClip = Number(c["near"], Above(0, 10));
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
            size_t layers = Array(mask, "an array of layer names");
            for (size_t k = 0; k < layers; ++k) {
                Node layer = mask[k];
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
        _out.startPositions = Places(n, "an array of at least 6 points", 6);
        for (size_t i = 0; i < _out.startPositions.size(); ++i) {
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
        Object(runner, "an object with moveSpeed and mass", {"moveSpeed", "mass"});
        _out.runner.moveSpeed = Number(runner["moveSpeed"], Above(0, 10000));
        _out.runner.mass = Number(runner["mass"], Above(0, 1000));

        Node level = root["levelManager"];
        Object(level, "an object with initialObjectCount", {"initialObjectCount"});
        _out.initialObjectCount = Whole(level["initialObjectCount"], 0, 1000);

        Node cameras = root["cameraManager"];
        Object(cameras, "an object with fixedSequence", {"fixedSequence"});
        _out.fixedSequence = Bool(cameras["fixedSequence"]);

        Node clock = root["shotClock"];
        Object(clock, "an object with photoCount", {"photoCount"});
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

    LevelLayout::Pad Pad(const Node& n) {
        Object(n, "an object with position and size", {"position", "size"});
        LevelLayout::Pad p;
        p.position = Place(n["position"]);
        p.size = Size2(n["size"], "an array of 2 sizes [x, z]", Above(0, 2 * Far));
        return p;
    }

    void ReadHazards(const Node& root) {
        Node obstacles = root["obstacles"];
        size_t count = Array(obstacles, "an array of obstacles");
        for (size_t i = 0; i < count; ++i) {
            Node o = obstacles[i];
            Object(o, "an obstacle object", {"shape", "position", "rotationY", "size", "radius"});
            LevelLayout::Obstacle ob;
            Node shape = o["shape"];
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
        count = Array(glasses, "an array of glass panes");
        for (size_t i = 0; i < count; ++i)
            _out.glasses.push_back(Box(glasses[i], Above(0, 50)));

        Node shards = root["glassShards"];
        Object(shards, "an object with columns, rows, mass, force, radius and upwardsModifier",
               {"columns", "rows", "mass", "force", "radius", "upwardsModifier"});
        LevelLayout::GlassShards& g = _out.glassShards;
        g.columns = Whole(shards["columns"], 1, 16);
        g.rows = Whole(shards["rows"], 1, 16);
        g.mass = Number(shards["mass"], Above(0, 1000));
        g.force = Number(shards["force"], Closed(0, 10000));
        g.radius = Number(shards["radius"], Above(0, 100));
        g.upwardsModifier = Number(shards["upwardsModifier"], Closed(-100, 100));

        Node laser = root["laser"];
        if (!laser.value) laser.Fail("an object with button and beam, or null");
        if (!laser.value->is_null()) {
            Object(laser, "an object with button and beam, or null", {"button", "beam"});
            LevelLayout::Laser l;
            l.button = Pad(laser["button"]);
            l.beam = Box(laser["beam"]);
            _out.laser = l;
        }

        Node water = root["water"];
        count = Array(water, "an array of water areas");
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
        count = Array(pads, "an array of punch pads");
        for (size_t i = 0; i < count; ++i) {
            Node p = pads[i];
            Object(p, "a punch pad object",
                   {"pad", "puncherPosition", "puncherHeading", "reach", "duration"});
            LevelLayout::PunchPad pp;
            pp.pad = Pad(p["pad"]);
            pp.puncherPosition = Place(p["puncherPosition"]);
            pp.puncherHeading = Heading(p["puncherHeading"]);
            pp.reach = Number(p["reach"], Above(0, 50));
            pp.duration = Number(p["duration"], Above(0, 10));
            _out.punchPads.push_back(pp);
        }

        _out.coins = Places(root["coins"], "an array of points");
        _out.hunterStartPositions = Places(root["hunterStartPositions"], "an array of points");
    }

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
        const size_t n = Array(colors, "an array of 1 to 16 colours", 1, 16);
        for (size_t i = 0; i < n; ++i)
            _out.bots.colors.push_back(Colour(colors[i]));

        Node hunter = root["hunter"];
        Object(hunter, "an object with agent and touchRadius", {"agent", "touchRadius"});
        _out.hunter.agent = Agent(hunter["agent"]);
        _out.hunter.touchRadius = Number(hunter["touchRadius"], Above(0, 10));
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

// Builds the document from the parser's events, keeping the pointer of the value being read, so
// that a syntax error and a repeated key can be placed like any other error.
class DomBuilder {
public:
    explicit DomBuilder(json& root) : _root(root) {}

    std::optional<Failure> failure;
    size_t errorPosition = 0;
    std::string errorDetail;

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(json::number_integer_t v) { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
    bool string(json::string_t& v) { return Put(std::move(v)); }
    bool binary(json::binary_t&) { return false; } // text JSON has none
    bool start_object(size_t) { return Open(json::object()); }
    bool start_array(size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(json::string_t& k) {
        Frame& f = _frames.back();
        f.key = std::move(k);
        f.hasKey = true;
        f.valueDone = false;
        if (f.container->contains(f.key)) {
            failure = Failure{Pointer(), "each key once in an object (this one is repeated)"};
            return false;
        }
        return true;
    }
    bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& e) {
        errorPosition = position;
        std::string_view what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        if (size_t p = what.find("] "); p != std::string_view::npos) what.remove_prefix(p + 2);
        if (what.starts_with("parse error"))
            if (size_t p = what.find(": "); p != std::string_view::npos) what.remove_prefix(p + 2);
        errorDetail = Printable(what);
        failure = Failure{Pointer(), ""};
        return false;
    }

private:
    struct Frame {
        json* container;
        std::string key;
        bool hasKey = false;
        bool valueDone = false; // of an object: the value of `key` has been read
        size_t next = 0;        // of an array: the index of the next element
    };
    json& _root;
    std::vector<Frame> _frames;

    json* Put(json v) {
        if (_frames.empty()) {
            _root = std::move(v);
            return &_root;
        }
        Frame& f = _frames.back();
        if (f.container->is_array()) {
            f.container->push_back(std::move(v));
            ++f.next;
            return &f.container->back();
        }
        f.valueDone = true;
        return &((*f.container)[f.key] = std::move(v));
    }
    bool Open(json v) {
        json* at = Put(std::move(v));
        _frames.push_back(Frame{at, {}, false, false, 0});
        return true;
    }
    bool Close() {
        _frames.pop_back();
        return true;
    }
    std::string Pointer() const {
        std::string p;
        for (const Frame& f : _frames) {
            bool innermost = &f == &_frames.back();
            if (f.container->is_array())
                p += "/" + std::to_string(f.next);
            else if (f.hasKey && !(innermost && f.valueDone))
                p += "/" + Token(f.key);
        }
        return p;
    }
};

std::string Message(std::string_view fileName, const Failure& f) {
    return std::string(fileName) + ": " + ShowPointer(f.pointer) + ": expected " + f.expected;
}

} // namespace

LevelLayoutResult ReadLevelLayout(std::string_view text, std::string_view fileName) {
    // A view's obstacle mask names the game's layers.
    GameLayers::Define();
    LevelLayoutResult result;
    json document;
    DomBuilder builder(document);
    if (!json::sax_parse(text, &builder, json::input_format_t::json, true, false)) {
        Failure f = builder.failure.value_or(Failure{"", "valid JSON"});
        if (f.expected.empty()) {
            // The parser counts the offending byte as read.
            size_t at = std::min(builder.errorPosition, text.size());
            size_t last = at > 0 ? at - 1 : 0;
            size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + last, '\n'));
            size_t lineStart = text.rfind('\n', last == 0 ? 0 : last - 1);
            size_t column = lineStart == std::string_view::npos || last == 0 ? last + 1 : last - lineStart;
            f.expected = "valid JSON (line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + builder.errorDetail + ")";
        }
        result.error = Message(fileName, f);
        return result;
    }
    try {
        result.layout = Reader().Read(Node{&document, ""});
    } catch (const Failure& f) {
        result.error = Message(fileName, f);
        result.layout = {};
    }
    return result;
}

LevelLayoutResult LoadLevelLayout(const std::filesystem::path& path) {
    const std::string name = path.string();
    LevelLayoutResult result;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        result.error = name + ": expected a file, not a folder";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = name + ": expected a readable file (" + std::strerror(errno) + ")";
        return result;
    }
    std::string text;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > MaxFileBytes) {
            result.error = name + ": expected a file of at most 4 MiB";
            return result;
        }
    }
    if (in.bad()) {
        result.error = name + ": expected a readable file (" + std::strerror(errno) + ")";
        return result;
    }
    return ReadLevelLayout(text, name);
}
