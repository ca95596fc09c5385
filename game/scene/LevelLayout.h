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

    // A runner's values and its shape. The character's origin is at its feet.
    struct Runner {
        float moveSpeed = 0;      // Player._currentMoveSpeed: multiplied by the frame's duration
        float mass = 0;           // kg: a runner leans on an obstacle (500 kg a cubic metre) to push it
        float height = 0;         // of the body's capsule; the view probe stands as tall
        float radius = 0;         // of the body's capsule, at most half its height
        float probeRadius = 0;    // of the view probe, a capsule round the body's axis
        float seaProbeRadius = 0; // of the water probe, a ball resting on the floor at the feet
        float labelHeight = 0;    // the name label's centre above the feet
        float labelScale = 0;     // metres per canvas unit of the name label
    };

    // Every coin of the arena: a disc on its edge spinning about y, over its place.
    struct Coin {
        float diameter = 0;
        float thickness = 0;
        float lift = 0;          // the disc's centre above its place
        float triggerRadius = 0; // of the ball the player's runner touches
        float spin = 0;          // degrees a second
        host::Color color;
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
        float touchHeight = 0; // the touch's centre above its feet: it reaches a runner's body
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

    // The shapes of the hazards' machines, in metres unless a share says of what: their look and
    // reach, the same for every hazard of a kind.
    struct HazardShapes {
        struct Glass {
            float shardFill = 0;      // share of a grid cell a shard fills: the rest are cracks
            float shardThickness = 0; // share of the pane's thickness
            // The streak of light that stands for a whole pane, on both faces: its width, its height
            // (a share of the pane's), how far left of the centre it runs (a share of the pane's
            // width), its tilt (degrees) and its gap off the face.
            float glintWidth = 0, glintHeight = 0, glintOffset = 0, glintTilt = 0, glintGap = 0;
        };
        struct Laser {
            float buttonTopShare = 0;  // of the button's area, the part that sinks
            float buttonTopHeight = 0; // above the floor while up
            float buttonRimHeight = 0;
            float pressureHeight = 0; // of the button's pressure area
            host::Vector3 postSize;   // the emitters at the beam's ends
        };
        struct Water {
            float lip = 0;         // the kill volume's top above the surface
            float depth = 0;       // of the kill volume below the surface
            float surfaceLift = 0; // the drawn surface over the floor, above its ripples' troughs
        };
        struct PunchPad {
            float padShare = 0; // of the pad's area, the part that sinks
            float padHeight = 0;
            float areaHeight = 0; // of the pad's pressure area, from the floor
            float fistHeight = 0; // the fist's centre over the floor: a runner's chest
            host::Vector3 fistSize;
            host::Vector3 baseSize;
            float fistRest = 0; // the fist's distance from its base at rest
            float springRadius = 0;
            int springTurns = 0;
        };
        Glass glass;
        Laser laser;
        Water water;
        PunchPad punchPad;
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
    Coin coin;
    HazardShapes hazardShapes;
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
