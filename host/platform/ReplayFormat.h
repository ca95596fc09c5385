#pragma once
// The replay file: everything a run depends on, so that the run can be played again exactly.
//   magic      8 bytes: 0x89 "SRRP" CR LF 0x1A (a text-mode copy or a foreign file shows at once)
//   version    u32
//   header     u32 size, that many bytes (ReplayHeader's fields in order), u32 CRC-32 of them
//   frames     one record a frame, in order: a tag, the frame's duration when it changed, the input
//              events fed before it when there were any
//   end        a tag, u64 the number of frames, u32 CRC-32 of every frame record
// Numbers are little-endian and floats are kept by their bits: a replayed value is the recorded one.
// A recording writes whole records only, so a run killed on the way leaves a file that stops at a
// frame boundary: it reads as a prefix of the run (ReplayReader::Complete() false) and plays as far
// as it goes.

#include "host/core/InputEvent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct ReplayHeader {
    struct Layout {
        std::string name;         // what the program reads it as ("arena", "lane")
        std::string path;         // as an absolute path; empty for the game's own
        uint64_t size = 0;        // the file's length
        uint64_t fingerprint = 0; // ReplayFormat::Fingerprint of its bytes
    };
    struct File {
        std::string name;  // inside the data folder, '/' between parts: "GD/QV.dat"
        std::string bytes; // its whole content when the run started
    };

    std::string programVersion; // of the recording program: another may play the same input differently
    uint64_t seed = 0;
    bool headless = false;
    bool autoplay = false; // told only: the virtual player's touches are in the frames like a person's
    bool fullscreen = false;
    double fixedDt = 0;                        // --fixed-dt; 0 for measured frame times
    int windowWidth = 540, windowHeight = 960; // the window asked for
    int screenWidth = 540, screenHeight = 960; // the screen as the first frame starts
    float screenDpi = 0;
    int64_t clockTicks = 0;      // UTC ticks at the start; the run's clock goes on from there in frame time
    int startLevel = 0;          // --start-level; 0 for none
    std::string scene;           // the scene the run started in ("arena", "lane")
    std::vector<Layout> layouts; // every layout file the run read, one a name
    std::vector<File> files;     // the data folder's files the run reads; one that was absent is not listed
};

struct ReplayFrame {
    float duration = 0;             // as the loop passed it to the frame, before the frame bounds it
    std::vector<InputEvent> events; // fed before the frame, in the order they came
};

class ReplayFormat {
public:
    static constexpr uint32_t Version = 1;
    static constexpr unsigned char Magic[8] = {0x89, 'S', 'R', 'R', 'P', '\r', '\n', 0x1A};

    // Bounds checked before anything is allocated for a value.
    static constexpr size_t MaxHeaderBytes = 64u << 20;
    static constexpr size_t MaxLayouts = 8;
    static constexpr size_t MaxLayoutNameBytes = 64;
    static constexpr size_t MaxFiles = 16;
    static constexpr size_t MaxFileBytes = 16u << 20;
    static constexpr size_t MaxNameBytes = 255;
    static constexpr size_t MaxStringBytes = 4096;
    static constexpr size_t MaxTextBytes = 4096;
    static constexpr uint32_t MaxEventsPerFrame = 65536;
    static constexpr double MaxFrameSeconds = 86400; // a frame's duration as measured, before bounding
    static constexpr float MaxCoordinate = 1e7f;     // pointer and touch positions, in pixels

    static constexpr uint8_t FrameTag = 0x01;    // or-ed with the two flags below
    static constexpr uint8_t NewDuration = 0x02; // an f32 duration follows; else the previous frame's
    static constexpr uint8_t HasEvents = 0x04;   // a count (LEB128) and the events follow
    static constexpr uint8_t EndTag = 0x45;

    static uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);
    // 64-bit FNV-1a: names a layout file's content (not a defence against a crafted one).
    static uint64_t Fingerprint(std::string_view bytes);
    // A relative path of plain parts (letters, digits, '.', '_', '-'; no "." or ".." part), so a
    // replay can only write inside the folder it is given.
    static bool IsPlainFileName(std::string_view name);
};

} // namespace host
