/*
 * Turns the lane scene's JSON text into a LaneLayout, checking the numbers against ranges as they
 * are read. LoadLaneLayout fetches the text and passes it to ReadLaneLayout, which runs a Reader
 * over the parsed root. The road has to be read before the character, gaps, cubes and coins,
 * because their lane numbers and distances are checked against it. CoinPlaces works later, on a
 * finished layout, and expands the coin rows into single positions.
 */
#include "scene/LaneLayout.h"

#include "scene/LayoutJson.h"

namespace {
using namespace LayoutJson;

constexpr double Far = 5000; // the longest road
constexpr int MaxLanes = 7;
constexpr int MaxThings = 4000; // gaps, cubes or coins

// Good for one document: the Read methods fill _out piece by piece and Read moves it out at the
// end, so a second document needs a new Reader.
class Reader {
public:
    LaneLayout Read(const Node& root) {
        Object(root, "an object",
               {"version", "name", "road", "character", "gaps", "cubes", "coins", "camera", "input", "world",
                "colors"});
        // The range lets other whole numbers through, so that a document of another version fails
        // with the message below rather than with a range error.
        if (Whole(root["version"], 0, 1 << 30) != 1)
            root["version"].Fail("1 (the layout version this game reads)");
        _out.name = Name(root["name"]);
        // Must stay ahead of the sections below: Lane() and Along() take their upper bounds from
        // _out.road, which holds zeros until this has run.
        ReadRoad(root["road"]);
        ReadCharacter(root["character"]);
        ReadGaps(root["gaps"]);
        ReadCubes(root["cubes"]);
        ReadCoins(root["coins"]);
        ReadCamera(root["camera"]);
        Node input = root["input"];
        Object(input, "an object with sensitivityX and sensitivityY", {"sensitivityX", "sensitivityY"});
        _out.sensitivityX = Number(input["sensitivityX"], Above(0, 10000));
        _out.sensitivityY = Number(input["sensitivityY"], Above(0, 10000));
        Node world = root["world"];
        Object(world, "an object with curveStrength", {"curveStrength"});
        // Zero and negative strengths are accepted too, so the world may be flat or bend the other
        // way.
        _out.curveStrength = Number(world["curveStrength"], Closed(-0.1, 0.1));
        Node c = root["colors"];
        Object(c, "an object of colours", {"road", "laneLine", "edge", "cube", "coin"});
        _out.colors = {Colour(c["road"]), Colour(c["laneLine"]), Colour(c["edge"]), Colour(c["cube"]),
                       Colour(c["coin"])};
        return std::move(_out);
    }

private:
    LaneLayout _out;

    // Lanes count from 0, so a road of 3 lanes takes 0, 1 and 2.
    int Lane(const Node& n) { return Whole(n, 0, _out.road.lanes - 1); }
    // A place along the road ahead of the start, where things can lie.
    float Along(const Node& n) { return Number(n, Closed(0, _out.road.length)); }

    void ReadRoad(const Node& n) {
        Object(n, "a road object with lanes, laneWidth, length, behind and thickness",
               {"lanes", "laneWidth", "length", "behind", "thickness"});
        _out.road.lanes = Whole(n["lanes"], 1, MaxLanes);
        _out.road.laneWidth = Number(n["laneWidth"], Above(0, 20));
        _out.road.length = Number(n["length"], Above(10, Far));
        _out.road.behind = Number(n["behind"], Closed(0, 200));
        _out.road.thickness = Number(n["thickness"], Above(0, 10));
    }

    void ReadCharacter(const Node& n) {
        Object(n, "a character object",
               {"name", "startLane", "size", "forwardSpeed", "leftRightSpeed", "movementInertia",
                "movementDelay", "rotationSmooth", "rotationAngleY", "rotationAngleZ", "color"});
        LaneLayout::Character& c = _out.character;
        c.name = Name(n["name"]);
        c.startLane = Lane(n["startLane"]);
        c.size = Vec3(n["size"], Above(0, 10), "an array of 3 sizes [x, y, z]");
        c.forwardSpeed = Number(n["forwardSpeed"], Above(0, 100));
        c.leftRightSpeed = Number(n["leftRightSpeed"], Closed(0, 100));
        c.movementInertia = Number(n["movementInertia"], Closed(0, 10));
        c.movementDelay = Number(n["movementDelay"], Closed(0, 10));
        c.rotationSmooth = Number(n["rotationSmooth"], Closed(0, 100));
        c.rotationAngleY = Heading(n["rotationAngleY"]);
        c.rotationAngleZ = Heading(n["rotationAngleZ"]);
        c.color = Colour(n["color"]);
    }

    void ReadGaps(const Node& n) {
        const size_t count = Array(n, "an array of gaps", 0, MaxThings);
        for (size_t i = 0; i < count; ++i) {
            Node g = n[i];
            Object(g, "a gap object with z, length and lanes", {"z", "length", "lanes"});
            LaneLayout::Gap gap;
            // A gap starts at least 2 metres ahead of the character's start at z = 0.
            gap.z = Number(g["z"], Closed(2, _out.road.length));
            gap.length = Number(g["length"], Above(0, 50));
            // A start on the road is not enough. On a road of 100, a gap at z 98 may be 2 long,
            // ending exactly at 100, but a length of 5 would end at 103 and is refused.
            if (gap.z + gap.length > _out.road.length)
                g["length"].Fail("a length that ends the gap on the road (by z " + Text(_out.road.length) +
                                 ")");
            Node lanes = g["lanes"];
            // The upper bound of lanes - 1 is what keeps a lane free beside each gap. On a road of
            // one lane the range becomes 1 to 0, which no list can meet, so such a road can have
            // no gaps.
            const size_t k = Array(lanes,
                                   "an array of 1 to " + std::to_string(_out.road.lanes - 1) +
                                       " lane numbers (a gap leaves a lane to run on)",
                                   1, static_cast<size_t>(_out.road.lanes - 1));
            for (size_t j = 0; j < k; ++j) {
                const int lane = Lane(lanes[j]);
                // Duplicates are refused, so the size of gap.lanes is also the number of lanes
                // cut.
                for (int other : gap.lanes)
                    if (other == lane) lanes[j].Fail("a lane number not listed before in this gap");
                gap.lanes.push_back(lane);
            }
            _out.gaps.push_back(std::move(gap));
        }
    }

    void ReadCubes(const Node& n) {
        const size_t count = Array(n, "an array of cubes", 0, MaxThings);
        for (size_t i = 0; i < count; ++i) {
            Node c = n[i];
            Object(c, "a cube object with lane, z, size and mass", {"lane", "z", "size", "mass"});
            LaneLayout::Cube cube;
            cube.lane = Lane(c["lane"]);
            cube.z = Along(c["z"]);
            // Bounded by the lane's width, so that a cube does not spread over the neighbouring
            // lanes.
            cube.size = Number(c["size"], Above(0, _out.road.laneWidth));
            cube.mass = Number(c["mass"], Above(0, 1000));
            _out.cubes.push_back(cube);
        }
    }

    void ReadCoins(const Node& n) {
        const size_t count = Array(n, "an array of coin rows", 0, MaxThings);
        // Counts coins over all the rows. The array limit above bounds only the number of rows,
        // and with up to 100 coins in a row, 4000 rows could otherwise ask for 400000 coins.
        int total = 0;
        for (size_t i = 0; i < count; ++i) {
            Node c = n[i];
            Object(c, "a coin row object with lane, z, count and spacing", {"lane", "z", "count", "spacing"});
            LaneLayout::CoinRow row;
            row.lane = Lane(c["lane"]);
            row.z = Along(c["z"]);
            row.count = Whole(c["count"], 1, 100);
            row.spacing = Number(c["spacing"], Above(0, 50));
            // The first coin lies at z itself, so a row has count - 1 spacings: 5 coins from z 10
            // with spacing 2 end at 18, not 20.
            if (row.z + static_cast<float>(row.count - 1) * row.spacing > _out.road.length)
                c["count"].Fail("a count whose last coin lies on the road (by z " + Text(_out.road.length) +
                                ")");
            total += row.count;
            if (total > MaxThings) c["count"].Fail("at most " + std::to_string(MaxThings) + " coins in all");
            _out.coins.push_back(row);
        }
    }

    void ReadCamera(const Node& n) {
        Object(
            n, "a camera object",
            {"offset", "rotation", "fieldOfView", "minHorizontalFieldOfView", "near", "far", "followSpeed"});
        LaneLayout::Camera& m = _out.camera;
        m.offset = Vec3(n["offset"], Closed(-100, 100));
        m.rotation = Angles(n["rotation"]);
        m.fieldOfView = Number(n["fieldOfView"], {0, 180, true, true});
        m.minHorizontalFieldOfView = Number(n["minHorizontalFieldOfView"], {0, 180, true, true});
        m.nearClip = Number(n["near"], Above(0, 10));
        // The near plane just read is the lower bound here, so near has to be read before far. The
        // upper bound comes to 50000, ten times the longest road.
        m.farClip = Number(n["far"], Above(m.nearClip, 10 * Far));
        m.followSpeed = Number(n["followSpeed"], Above(0, 100));
    }
};

} // namespace

// Rows come out in the layout's order, and each row from its nearest coin to its farthest. With 3
// lanes of width 2, a row in lane 0 with z 10, count 3 and spacing 4 gives x = -2 and z = 10, 14
// and 18. The caller's height becomes y unchanged.
std::vector<host::Vector3> LaneLayout::CoinPlaces(float height) const {
    std::vector<host::Vector3> out;
    for (const CoinRow& row : coins)
        for (int i = 0; i < row.count; ++i)
            out.push_back({LaneX(row.lane), height, row.z + static_cast<float>(i) * row.spacing});
    return out;
}

// Makes a fresh Reader for the document. A failure is reported through result.error, so callers
// check ok() before using the layout.
LaneLayoutResult ReadLaneLayout(std::string_view text, std::string_view fileName) {
    LaneLayoutResult result;
    ReadDocument(
        text, fileName, [](const Node& root) { return Reader().Read(root); }, result.layout, result.error);
    return result;
}

// When the text cannot be loaded, the result carries LoadText's error and a layout still at its
// defaults. Otherwise the path serves as the file name in the reader's errors.
LaneLayoutResult LoadLaneLayout(const std::filesystem::path& path) {
    LaneLayoutResult result;
    std::string text;
    if (!LoadText(path, text, result.error)) return result;
    return ReadLaneLayout(text, path.string());
}
