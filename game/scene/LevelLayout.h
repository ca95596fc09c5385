#pragma once
// The arena as the designers wrote it: every value the level builder places or hands to a
// component, read from a JSON document (assets/arena.json). Units are metres and degrees, Y up,
// left-handed; the floor's top is y = 0 and its centre the origin. Headings are yaws from +z
// towards +x. The reader accepts a document only whole: any bad value is an error naming the
// file, the JSON pointer of the value and what was expected there.

#include "host/core/Math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LevelLayout {
    // A box standing in the level: walls and partitions, glass panes, laser beams.
    struct Box {
        std::string name;
        host::Vector3 center;
        host::Vector3 size;
        float rotationY = 0; // degrees about the box's centre
    };

    struct Floor {
        float width = 0; // along x
        float depth = 0; // along z
        float thickness = 0;
    };

    // One level camera and its rig. The rig stands at `position` facing `heading`; the camera sits
    // `height` above it, pitched down, and the view (FieldOfView) lies flat `viewHeight` above it,
    // opening around the same heading.
    struct Camera {
        int index = 0; // 0 to 5: the identity the camera manager's rules use
        host::Vector3 position;
        float heading = 0;
        float height = 0;
        float pitch = 0;       // degrees below the horizon
        float fieldOfView = 0; // vertical lens angle, degrees; the photo is 960 x 540
        float nearClip = 0;
        float farClip = 0;
        float viewHeight = 0;
        float viewRadius = 0;
        float viewAngle = 0;      // full opening, degrees
        float meshResolution = 0; // rays per degree
        int edgeResolveIterations = 0;
        float edgeDstThreshold = 0;
        std::vector<std::string> obstacleMask; // layer names that block the view
    };

    // The in-level screen that shows the live camera. Its picture faces the screen's -z: with no
    // rotation it is read from the south, looking north.
    struct Screen {
        host::Vector3 position;
        host::Vector3 rotation; // Euler degrees
        host::Vector2 size;     // width, height
    };

    // The player's view camera; it follows the player's runner at `offset` and keeps `rotation`.
    struct MainCamera {
        host::Vector3 offset;
        host::Vector3 rotation; // Euler degrees, world
        float fieldOfView = 0;  // vertical, degrees
        // On a narrow (portrait) screen the vertical angle grows until the horizontal one is this.
        float minHorizontalFieldOfView = 0;
        float nearClip = 0;
        float farClip = 0;
        float followSpeed = 0; // Follower.FollowPositionSpeed, per second
        // The framing that keeps the in-level screen and the runner in the picture: metres of floor
        // round the runner that stay in it, the share of the picture's half size kept clear at its
        // edges, and how far the camera may back away from `offset` to fit everything in.
        float floorAround = 0;
        float margin = 0;
        float maxPullBack = 0;
    };

    struct Runner {
        float moveSpeed = 0; // Player._currentMoveSpeed: multiplied by the frame's duration
        float mass = 0;      // kg: a runner leans on an obstacle (500 kg a cubic metre) to push it
    };

    // A NavMeshAgent's designer values.
    struct Agent {
        float speed = 0;        // units a second
        float acceleration = 0; // units a second squared
        float angularSpeed = 0; // degrees a second
        float radius = 0;
        float stoppingDistance = 0;
        int avoidance = 0; // 0 (none) to 4 (high); a bot's is drawn again at every destination
    };

    // The computer runners: Players[1..count], copies of the runner with an agent, placed at the
    // start positions after the player's.
    struct Bots {
        int count = 0; // at most 5: the start screen names and flags five
        Agent agent;
        std::vector<host::Color> colors; // body colours, bot i takes colors[i % size]
    };

    // The monster: its agent (the speed is the one it has until its first reset) and the reach of
    // its touch.
    struct Hunter {
        Agent agent;
        float touchRadius = 0;
    };

    // InputManager: screen pixels of finger travel in one frame that give a full 1.
    struct Input {
        float sensitivityX = 0;
        float sensitivityY = 0;
    };

    struct Obstacle {
        enum class Shape { Box, Ball };
        Shape shape = Shape::Box;
        host::Vector3 position;
        host::Vector3 size; // a box's
        float radius = 0;   // a ball's
        float rotationY = 0;
    };

    // A flat area on the floor: a laser button, a punch pad, a body of water.
    struct Pad {
        host::Vector3 position; // centre of its top
        host::Vector2 size;     // along x, along z
    };

    // How every glass pane breaks: a grid of shard bodies filling the pane, blown apart from where
    // the runner came through.
    struct GlassShards {
        int columns = 0, rows = 0;
        float mass = 0;            // of one shard, kg
        float force = 0;           // Glass._force: the explosion on each shard
        float radius = 0;          // Glass._radius
        float upwardsModifier = 0; // Glass._upwardsModifier
    };

    // A body of water: the pad's area, its surface at the pad's height. Bots' paths keep out of it
    // unless it has a way in; then the nav mesh runs across it and a bot may walk in and drown.
    struct Water {
        Pad area;
        bool wayIn = false;
    };

    struct Laser {
        Pad button;
        Box beam;
    };

    struct PunchPad {
        Pad pad;
        host::Vector3 puncherPosition;
        float puncherHeading = 0;
        float reach = 0;    // Puncher._maxLeftPoint
        float duration = 0; // Puncher._speed: seconds out, and again back
    };

    struct Colors {
        host::Color floor, wall, partition, cameraBody, screenFrame, view;
    };

    std::string name;
    Floor floor;
    std::vector<Box> walls;      // tall, layer "Wall"
    std::vector<Box> partitions; // low, layer "Wall": they block views and paths, not the eye
    std::vector<Camera> cameras; // six, cameras[i].index == i
    Screen screen;
    std::vector<host::Vector3> startPositions; // at least six
    MainCamera mainCamera;
    Runner runner;
    int initialObjectCount = 0;  // LevelManager.InitialObjectCount
    bool fixedSequence = false;  // CameraManager._cpi
    int photoCount = 0;          // ShotClock._photoCount
    float pointerBorderSize = 0; // QuestPointer.borderSize, pixels at the 1080 x 1920 reference
    Input input;
    std::vector<Obstacle> obstacles;
    std::vector<Box> glasses; // the panes; size.z is their thickness
    GlassShards glassShards;
    std::optional<Laser> laser; // the beam is its kill volume, on layer "Laser"
    std::vector<Water> water;
    std::vector<PunchPad> punchPads;
    std::vector<host::Vector3> coins;
    std::vector<host::Vector3> hunterStartPositions;
    Bots bots;
    Hunter hunter;
    Colors colors;
};

struct LevelLayoutResult {
    LevelLayout layout;
    std::string error; // "<file>: <JSON pointer>: expected <what>"; empty when the layout is good
    bool ok() const { return error.empty(); }
};

// `fileName` is only used in the error text.
LevelLayoutResult ReadLevelLayout(std::string_view json, std::string_view fileName);
// Names the file by the path as given.
LevelLayoutResult LoadLevelLayout(const std::filesystem::path& path);
