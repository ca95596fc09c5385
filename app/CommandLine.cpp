/*
 * Turns the program's arguments into an Options value or a one-line error, without printing or
 * exiting. One loop takes each argument, splits off an inline value after '=', refuses a repeated
 * option and stores the checked value; the first bad argument returns at once. Combinations are
 * judged only after the loop, so the order in which options are given doesn't matter. The number
 * parsers at the top accept a text only as a whole and write their result only on success. When an
 * error is set, the options may be partly filled and must not be used.
 */
#include "app/CommandLine.h"

#include "host/core/Frame.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {
// This bound is what lets the parsed 64-bit count be cast to long and int without loss. The error
// text for both options spells the number out, so the two have to change together.
constexpr uint64_t MaxLevels = 1000000; // for --levels and --start-level

// Accepts decimal digits from the first character to the last and leaves `out` untouched on
// failure, so callers may pass an uninitialised variable if they read it only after success.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
    // strtoull alone would take " 5", "+5" and "-5" (wrapped round).
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    // strtoull reports overflow only through errno and doesn't clear an older error, so a stale
    // value here would make a good number fail.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // 18446744073709551616 is one too large and sets errno; "12a" stops at the 'a', so `end` isn't
    // at the terminator. Both are refused.
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

// "WIDTHxHEIGHT", each from 64 to 8192 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: "540x960" gives "540" and "960". In "540x960x2" the second part is
    // "960x2", which ParseUnsigned refuses, as it does an empty part in "540x".
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!ParseUnsigned(text.substr(0, x), w) || !ParseUnsigned(text.substr(x + 1), h)) return false;
    // The range is checked while the values are still 64 bits wide; after the cast to int a huge
    // number could look like a valid size.
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    // Both results are written only once both numbers are good, so a refused size leaves the
    // caller's defaults in place.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Plain decimal only: strtod alone would take " 1", hexadecimal "0x10", "inf" and "nan".
bool ParsePositiveDouble(const std::string& text, double& out) {
    if (text.empty() || text.find_first_of("xX") != std::string::npos) return false;
    // The first character must be a digit or a point, which turns away signs, spaces and words but
    // lets ".5" through. An exponent such as "1e3" also passes.
    if (!std::isdigit(static_cast<unsigned char>(text[0])) && text[0] != '.') return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // A lone "." gets past the first checks, but strtod converts nothing and leaves `end` on the
    // point, so it fails here. "1e999" fails through errno, and "0" through the test for a
    // positive value.
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(v) || v <= 0) return false;
    out = v;
    return true;
}
} // namespace

std::string Usage() {
    // Some facts here are held elsewhere too: 540x960 repeats the defaults in Options, and the
    // limits repeat the checks in ParseCommandLine. A new option needs its line here as well as
    // its branch there.
    return "usage: shutter-run [--headless] [--seed N] [--data-dir DIR] [--frames N | --seconds S]\n"
           "                   [--fixed-dt S] [--trace FILE] [--size WxH] [--fullscreen]\n"
           "                   [--capture FILE] [--arena FILE] [--scene arena|lane] [--autoplay]\n"
           "                   [--levels N] [--start-level N] [--record FILE | --replay FILE]\n"
           "                   [--sandbox] [--help] [--version]\n"
           "\n"
           "  --headless       run without a window or audio device\n"
           "  --seed N         seed the game's random numbers (a whole number)\n"
           "  --data-dir DIR   keep the save, preferences and other files in DIR\n"
           "  --frames N       stop after N frames, as a quit would\n"
           "  --seconds S      stop after S seconds of frame time, as a quit would\n"
           "  --fixed-dt S     fixed frame time in seconds, up to 0.1 (headless default 1/60)\n"
           "  --trace FILE     write the run's events to FILE as JSON Lines\n"
           "  --size WxH       window size in pixels (default 540x960, phone portrait)\n"
           "  --fullscreen     start in full screen (F11 switches)\n"
           "  --capture FILE   write a PNG of the last frame to FILE when the run ends\n"
           "  --arena FILE     play the arena laid out in FILE instead of the game's own\n"
           "  --scene NAME     start in the arena (the default) or the lane\n"
           "  --autoplay       let the built-in player play, through the same touches as a person\n"
           "  --levels N       end the run at the start screen after N levels won or lost\n"
           "  --start-level N  set the saved level to N before the first start screen\n"
           "  --record FILE    write what the run depends on to FILE, to play it again\n"
           "  --replay FILE    play the run recorded in FILE again, frame for frame\n"
           "  --sandbox        open the renderer's test scene instead of the game\n"
           "  --help           show this text\n"
           "  --version        show the version\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Holds names without their values, so "--seed=1 --seed 2" counts as a repeat.
    std::vector<std::string> given; // the options seen so far
    // `i` also moves inside the loop: takeValue steps it over an argument it has used as a value,
    // so that argument isn't read as an option.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Only the first '=' splits, so "--trace=a=b" names the file "a=b". hasInlineValue is
            // kept apart from the text because "--trace=" does give a value, an empty one.
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        // Given twice, one of the two would be dropped without a word.
        const std::string name = arg == "-h" ? "--help" : arg;
        // "-h" is compared as "--help", so giving both is a repeat. Arguments without the leading
        // "--" are left to the branches below, which give them a better message than this one.
        if (name.rfind("--", 0) == 0 && std::find(given.begin(), given.end(), name) != given.end()) {
            r.error = "option '" + arg + "' is given twice";
            return r;
        }
        given.push_back(name);
        // On failure it has already set r.error, so a caller only has to return r. An inline value
        // wins and leaves the next argument alone.
        auto takeValue = [&](std::string& out) {
            if (hasInlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= args.size()) {
                r.error = "option '" + arg + "' needs a value";
                return false;
            }
            // "--data-dir --frames 5" forgot the folder; a value that starts so goes after '='.
            if (args[i + 1].rfind("--", 0) == 0) {
                r.error = "option '" + arg + "' needs a value, not the option '" + args[i + 1] + "' (write " +
                          arg + "=" + args[i + 1] + " for a value that starts with --)";
                return false;
            }
            // A value with a single dash is taken: "--seed -5" hands "-5" to ParseUnsigned, which
            // refuses it with the message for --seed.
            out = args[++i];
            return true;
        };
        // Refuses "--headless=no", which would otherwise switch on the very thing it seems to
        // switch off.
        auto noValue = [&]() {
            if (hasInlineValue) {
                r.error = "option '" + arg + "' takes no value";
                return false;
            }
            return true;
        };

        std::string v;
        if (arg == "--headless") {
            if (!noValue()) return r;
            o.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            if (!noValue()) return r;
            o.help = true;
        } else if (arg == "--version") {
            if (!noValue()) return r;
            o.version = true;
        } else if (arg == "--seed") {
            if (!takeValue(v)) return r;
            uint64_t seed;
            // `seed` has no value until this succeeds. Zero is a valid seed, which is why the
            // option is stored as an optional and not as a number with a special value.
            if (!ParseUnsigned(v, seed)) {
                r.error = "--seed: expected a whole number in [0, 18446744073709551615], not '" + v + "'";
                return r;
            }
            o.seed = seed;
        } else if (arg == "--data-dir") {
            if (!takeValue(v)) return r;
            // An empty dataDir in Options means the platform's default folder, so "--data-dir="
            // would quietly pick that instead of a folder the user named.
            if (v.empty()) {
                r.error = "--data-dir needs a folder";
                return r;
            }
            o.dataDir = v;
        } else if (arg == "--frames") {
            if (!takeValue(v)) return r;
            uint64_t n;
            // The order matters: `n` is set only if the parse succeeds, and the upper limit keeps
            // the cast below within even a 32-bit long.
            if (!ParseUnsigned(v, n) || n == 0 || n > 1000000000ULL) {
                r.error = "--frames: expected a whole number in [1, 1000000000], not '" + v + "'";
                return r;
            }
            o.frames = static_cast<long>(n);
        } else if (arg == "--seconds") {
            if (!takeValue(v)) return r;
            double s;
            if (!ParsePositiveDouble(v, s) || s > 1e7) {
                r.error = "--seconds: expected a number of seconds in (0, 10000000], not '" + v + "'";
                return r;
            }
            o.seconds = s;
        } else if (arg == "--fixed-dt") {
            if (!takeValue(v)) return r;
            double s;
            // Below a tenth of a millisecond the frame time would round to nothing as a float; above
            // the longest frame the host counts it would be cut short (host/core/Frame.h).
            if (!ParsePositiveDouble(v, s) || s < 1e-4 || s > host::Frame::MaxFrameSeconds + 1e-9) {
                r.error = "--fixed-dt: expected a number of seconds in [0.0001, 0.1], not '" + v + "'";
                return r;
            }
            o.fixedDt = s;
        } else if (arg == "--trace") {
            if (!takeValue(v)) return r;
            if (v.empty()) {
                r.error = "--trace needs a file";
                return r;
            }
            o.tracePath = v;
        } else if (arg == "--size") {
            if (!takeValue(v)) return r;
            if (!ParseSize(v, o.width, o.height)) {
                r.error = "--size: expected WIDTHxHEIGHT in pixels, each in [64, 8192], not '" + v + "'";
                return r;
            }
            // Width and height can't show whether the option was given, since "--size 540x960"
            // equals the defaults; the --replay check below needs to know.
            o.sizeGiven = true;
        } else if (arg == "--fullscreen") {
            if (!noValue()) return r;
            o.fullscreen = true;
        } else if (arg == "--capture") {
            if (!takeValue(v)) return r;
            if (v.empty()) {
                r.error = "--capture needs a file";
                return r;
            }
            o.capturePath = v;
        } else if (arg == "--arena") {
            if (!takeValue(v)) return r;
            if (v.empty()) {
                r.error = "--arena needs a file";
                return r;
            }
            o.arenaPath = v;
        } else if (arg == "--scene") {
            if (!takeValue(v)) return r;
            if (v != "arena" && v != "lane") {
                r.error = "--scene: expected arena or lane, not '" + v + "'";
                return r;
            }
            o.laneScene = v == "lane";
            // "--scene arena" leaves laneScene as it was by default, so this flag alone tells the
            // --replay check that a scene was named.
            o.sceneGiven = true;
        } else if (arg == "--autoplay") {
            if (!noValue()) return r;
            o.autoplay = true;
        } else if (arg == "--levels" || arg == "--start-level") {
            if (!takeValue(v)) return r;
            uint64_t n;
            if (!ParseUnsigned(v, n) || n == 0 || n > MaxLevels) {
                r.error = arg + ": expected a whole number in [1, 1000000], not '" + v + "'";
                return r;
            }
            if (arg == "--levels")
                o.levels = static_cast<long>(n);
            else
                o.startLevel = static_cast<int>(n);
        } else if (arg == "--record" || arg == "--replay") {
            if (!takeValue(v)) return r;
            // An empty path stands for "not given" in the checks after the loop, so an empty name
            // would make the option vanish without an error.
            if (v.empty()) {
                r.error = arg + " needs a file";
                return r;
            }
            (arg == "--record" ? o.recordPath : o.replayPath) = v;
        } else if (arg == "--sandbox") {
            if (!noValue()) return r;
            o.sandbox = true;
        } else if (arg.rfind("-", 0) == 0) {
            // Must come after the known options. The inline value is already cut off, so "--foo=3"
            // is reported as '--foo'.
            r.error = "unknown option '" + arg + "'";
            return r;
        } else {
            r.error = "unexpected argument '" + arg + "'";
            return r;
        }
    }
    // The checks form one chain, so only the first conflict is reported. An optional tests true
    // when it holds a value, whatever that value is. --help and --version don't skip these checks.
    if (o.frames && o.seconds) r.error = "--frames and --seconds can't be used together";
    // A headless run draws nothing, so there would be no picture to write.
    else if (o.headless && !o.capturePath.empty())
        r.error = "--capture needs a window; it can't be used with --headless";
    else if (o.sandbox && (o.autoplay || o.levels || o.startLevel || o.laneScene))
        r.error = std::string(o.autoplay    ? "--autoplay"
                              : o.levels    ? "--levels"
                              : o.laneScene ? "--scene"
                                            : "--start-level") +
                  " plays the game; it can't be used with --sandbox";
    else if (!o.recordPath.empty() && !o.replayPath.empty())
        r.error = "--record and --replay can't be used together";
    else if (o.sandbox && (!o.recordPath.empty() || !o.replayPath.empty()))
        r.error = std::string(o.recordPath.empty() ? "--replay" : "--record") +
                  " plays the game; it can't be used with --sandbox";
    else if (!o.replayPath.empty()) {
        // What the recorded run was started with comes from the file: given again, it could only
        // disagree with it.
        const char* taken = o.seed                 ? "--seed"
                            : !o.arenaPath.empty() ? "--arena"
                            : o.sceneGiven         ? "--scene"
                            : o.startLevel         ? "--start-level"
                            : o.fixedDt            ? "--fixed-dt"
                            : o.sizeGiven          ? "--size"
                            : o.fullscreen         ? "--fullscreen"
                                                   : nullptr;
        // "--seed 0" is caught as well, since presence is what counts. --frames isn't refused, so
        // a replay can be stopped early, and --headless, --data-dir, --trace and --capture also
        // pass.
        if (taken)
            r.error = std::string(taken) + " can't be used with --replay: the replay takes it from its file";
        // The recorded touches play; a virtual player or an end of its own would be another run.
        else if (o.autoplay || o.levels || o.seconds)
            r.error = std::string(o.autoplay ? "--autoplay"
                                  : o.levels ? "--levels"
                                             : "--seconds") +
                      " can't be used with --replay: the replay plays the recorded run as it went";
    }
    return r;
}

} // namespace app
