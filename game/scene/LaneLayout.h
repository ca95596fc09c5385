#pragma once
// The lane scene as the designers wrote it (assets/lane.json): a straight road of lanes running
// along +z from the character's start at z = 0, gaps cut across some of its lanes, pushable cubes,
// rows of coins, the camera behind the character and the world's curve. Units are metres and
// degrees; the road's top is y = 0 and lane 0 the leftmost. Read by the same JSON reading as the
// arena: a document is taken only whole, and any bad value is an error naming the file, the JSON
// pointer and what was expected.

#include "host/core/Math.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct LaneLayout {
    struct Road {
        int lanes = 0;
        float laneWidth = 0;
        float length = 0; // ahead of the start; the road then ends in a drop
        float behind = 0; // road behind the start, for the camera's first view
        float thickness = 0;
    };

    // The lane character's designer values (CharacterController, its box, its colour).
    struct Character {
        std::string name;
        int startLane = 0;
        host::Vector3 size; // the box collider: width, height, depth
        float forwardSpeed = 0;
        float leftRightSpeed = 0;
        float movementInertia = 0;
        float movementDelay = 0;
        float rotationSmooth = 0;
        float rotationAngleY = 0; // degrees of turn a unit of drag
        float rotationAngleZ = 0; // degrees of lean a unit of drag
        host::Color color;        // until a chosen character gives its own
    };

    // A hole across the listed lanes from z to z + length: the character falls through.
    struct Gap {
        float z = 0;
        float length = 0;
        std::vector<int> lanes; // never all of them: a gap is steered round
    };

    struct Cube {
        int lane = 0;
        float z = 0;
        float size = 0; // edge length
        float mass = 0;
    };

    // Coins one behind the other along a lane.
    struct CoinRow {
        int lane = 0;
        float z = 0;
        int count = 0;
        float spacing = 0;
    };

    struct Camera {
        host::Vector3 offset;   // from the character
        host::Vector3 rotation; // Euler degrees, world
        float fieldOfView = 0;
        float minHorizontalFieldOfView = 0;
        float nearClip = 0;
        float farClip = 0;
        float followSpeed = 0;
    };

    struct Colors {
        host::Color road, laneLine, edge, cube, coin;
    };

    std::string name;
    Road road;
    Character character;
    std::vector<Gap> gaps;
    std::vector<Cube> cubes;
    std::vector<CoinRow> coins;
    Camera camera;
    float sensitivityX = 0, sensitivityY = 0; // InputManager: pixels of drag in a frame for a full 1
    float curveStrength = 0;                  // WorldCurver.CurveStrength
    Colors colors;

    // The x of a lane's middle.
    float LaneX(int lane) const {
        return (static_cast<float>(lane) - static_cast<float>(road.lanes - 1) * 0.5f) * road.laneWidth;
    }
    float Width() const { return static_cast<float>(road.lanes) * road.laneWidth; }
    // Every coin's place, row by row.
    std::vector<host::Vector3> CoinPlaces(float height) const;
};

struct LaneLayoutResult {
    LaneLayout layout;
    std::string error; // "<file>: <JSON pointer>: expected <what>"; empty when the layout is good
    bool ok() const { return error.empty(); }
};

LaneLayoutResult ReadLaneLayout(std::string_view json, std::string_view fileName);
LaneLayoutResult LoadLaneLayout(const std::filesystem::path& path);
