#pragma once
// The save record: what the save file holds, in the order the stream lists its members.

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class NrbfGraph;
}

namespace QVEngine::Scripts::Managers {

class GameData {
public:
    int Version = 1; // always 1; never read back
    int Level = 1;
    int Coins = 0;
    int HighScore = 0;
    float Income = 1.0f;
    // A null list in a stream (a record saved before any load) reads as an empty list.
    std::vector<std::string> UnlockedPlayers;

    static constexpr const char* TypeName = "QVEngine.Scripts.Managers.GameData";
    static constexpr const char* LibraryName = "Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr const char* StringListTypeName =
        "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089]]";

    // The stream the platform's binary serializer writes for this record, byte for byte.
    std::vector<uint8_t> Serialize() const;
    // Takes the record from a decoded stream by member name and type; false with the reason when
    // the root is not a GameData or a member is missing or of another type.
    static bool FromGraph(const host::NrbfGraph& graph, GameData& out, std::string* error);
};

} // namespace QVEngine::Scripts::Managers
