// Plays one level of the windowed game from outside, as a person would: it reads the run's trace as
// it grows (the screens, the live camera, where the runner stands) and acts only through xdotool on
// the window: a tap to start, joystick drags along a path into the live camera's view, a tap on the
// album's close; it stops on the won or the lost screen. The path is planned over the arena file's
// walls, partitions and water, as a player who knows the arena walks it.
//   window_player TRACE ARENA WINDOW W H OUT_DIR
// It writes screenshots of the window as the display shows it: OUT_DIR/live.png at the first live
// camera, flash.png at the first shot, pointer-N.png as the N-th camera comes on after an album;
// and OUT_DIR/regions.txt: where the in-level screen's picture and the pointer are expected in
// them, in pixels from the bottom left. Exit 0 on the won or
// the lost screen, 1 on a stall.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <queue>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
constexpr float Pi = 3.14159265f;
constexpr float Deg = Pi / 180;

double Now() {
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}
void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
void Say(const std::string& what) {
    std::printf("[%6.2f] %s\n", Now(), what.c_str());
    std::fflush(stdout);
}

struct V2 {
    float x = 0, z = 0;
};
V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.z - b.z};
}
float Length(V2 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// A box of the arena seen from above: centre, half sizes along its own axes, turned about y.
struct Box {
    V2 centre;
    float hx = 0, hz = 0, turn = 0; // turn in degrees, as rotationY
    bool Holds(V2 p, float pad) const {
        const float dx = p.x - centre.x, dz = p.z - centre.z, c = std::cos(turn * Deg),
                    s = std::sin(turn * Deg);
        const float lx = dx * c - dz * s, lz = dx * s + dz * c;
        return std::fabs(lx) <= hx + pad && std::fabs(lz) <= hz + pad;
    }
};

struct LiveCamera {
    V2 at;
    float height = 0, heading = 0, radius = 0, angle = 0;
};

struct Arena {
    float width = 0, depth = 0;
    std::vector<Box> solid;   // walls and partitions: they stop runners and views
    std::vector<Box> avoid;   // water, the laser's button and beam, loose boxes: a runner keeps off them
    std::vector<Box> cutters; // the loose boxes again: any of them may stand in a view and cut it
    std::vector<LiveCamera> cameras;
    float eyeOffset[3] = {}, eyePitch = 0, fieldOfView = 60, minHorizontalFieldOfView = 0;
    float screenCentre[3] = {}, screenTilt = 0, screenSize[2] = {};
    float pointerBorder = 75;
};

V2 Flat(const json& v) {
    return {v.at(0).get<float>(), v.at(2).get<float>()};
}
Box BoxOf(const json& b) {
    const json& size = b.at("size");
    return {Flat(b.at("center")), size.at(0).get<float>() / 2, size.at(2).get<float>() / 2,
            b.value("rotationY", 0.0f)};
}
// A patch on the floor: a position and a size across x and z.
Box PatchOf(const json& p) {
    const json& size = p.at("size");
    return {Flat(p.at("position")), size.at(0).get<float>() / 2, size.at(1).get<float>() / 2, 0};
}

Arena ReadArena(const std::string& path) {
    std::ifstream in(path);
    const json j = json::parse(in);
    Arena a;
    a.width = j.at("floor").at("width").get<float>();
    a.depth = j.at("floor").at("depth").get<float>();
    for (const char* key : {"walls", "partitions"})
        for (const json& b : j.at(key))
            a.solid.push_back(BoxOf(b));
    for (const json& w : j.value("water", json::array()))
        a.avoid.push_back(PatchOf(w));
    // Boxes and balls a level may leave about, each as the square round it.
    for (const json& o : j.value("obstacles", json::array())) {
        const float half =
            o.contains("radius")
                ? o.at("radius").get<float>()
                : std::max(o.at("size").at(0).get<float>(), o.at("size").at(2).get<float>()) / 2;
        a.avoid.push_back({Flat(o.at("position")), half, half, 0});
        a.cutters.push_back({Flat(o.at("position")), half, half, 0});
    }
    if (j.contains("laser")) {
        a.avoid.push_back(PatchOf(j.at("laser").at("button")));
        a.avoid.push_back(BoxOf(j.at("laser").at("beam")));
    }
    for (const json& c : j.at("cameras"))
        a.cameras.push_back({Flat(c.at("position")), c.at("height").get<float>(),
                             c.at("heading").get<float>(), c.at("viewRadius").get<float>(),
                             c.at("viewAngle").get<float>()});
    const json& m = j.at("mainCamera");
    for (int i = 0; i < 3; ++i)
        a.eyeOffset[i] = m.at("offset").at(i).get<float>();
    a.eyePitch = m.at("rotation").at(0).get<float>();
    a.fieldOfView = m.at("fieldOfView").get<float>();
    a.minHorizontalFieldOfView = m.value("minHorizontalFieldOfView", 0.0f);
    if (j.contains("questPointer")) a.pointerBorder = j.at("questPointer").at("borderSize").get<float>();
    const json& s = j.at("screen");
    for (int i = 0; i < 3; ++i)
        a.screenCentre[i] = s.at("position").at(i).get<float>();
    a.screenTilt = s.at("rotation").at(0).get<float>();
    a.screenSize[0] = s.at("size").at(0).get<float>();
    a.screenSize[1] = s.at("size").at(1).get<float>();
    return a;
}

// The floor in half-unit cells: which a runner can stand on, and the walks between them.
class Grid {
public:
    static constexpr float Cell = 0.5f;
    explicit Grid(const Arena& a)
        : _a(a), _nx(static_cast<int>(a.width / Cell)), _nz(static_cast<int>(a.depth / Cell)) {
        _open.resize(static_cast<size_t>(_nx * _nz));
        for (int z = 0; z < _nz; ++z)
            for (int x = 0; x < _nx; ++x)
                _open[Index(x, z)] = Free(Centre(x, z));
    }
    // Clear of walls and partitions by a runner's width and then some, and off the hazards.
    bool Free(V2 p) const {
        for (const Box& b : _a.solid)
            if (b.Holds(p, 0.7f)) return false;
        for (const Box& b : _a.avoid)
            if (b.Holds(p, 0.8f)) return false;
        return std::fabs(p.x) < _a.width / 2 - 0.6f && std::fabs(p.z) < _a.depth / 2 - 0.6f;
    }
    // What the camera sees, well inside the rim: near its middle line, neither at its foot nor far.
    bool WellInView(const LiveCamera& c, V2 p) const {
        const V2 d = p - c.at;
        const float dist = Length(d);
        if (dist < std::max(3.0f, 0.3f * c.radius) || dist > 0.6f * c.radius) return false;
        float off = std::atan2(d.x, d.z) / Deg - c.heading;
        while (off > 180)
            off -= 360;
        while (off < -180)
            off += 360;
        if (std::fabs(off) > c.angle / 2 - 12) return false;
        for (float t = 0.5f; t < dist; t += 0.2f) {
            const V2 q{c.at.x + d.x * t / dist, c.at.z + d.z * t / dist};
            for (const Box& b : _a.solid)
                if (b.Holds(q, 0.1f)) return false;
            // Which boxes a level keeps is drawn at random: no spot behind any of them.
            for (const Box& b : _a.cutters)
                if (b.Holds(q, 0.3f)) return false;
        }
        return true;
    }
    bool LineFree(V2 from, V2 to) const {
        const float dist = Length(to - from);
        for (float t = 0.4f; t < dist; t += 0.2f)
            if (!Free({from.x + (to.x - from.x) * t / dist, from.z + (to.z - from.z) * t / dist}))
                return false;
        return true;
    }
    // Walking distances from `from` to every cell.
    std::vector<float> Distances(V2 from, std::vector<int>* previous) const {
        std::vector<float> dist(_open.size(), std::numeric_limits<float>::infinity());
        if (previous) previous->assign(_open.size(), -1);
        const int start = Nearest(from);
        if (start < 0) return dist;
        using Item = std::pair<float, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> todo;
        dist[static_cast<size_t>(start)] = 0;
        todo.push({0, start});
        while (!todo.empty()) {
            auto [d, i] = todo.top();
            todo.pop();
            if (d > dist[static_cast<size_t>(i)]) continue;
            const int x = i % _nx, z = i / _nx;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, nz = z + dz;
                    if ((!dx && !dz) || nx < 0 || nz < 0 || nx >= _nx || nz >= _nz) continue;
                    const size_t n = Index(nx, nz);
                    // No corner cutting past a blocked cell.
                    if (!_open[n] || !_open[Index(nx, z)] || !_open[Index(x, nz)]) continue;
                    const float nd = d + ((dx && dz) ? 1.414f : 1.0f) * Cell;
                    if (nd < dist[n]) {
                        dist[n] = nd;
                        if (previous) (*previous)[n] = i;
                        todo.push({nd, static_cast<int>(n)});
                    }
                }
        }
        return dist;
    }
    // The open cell nearest to a point (the runner may stand in a cell kept clear of a wall).
    int Nearest(V2 p) const {
        int best = -1;
        float bestD = 1e9f;
        for (int z = 0; z < _nz; ++z)
            for (int x = 0; x < _nx; ++x)
                if (_open[Index(x, z)]) {
                    const float d = Length(Centre(x, z) - p);
                    if (d < bestD) bestD = d, best = static_cast<int>(Index(x, z));
                }
        return best;
    }
    V2 Centre(int i) const { return Centre(i % _nx, i / _nx); }
    V2 Centre(int x, int z) const {
        return {-_a.width / 2 + (x + 0.5f) * Cell, -_a.depth / 2 + (z + 0.5f) * Cell};
    }
    size_t Size() const { return _open.size(); }
    bool Open(size_t i) const { return _open[i]; }

private:
    size_t Index(int x, int z) const { return static_cast<size_t>(z * _nx + x); }
    const Arena& _a;
    int _nx, _nz;
    std::vector<char> _open;
};

// The spot to stand on for a camera: the nearest walk to a cell well inside its view.
std::optional<V2> SpotFor(const Grid& grid, const LiveCamera& camera, V2 from) {
    const std::vector<float> dist = grid.Distances(from, nullptr);
    std::optional<V2> best;
    float bestD = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < grid.Size(); ++i)
        if (grid.Open(i) && dist[i] < bestD && grid.WellInView(camera, grid.Centre(static_cast<int>(i)))) {
            bestD = dist[i];
            best = grid.Centre(static_cast<int>(i));
        }
    return best;
}

// Where to head now: the farthest point of the path to the spot that can be run to straight.
V2 HeadFor(const Grid& grid, V2 from, V2 spot) {
    std::vector<int> previous;
    const std::vector<float> dist = grid.Distances(from, &previous);
    int at = grid.Nearest(spot);
    if (at < 0 || !std::isfinite(dist[static_cast<size_t>(at)])) return spot;
    std::vector<V2> path{spot};
    for (int i = previous[static_cast<size_t>(at)]; i >= 0; i = previous[static_cast<size_t>(i)])
        path.push_back(grid.Centre(i));
    std::reverse(path.begin(), path.end()); // from the runner to the spot
    V2 aim = path.size() > 1 ? path[1] : spot;
    for (const V2& p : path)
        if (Length(p - from) < 10 && grid.LineFree(from, p)) aim = p;
    return aim;
}

// The game's main camera: it keeps the layout's offset from the runner and looks down at its pitch;
// on a portrait window the vertical angle widens to keep the horizontal one (as the game frames it).
struct Eye {
    float pos[3], pitch, tanHalf, w, h;
    Eye(const Arena& a, V2 runner, float width, float height) : w(width), h(height) {
        pos[0] = runner.x + a.eyeOffset[0];
        pos[1] = a.eyeOffset[1];
        pos[2] = runner.z + a.eyeOffset[2];
        pitch = a.eyePitch * Deg;
        const float aspect = w / h;
        float v = a.fieldOfView * Deg;
        v = std::max(v, 2 * std::atan(std::tan(a.minHorizontalFieldOfView * Deg / 2) / aspect));
        tanHalf = std::tan(v / 2);
    }
    // Pixels from the bottom left, and the depth in front of the camera.
    void Project(const float p[3], float& x, float& y, float& depth) const {
        const float d[3] = {p[0] - pos[0], p[1] - pos[1], p[2] - pos[2]};
        const float fy = -std::sin(pitch), fz = std::cos(pitch); // forward
        const float uy = std::cos(pitch), uz = std::sin(pitch);  // up
        depth = d[1] * fy + d[2] * fz;
        const float up = d[1] * uy + d[2] * uz, right = d[0];
        const float k = (h / 2) / (tanHalf * depth);
        x = w / 2 + right * k;
        y = h / 2 + up * k;
    }
};

// The run's trace, read as it grows.
class Trace {
public:
    explicit Trace(std::string path) : _path(std::move(path)) {}
    // New whole lines since the last call.
    std::vector<json> Read() {
        std::vector<json> out;
        std::ifstream in(_path, std::ios::binary);
        if (!in) return out;
        in.seekg(static_cast<std::streamoff>(_offset));
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t start = 0;
        for (size_t nl; (nl = chunk.find('\n', start)) != std::string::npos; start = nl + 1) {
            try {
                out.push_back(json::parse(chunk.substr(start, nl - start)));
            } catch (const json::exception&) {
                Say("a trace line that is not JSON: " + chunk.substr(start, nl - start));
            }
        }
        _offset += start;
        return out;
    }

private:
    std::string _path;
    size_t _offset = 0;
};

class Player {
public:
    Player(Arena arena, std::string trace, std::string window, float w, float h, std::string out)
        : _arena(std::move(arena)), _grid(_arena), _trace(std::move(trace)), _window(std::move(window)),
          _w(w), _h(h), _out(std::move(out)) {
        _scale = std::sqrt(w / 1080 * h / 1920); // the interface's canvas, matched half to width and height
    }
    ~Player() {
        if (_display) XCloseDisplay(_display);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    int Play() {
        if (!WaitFor([&] { return !_state.empty(); }, 20)) return Stall("no start screen in the trace");
        Xdo({"windowfocus", "--sync", _window});
        // A tap starts the countdown; tapped again if the screen did not take it.
        for (int tries = 0; _state == "Loadout" && !_countdown; ++tries) {
            if (tries == 3) return Stall("the start screen does not take the tap");
            Tap(_w / 2, _h / 2);
            WaitFor([&] { return _countdown || _state != "Loadout"; }, 2);
        }
        Say("tapped to start");
        if (!WaitFor([&] { return _state == "GameInProgress" && _camera >= 0 && _placed; }, 10))
            return Stall("the level did not start with a live camera and the runner's place");
        Sleep(0.4); // the screen shows the new camera's picture from its next frames
        Update();
        if (!Screenshot("live")) return Stall("no screenshot of the live picture");
        WriteRegions("live", true);

        double lastSeen = Now();
        while (_state == "GameInProgress") {
            Update();
            if (_state != "GameInProgress") break;
            if (_shotPending) {
                _shotPending = false;
                if (!_flashTaken) {
                    _flashTaken = true;
                    if (!FlashScreenshot("flash")) return Stall("no screenshot of the flash");
                }
                Lift();
                if (!_inView) {
                    Say("out of the picture: the level is lost");
                    break;
                }
                const std::optional<Picture> closed = CloseAlbum();
                if (!closed) return Stall("the album does not close");
                // The pointer has turned to the next camera; the runner still stands where the
                // photo was taken, so the view is where the runner's place puts it.
                if (_state == "GameInProgress") {
                    Update();
                    const std::string name = "pointer-" + std::to_string(_photos + 1);
                    if (!Save(*closed, name)) return Stall("no screenshot of the pointer");
                    WriteRegions(name, false);
                }
                lastSeen = Now();
                continue;
            }
            if (_moved) lastSeen = Now(), _moved = false;
            // Standing in the view, it watches for the shot closely: the flash is over in moments.
            if (!Steer()) {
                WaitFor([&] { return _shotPending || _moved || _state != "GameInProgress"; }, 0.1);
                continue;
            }
            // A finger down that moves nothing: the touch was missed, or the runner is held up.
            if (_down && Now() - lastSeen > 2.0) {
                Say("no movement: pressing again");
                Lift();
                // Held up close to the spot (a box in the way): near enough to stand.
                if (_spot && Length(*_spot - _at) < 2.5f) _spot = _at;
                lastSeen = Now();
            }
            if (Now() - _started > 150) return Stall("the level takes too long");
            Sleep(0.015);
        }
        if (!WaitFor([&] { return _state == "Win" || _state == "GameOver"; }, 10))
            return Stall("neither the won nor the lost screen came");
        Say("the " + std::string(_state == "Win" ? "won" : "lost") + " screen");
        return 0;
    }

private:
    void Update() {
        for (const json& e : _trace.Read()) {
            const std::string event = e.value("event", "");
            if (event == "state") {
                _state = e.value("to", "");
                Say("screen " + _state);
            } else if (event == "sound" && e.value("name", "") == "Countdown") {
                _countdown = true;
            } else if (event == "camera") {
                _camera = e.value("index", -1);
                _spot.reset();
                _frozen = _photoWaiting; // the next camera comes on as the game stops for the album
                Say("camera " + std::to_string(_camera) + " is live");
            } else if (event == "player") {
                _at = {e.value("x", 0.0f), e.value("z", 0.0f)};
                _moved = _placed = true;
            } else if (event == "shot") {
                _shotPending = true;
                _inView = e.value("playerInView", false);
                Say(std::string("shot: ") + (_inView ? "in" : "out of") + " the picture");
            } else if (event == "photo") {
                _photoWaiting = true;
                _photos = e.value("count", 0);
            } else if (event == "log") {
                const std::string text = e.value("text", "");
                if (text.find("The album closes only while") != std::string::npos) _earlyClose = true;
            }
        }
    }

    template <class F> bool WaitFor(F done, double seconds) {
        const double until = Now() + seconds;
        for (;;) {
            Update();
            if (done()) return true;
            if (Now() > until) return false;
            Sleep(0.01);
        }
    }

    int Stall(const std::string& why) {
        Lift();
        std::fprintf(stderr, "window_player: %s (screen %s, camera %d, runner at %.1f %.1f, %d photos)\n",
                     why.c_str(), _state.c_str(), _camera, _at.x, _at.z, _photos);
        return 1;
    }

    bool Xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::vector<std::string> MoveTo(float x, float y) {
        return {"mousemove", "--window", _window, std::to_string(std::lround(x)),
                std::to_string(std::lround(y))};
    }
    void Tap(float x, float y) {
        auto a = MoveTo(x, y);
        a.insert(a.end(), {"click", "1"});
        Xdo(a);
    }
    void Lift() {
        if (!_down) return;
        Xdo({"mouseup", "1"});
        _down = false;
    }

    // The joystick floats: pressed low on the screen, the finger then points the way, up the
    // screen for the arena's +z and right for +x.
    // True while the finger steers; false while the runner stands.
    bool Steer() {
        if (_camera < 0 || _camera >= static_cast<int>(_arena.cameras.size())) return false;
        const LiveCamera& cam = _arena.cameras[static_cast<size_t>(_camera)];
        if (!_spot) {
            _spot = SpotFor(_grid, cam, _at);
            if (!_spot) {
                Say("no spot in the view of camera " + std::to_string(_camera));
                _spot = V2{cam.at.x + std::sin(cam.heading * Deg) * cam.radius * 0.4f,
                           cam.at.z + std::cos(cam.heading * Deg) * cam.radius * 0.4f};
            }
            char buf[96];
            std::snprintf(buf, sizeof buf, "heading for %.1f %.1f from %.1f %.1f", _spot->x, _spot->z, _at.x,
                          _at.z);
            Say(buf);
        }
        const float away = Length(*_spot - _at);
        if (away < 1.0f || (!_down && away < 2.0f)) {
            Lift(); // there: stand still for the photo
            return false;
        }
        const V2 aim = HeadFor(_grid, _at, *_spot);
        V2 d = aim - _at;
        const float len = Length(d);
        if (len < 1e-3f) return true;
        d = {d.x / len, d.z / len};
        const float ax = _w / 2, ay = _h * 0.72f, reach = 90 * _scale * 2;
        if (!_down) {
            auto a = MoveTo(ax, ay);
            a.insert(a.end(), {"mousedown", "1"});
            Xdo(a);
            _down = true;
            Sleep(0.15); // the ring settles under the finger before the finger moves
        }
        Xdo(MoveTo(ax + d.x * reach, ay - d.z * reach));
        return true;
    }

    struct Picture {
        int w = 0, h = 0;
        std::vector<unsigned char> rgb;
        double Luminance() const {
            double sum = 0;
            for (size_t i = 0; i + 2 < rgb.size(); i += 3)
                sum += 0.3 * rgb[i] + 0.59 * rgb[i + 1] + 0.11 * rgb[i + 2];
            return rgb.empty() ? 0 : sum / (rgb.size() / 3);
        }
    };

    // What the display shows in the window at this moment, as a person would see it.
    std::optional<Picture> Grab() {
        if (!_display) _display = XOpenDisplay(nullptr);
        if (!_display) return std::nullopt;
        const Window window = static_cast<Window>(std::stoul(_window));
        XWindowAttributes a{};
        if (!XGetWindowAttributes(_display, window, &a)) return std::nullopt;
        XImage* image = XGetImage(_display, window, 0, 0, static_cast<unsigned>(a.width),
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        Picture p{a.width, a.height, std::vector<unsigned char>(static_cast<size_t>(a.width) * a.height * 3)};
        auto channel = [](unsigned long pixel, unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1))
                mask >>= 1, ++shift;
            return static_cast<unsigned char>(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
        };
        const bool words = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                uint32_t word = 0;
                if (words) std::memcpy(&word, image->data + y * image->bytes_per_line + x * 4, 4);
                const unsigned long px = words ? word : XGetPixel(image, x, y);
                unsigned char* out = &p.rgb[(static_cast<size_t>(y) * a.width + x) * 3];
                out[0] = channel(px, image->red_mask);
                out[1] = channel(px, image->green_mask);
                out[2] = channel(px, image->blue_mask);
            }
        XDestroyImage(image);
        return p;
    }
    bool Save(const Picture& p, const std::string& name) {
        const std::string file = _out + "/" + name + ".png";
        if (!stbi_write_png(file.c_str(), p.w, p.h, 3, p.rgb.data(), p.w * 3)) return false;
        Say("screenshot " + file);
        return true;
    }
    bool Screenshot(const std::string& name) {
        const std::optional<Picture> p = Grab();
        return p && Save(*p, name);
    }
    // The flash fades in half a second of game time and the display shows a frame only once it is
    // drawn: the window is looked at a few times and the brightest look kept.
    bool FlashScreenshot(const std::string& name) {
        std::optional<Picture> best;
        std::string looks;
        for (double until = Now() + 0.6; Now() < until;) {
            std::optional<Picture> p = Grab();
            if (!p) return false;
            looks += " " + std::to_string(std::lround(p->Luminance()));
            if (!best || p->Luminance() > best->Luminance()) best = std::move(p);
            if (best->Luminance() > 240) break;
            Sleep(0.02);
        }
        Say("the flash's looks:" + looks);
        return best && Save(*best, name);
    }

    // The album's CONTINUE sits at the bottom of its panel. It answers once the game has stopped for
    // it: the next camera comes on then, or, after the last photo, half a second after the shot.
    // The album dims the whole window, so it is seen to go when the window brightens again; after
    // the last photo the won screen follows instead. Returns the first look without the album.
    std::optional<Picture> CloseAlbum() {
        const float x = _w / 2, y = _h / 2 + 316 * _scale;
        const bool last = _photos >= 3;
        if (!last)
            WaitFor([&] { return _frozen; }, 5);
        else
            Sleep(0.3);
        _photoWaiting = _frozen = false;
        const std::optional<Picture> open = Grab();
        if (!open) return std::nullopt;
        for (int tries = 0; tries < 6; ++tries) {
            _earlyClose = false;
            Tap(x, y);
            Say("tapped the album's close");
            for (double until = Now() + 1.5; Now() < until && !_earlyClose; Sleep(0.02)) {
                Update();
                if (_state != "GameInProgress") return open;
                std::optional<Picture> now = Grab();
                if (now && now->Luminance() > open->Luminance() + 25) return now;
            }
            Sleep(0.2);
        }
        return std::nullopt;
    }

    void WriteRegions(const std::string& name, bool withScreen) {
        const Eye eye(_arena, _at, _w, _h);
        // The picture's corners: the screen's size about its centre, tilted back by its rotation.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        const float t = _arena.screenTilt * Deg;
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sy = -1; sy <= 1; sy += 2) {
                const float u = sy * _arena.screenSize[1] / 2;
                const float p[3] = {_arena.screenCentre[0] + sx * _arena.screenSize[0] / 2,
                                    _arena.screenCentre[1] + u * std::cos(t),
                                    _arena.screenCentre[2] + u * std::sin(t)};
                float x, y, depth;
                eye.Project(p, x, y, depth);
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                maxY = std::max(maxY, y);
            }
        minX = std::max(minX, 0.0f), minY = std::max(minY, 0.0f), maxX = std::min(maxX, _w),
        maxY = std::min(maxY, _h);
        // The pointer: a cross over the camera well inside the screen, else an arrow held in the border band.
        const LiveCamera& cam = _arena.cameras[static_cast<size_t>(_camera)];
        const float c[3] = {cam.at.x, cam.height, cam.at.z};
        float px, py, depth;
        eye.Project(c, px, py, depth);
        // The pointer's band is the arena's width at the interface's reference size, scaled as the
        // interface is.
        const float border = _arena.pointerBorder * _scale;
        const bool inside = depth > 0 && px > border && py > border && px < _w - border && py < _h - border;
        if (inside) {
            px -= 15 * _scale, py += 75 * _scale;
        } else {
            if (depth < 0) {
                // Behind the eye: the other way from the centre, out to where it meets the band.
                const float cx = _w / 2, cy = _h / 2, dx = cx - px, dy = cy - py;
                const float reach = std::min(std::fabs(dx) > 1e-6f ? (cx - border) / std::fabs(dx) : 1e9f,
                                             std::fabs(dy) > 1e-6f ? (cy - border) / std::fabs(dy) : 1e9f);
                px = cx + dx * reach, py = cy + dy * reach;
            }
            px = std::clamp(px, border, _w - border), py = std::clamp(py, border, _h - border);
        }
        std::ofstream out(_out + "/regions.txt", std::ios::app);
        if (withScreen)
            out << "screen " << name << ".png " << std::lround(minX) << ' ' << std::lround(minY) << ' '
                << std::lround(maxX - minX) << ' ' << std::lround(maxY - minY) << '\n';
        out << "pointer " << name << ".png " << std::lround(px) << ' ' << std::lround(py) << ' '
            << (inside ? "cross" : "arrow") << '\n';
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "%s: runner at %.1f %.1f, screen %.0f %.0f to %.0f %.0f, %s at %.0f %.0f", name.c_str(),
                      _at.x, _at.z, minX, minY, maxX, maxY, inside ? "cross" : "arrow", px, py);
        Say(buf);
    }

    Arena _arena;
    Grid _grid;
    Trace _trace;
    std::string _window;
    float _w, _h, _scale;
    std::string _out;
    double _started = Now();

    std::string _state;
    bool _countdown = false;
    int _camera = -1;
    V2 _at;
    bool _moved = false, _placed = false;
    std::optional<V2> _spot;
    bool _down = false;
    bool _shotPending = false, _inView = false, _photoWaiting = false, _frozen = false, _earlyClose = false;
    int _photos = 0;
    bool _flashTaken = false;
    Display* _display = nullptr;
};
} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: window_player TRACE ARENA WINDOW W H OUT_DIR\n");
        return 2;
    }
    try {
        Player player(ReadArena(argv[2]), argv[1], argv[3], std::stof(argv[4]), std::stof(argv[5]), argv[6]);
        return player.Play();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window_player: %s\n", e.what());
        return 1;
    }
}
