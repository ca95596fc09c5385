// Any bytes as a save file: the reader answers with a graph or an error, never a crash, a hang
// or a huge allocation; a graph it accepts can be walked and a record taken from it, and a
// record taken from it writes a stream that reads back to the same record.

#include "framework/GameData.h"
#include "host/serialization/NrbfReader.h"

#include <cstdlib>
#include <cstring>

using QVEngine::Scripts::Managers::GameData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::NrbfGraph graph;
    std::string error;
    if (!host::NrbfReader::Read(std::span<const uint8_t>(data, size), graph, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (!graph.Root()) std::abort();
    for (const host::NrbfGraph::Object& o : graph.Objects()) {
        for (const host::NrbfGraph::Value& v : graph.Values(o)) {
            if (const host::NrbfGraph::Object* t = graph.Target(v)) (void)t->id;
            if (v.Is(host::NrbfPrimitive::Decimal)) (void)graph.DecimalText(v).size();
        }
        if (const host::NrbfGraph::ClassInfo* info = graph.Class(o))
            for (const std::string& name : info->memberNames)
                (void)graph.Member(o, name);
    }
    GameData record;
    if (!GameData::FromGraph(graph, record, &error)) return 0;
    std::vector<uint8_t> again = record.Serialize();
    host::NrbfGraph reread;
    GameData back;
    if (!host::NrbfReader::Read(again, reread, &error) || !GameData::FromGraph(reread, back, &error))
        std::abort();
    if (back.Level != record.Level || back.Coins != record.Coins || back.HighScore != record.HighScore ||
        std::memcmp(&back.Income, &record.Income, sizeof(float)) != 0 ||
        back.UnlockedPlayers != record.UnlockedPlayers)
        std::abort();
    return 0;
}
