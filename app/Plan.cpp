#include "app/Plan.h"

#include "app/AssetPaths.h"
#include "framework/SaveLoadManager.h"
#include "host/core/Application.h"
#include "host/platform/Analytics.h"
#include "host/platform/Files.h"
#include "host/platform/Preferences.h"
#include "scene/SceneSwitch.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {
namespace fs = std::filesystem;

// A refusal: `error` is the one line, without the program's name.
struct Refusal {
    int exitCode = 0;
    std::string error;
    explicit operator bool() const { return exitCode != 0; }
};
Refusal Refuse(int exitCode, std::string error) {
    return {exitCode, std::move(error)};
}

// The layout file's bytes, for a recording's identity of the arena.
bool ReadLayoutIdentity(const fs::path& path, uint64_t& size, uint64_t& fingerprint, std::string& error) {
    std::string bytes;
    if (host::Files::ReadAll(path.string(), size_t(64) << 20, bytes, &error) != host::Files::ReadStatus::Ok) {
        if (error.empty()) error = path.string() + ": no such file";
        return false;
    }
    size = bytes.size();
    fingerprint = host::ReplayFormat::Fingerprint(bytes);
    return true;
}

std::string Hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

struct LayoutFile {
    std::string name; // as a recording keeps it
    fs::path path;
    bool own; // the game's own, found wherever the game is installed
};

// A replay plays in the layouts it was recorded in, and no others: each one the run reads must be
// in the recording with the same bytes.
Refusal MatchRecordedLayouts(const std::string& file, const host::ReplayHeader& h,
                             const std::vector<LayoutFile>& layouts) {
    for (const host::ReplayHeader::Layout& recorded : h.layouts)
        if (std::none_of(layouts.begin(), layouts.end(),
                         [&](const LayoutFile& l) { return l.name == recorded.name; }))
            return Refuse(1, file + ": recorded with a layout '" + recorded.name +
                                 "', which this program does not read");
    for (const LayoutFile& l : layouts) {
        auto recorded = std::find_if(h.layouts.begin(), h.layouts.end(),
                                     [&](const host::ReplayHeader::Layout& r) { return r.name == l.name; });
        if (recorded == h.layouts.end())
            return Refuse(1, file + ": does not say which " + l.name + " layout it was recorded with");
        uint64_t size = 0, fingerprint = 0;
        std::string error;
        if (!ReadLayoutIdentity(l.path, size, fingerprint, error))
            return Refuse(1, file + ": the " + l.name + " it was recorded in cannot be read: " + error);
        if (size != recorded->size || fingerprint != recorded->fingerprint)
            return Refuse(1, file + ": recorded in another " + l.name + " than " + l.path.string() + " (" +
                                 std::to_string(size) + " bytes, fingerprint " + Hex(fingerprint) +
                                 "; recorded: " + std::to_string(recorded->size) + " bytes, " +
                                 Hex(recorded->fingerprint) + "): it would play a different game");
    }
    return {};
}

// A replay is checked whole before anything starts; what the recorded run was started with comes
// from its file and replaces what the options say.
Refusal TakeReplay(Plan& plan, std::vector<std::string>& warnings) {
    Options& o = plan.options;
    plan.replay = std::make_unique<RunReplay>();
    std::string error;
    if (!plan.replay->Load(o.replayPath, error)) return Refuse(1, error);
    const host::ReplayHeader& h = plan.replay->Header();
    if (h.scene != SceneSwitch::NameOf(SceneSwitch::Which::Arena) &&
        h.scene != SceneSwitch::NameOf(SceneSwitch::Which::Lane))
        return Refuse(1, o.replayPath + ": recorded in the scene '" + h.scene +
                             "', which this program does not have");
    if (!o.headless && h.headless && !o.capturePath.empty())
        return Refuse(1, "--capture needs a window; " + o.replayPath + " was recorded headless");
    // Said on stderr, not logged: the replay's trace is the recording's.
    if (h.programVersion != host::Application::Version())
        warnings.push_back("warning: " + o.replayPath + " was recorded by shutter-run " + h.programVersion +
                           "; this is " + host::Application::Version() + " and may play it differently");
    if (!plan.replay->Complete())
        warnings.push_back("warning: " + o.replayPath + " stops after frame " +
                           std::to_string(plan.replay->FrameCount()) +
                           " without its end (the recorded run was killed or crashed): replaying the "
                           "frames it has");
    o.seed = h.seed;
    o.headless = o.headless || h.headless;
    o.laneScene = h.scene == SceneSwitch::NameOf(SceneSwitch::Which::Lane);
    for (const host::ReplayHeader::Layout& l : h.layouts)
        if (l.name == "arena") o.arenaPath = l.path;
    o.width = h.screenWidth;
    o.height = h.screenHeight;
    o.fullscreen = false;
    o.startLevel = h.startLevel > 0 ? std::optional<int>(h.startLevel) : std::nullopt;
    o.autoplay = false;
    return {};
}

// Broken level data ends the start before anything is written or opened.
Refusal TakeLayouts(Plan& plan) {
    const Options& o = plan.options;
    // Every layout file the run reads, under the name a recording keeps it by.
    const fs::path arenaPath = o.arenaPath.empty() ? FindAssetsDir() / "arena.json" : fs::path(o.arenaPath);
    const fs::path lanePath = FindAssetsDir() / "lane.json";
    const std::vector<LayoutFile> layouts = {{"arena", arenaPath, o.arenaPath.empty()},
                                             {"lane", lanePath, true}};
    if (plan.replay)
        if (Refusal r = MatchRecordedLayouts(o.replayPath, plan.replay->Header(), layouts)) return r;
    plan.arena = LoadLevelLayout(arenaPath);
    if (!plan.arena.ok()) return Refuse(1, plan.arena.error);
    plan.lane = LoadLaneLayout(lanePath);
    if (!plan.lane.ok()) return Refuse(1, plan.lane.error);
    if (o.recordPath.empty()) return {};
    plan.header.scene =
        SceneSwitch::NameOf(o.laneScene ? SceneSwitch::Which::Lane : SceneSwitch::Which::Arena);
    for (const LayoutFile& l : layouts) {
        host::ReplayHeader::Layout r;
        r.name = l.name;
        std::error_code ec;
        if (!l.own) r.path = fs::absolute(l.path, ec).string();
        std::string error;
        if (!ReadLayoutIdentity(l.path, r.size, r.fingerprint, error)) return Refuse(1, error);
        plan.header.layouts.push_back(std::move(r));
    }
    return {};
}

fs::path Resolved(const std::string& path);
bool SameFile(const fs::path& a, const fs::path& b);
// A device such as /dev/null takes any number of writers.
bool SameTarget(const std::string& a, const std::string& b) {
    std::error_code ec;
    const fs::file_status status = fs::status(a, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) return false;
    return Resolved(a) == Resolved(b) || SameFile(a, b);
}

// A replay's data folder must be new or empty (so that the replay writes over nothing of the
// player's); without --data-dir it gets a private one at the start.
Refusal CheckReplayFolder(const std::string& given) {
    std::error_code ec;
    if (fs::exists(given, ec) && (!fs::is_directory(given, ec) || !fs::is_empty(given, ec)))
        return Refuse(1, "--data-dir " + given +
                             " is not an empty folder: a replay starts from the recording's save and "
                             "preferences and would write over what is there; give a new or empty folder");
    return {};
}

// Where the run keeps its files; a replay without --data-dir leaves it empty for its private one.
Refusal ChooseDataFolder(Plan& plan) {
    const Options& o = plan.options;
    if (plan.replay) {
        if (o.dataDir.empty()) return {};
        if (Refusal r = CheckReplayFolder(o.dataDir)) return r;
    }
    plan.dataDir = ResolveDataDir(o.dataDir);
    if (plan.dataDir.empty()) return Refuse(1, "no folder for the game's files: set HOME or use --data-dir");
    return {};
}

// A folder the game cannot write would lose the player's progress at the first save: refused now.
Refusal MakeDataFolder(const std::string& dir) {
    if (dir.empty()) return {};
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        return Refuse(1, "cannot use the data folder " + dir + ": " + (ec ? ec.message() : "not a folder"));
    std::string probe = dir + "/" + host::Files::ProbePrefix + "XXXXXX";
    int probeFd = ::mkstemp(probe.data());
    if (probeFd < 0) return Refuse(1, "cannot use the data folder " + dir + ": " + std::strerror(errno));
    ::close(probeFd);
    ::unlink(probe.c_str());
    return {};
}

// Outputs the run writes must not land on what the player keeps: a trace over the save would set
// the player's progress aside as damaged at the next start. The player's own folder is kept too
// when the run plays in another (a replay's, another --data-dir).
Refusal CheckOutputs(const Plan& plan) {
    const Options& o = plan.options;
    std::vector<std::string> folders;
    if (!plan.dataDir.empty()) folders.push_back(plan.dataDir);
    if (std::string own = ResolveDataDir(""); !own.empty() && own != plan.dataDir) folders.push_back(own);
    const std::pair<const char*, const std::string*> files[] = {{"--record", &o.recordPath},
                                                                {"--trace", &o.tracePath},
                                                                {"--capture", &o.capturePath},
                                                                {"--replay", &o.replayPath},
                                                                {"--arena", &o.arenaPath}};
    constexpr size_t Outputs = 3; // the first three
    for (size_t i = 0; i < Outputs; ++i) {
        const auto& [option, path] = files[i];
        if (path->empty()) continue;
        for (const std::string& folder : folders)
            if (std::string why = OverwritesPlayerFile(*path, folder); !why.empty())
                return Refuse(2, std::string(option) + " " + *path + ": " + why);
        // One file for two uses loses one of them (a replay its own recording).
        for (size_t k = 0; k < std::size(files); ++k)
            if (k != i && !files[k].second->empty() && SameTarget(*path, *files[k].second))
                return Refuse(2, std::string(option) + " " + *path + ": is also given to " + files[k].first);
    }
    return {};
}

fs::path Resolved(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path, ec).lexically_normal() : p;
}

// `name` is `base`, its damaged copy (.bad, .bad.N) or one of its temporaries (.tmp-XXXXXX).
bool IsCopyOf(const std::string& name, const std::string& base) {
    if (name.rfind(base, 0) != 0) return false;
    std::string rest = name.substr(base.size());
    if (rest.empty() || rest == ".bad") return true;
    if (rest.rfind(".bad.", 0) == 0 && rest.size() > 5)
        return std::all_of(rest.begin() + 5, rest.end(), [](char c) { return std::isdigit(uint8_t(c)); });
    return rest.rfind(".tmp-", 0) == 0 && rest.size() == 11;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
} // namespace

std::string ResolveDataDir(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) return fromCommandLine;
    // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored, as other programs do.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/shutter-run";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/shutter-run";
    return {};
}

std::string OverwritesPlayerFile(const std::string& output, const std::string& dataDir) {
    using QVEngine::Scripts::Managers::Helpers::SaveLoadManager;
    const fs::path data = Resolved(dataDir);
    const fs::path saves = data / (SaveLoadManager::DefaultFolderName + 1);
    const fs::path target = Resolved(output);
    const std::pair<fs::path, std::string> kept[] = {
        {saves, "QV.dat"}, {data, host::Preferences::FileName}, {data, host::Analytics::FileName}};
    if (target == saves || SameFile(target, saves)) return "is the folder of the player's save";
    for (const auto& [folder, base] : kept) {
        const bool inFolder = target.parent_path() == folder;
        if ((inFolder && IsCopyOf(target.filename().string(), base)) || SameFile(target, folder / base))
            return "would write over the player's " + (folder / base).string();
    }
    return {};
}

Prepared Prepare(const Options& options) {
    Prepared result;
    auto plan = std::make_unique<Plan>();
    plan->options = options;
    Refusal refusal;
    if (!plan->options.replayPath.empty()) refusal = TakeReplay(*plan, result.warnings);
    if (!refusal) refusal = ChooseDataFolder(*plan);
    // Arguments before files: a trace named over the arena is a bad argument, whatever the arena holds.
    if (!refusal) refusal = CheckOutputs(*plan);
    if (!refusal && !plan->options.sandbox) refusal = TakeLayouts(*plan);
    // Last, so that a refused start leaves no new folder behind.
    if (!refusal) refusal = MakeDataFolder(plan->dataDir);
    if (refusal) {
        result.exitCode = refusal.exitCode;
        result.error = std::move(refusal.error);
        return result;
    }
    result.plan = std::move(plan);
    return result;
}

} // namespace app
