// The tables resource reader on arbitrary bytes: it may refuse them with an error, never crash,
// hang or leak. The first byte picks the layer the rest is fed to, so that mutations reach the
// container and the JSON readers and not only the gzip checksum:
//   0: the whole resource (gzip, container, JSON)   1: a container without the gzip layer
//   2: the text of a "text" entry                   3: the text of a "level" entry
// and whatever bytes pass gzip through Compress and Decompress unchanged.
#include "engine/log/Log.h"
#include "game/tables/FileUtil.h"
#include "game/tables/TableManager.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::Log::Channel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    auto& tables = TableManager::Instance();
    try {
        switch (data[0] % 4) {
        case 0:
            tables.InitFromBytes(rest);
            break;
        case 1:
            tables.InitFromContainer(FileUtil::DeserializeContainer(rest));
            break;
        case 2: {
            SerializableData d;
            d.Add("text.json", {rest.begin(), rest.end()});
            tables.InitFromContainer(d);
            if (tables.TextTable)
                for (const auto& row : tables.TextTable->list)
                    (void)tables.TextTable->GetTextById(row.Index);
            break;
        }
        default: {
            SerializableData d;
            d.Add("level.json", {rest.begin(), rest.end()});
            tables.InitFromContainer(d);
            break;
        }
        }
    } catch (const std::runtime_error&) {
        // a refused resource is the expected outcome for most inputs
    }
    if (FileUtil::Decompress(FileUtil::Compress(rest)) != std::vector<std::uint8_t>(rest.begin(), rest.end()))
        std::abort();
    return 0;
}
