#pragma once
// The save files under the persistent data folder: one serialised record a file, written whole
// through a temporary file so that a crash mid-write never costs the old progress.

#include "host/serialization/NrbfGraph.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QVEngine::Scripts::Managers::Helpers {

class SaveLoadManager {
public:
    static constexpr const char* DefaultFolderName = "/GD";
    static constexpr bool UseBinary = true;
    static constexpr size_t MaxFileBytes = 16u << 20; // far above any real save record

    // The persistent data folder + folderName + "/".
    static std::string DetermineSavePath(std::string_view folderName = DefaultFolderName);

    // What a load found that the player is to be told of, beside the record (if any).
    struct LoadNote {
        enum class Kind {
            None,       // no file, or a clean record
            SetAside,   // damaged: moved aside as fileName + ".bad"
            LeftAsItIs, // there but unreadable, or not movable: nothing is saved over it this run
            ExtraBytes, // a whole record followed by bytes of something else: loaded
        };
        Kind kind = Kind::None;
        std::string why; // the reader's or the system's words
    };

    // T provides `std::vector<uint8_t> Serialize() const`. False, with a warning logged, when the
    // file could not be written (the old file is then left whole), or when the last load found a
    // file there that it could neither read nor move aside: nothing is written over that one.
    // `reason` (if given) then says why in a few words for the player. A failure is warned of when
    // it is new, not at every save point while it lasts; the first save that works after one says so.
    template <class T>
    static bool Save(const T& objectToSave, std::string_view fileName,
                     std::string_view folderName = DefaultFolderName, std::string* reason = nullptr) {
        return WriteStream(folderName, fileName, objectToSave.Serialize(), reason);
    }

    // T provides `static bool FromGraph(const host::NrbfGraph&, T&, std::string*)`. Nothing when
    // there is no file. A file that cannot be decoded, or whose root is not a T, is moved aside
    // as fileName + ".bad" (see Files::MoveAside) with a warning. A file that cannot be opened or
    // read is left where it is with a warning, and Save writes nothing over it; nothing is
    // returned for either. A record with bytes after its end is returned, with a warning.
    template <class T>
    static std::optional<T> Load(std::string_view fileName, std::string_view folderName = DefaultFolderName,
                                 LoadNote* note = nullptr) {
        LoadNote ignored;
        LoadNote& told = note ? *note : ignored;
        told = {};
        host::NrbfGraph graph;
        std::string path;
        if (!ReadStream(folderName, fileName, graph, path, told)) return std::nullopt;
        T result;
        std::string error;
        if (!T::FromGraph(graph, result, &error)) {
            SetAside(path, error, told);
            return std::nullopt;
        }
        if (graph.TrailingBytes() > 0) NoteExtraBytes(path, graph.TrailingBytes(), told);
        return result;
    }

    static void DeleteSave(std::string_view fileName, std::string_view folderName = DefaultFolderName);
    static void DeleteSaveFolder(std::string_view folderName = DefaultFolderName);
    // Deletes a folder tree, read-only entries included. Symbolic links are removed as links:
    // nothing outside the tree is touched.
    static void DeleteDirectory(const std::string& targetDir);

private:
    static bool WriteStream(std::string_view folderName, std::string_view fileName,
                            const std::vector<uint8_t>& bytes, std::string* reason);
    // False when there is nothing to load: no folder, no file, or a file that could not be read.
    static bool ReadStream(std::string_view folderName, std::string_view fileName, host::NrbfGraph& graph,
                           std::string& path, LoadNote& note);
    static void SetAside(const std::string& path, const std::string& why, LoadNote& note);
    static void NoteExtraBytes(const std::string& path, size_t count, LoadNote& note);
};

} // namespace QVEngine::Scripts::Managers::Helpers
