// Packs the designers' table files into the game's tables resource:
//
//   tablepacker OUTPUT INPUT...      e.g. tablepacker .../Tables/tables.bytes level.json text.json
//
// Each input goes into the container under its file name; the container is serialised and
// wrapped in gzip. Before anything is written the result is read back the way the game
// reads it, so a table that the game would refuse fails the build with the same message.
#include "game/tables/FileUtil.h"
#include "game/tables/SerializableData.h"
#include "game/tables/TableManager.h"

#include "engine/resources/Resources.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    constexpr const char* Usage = "usage: tablepacker OUTPUT INPUT...\n";
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
    if (argc < 3) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::filesystem::path output = argv[1];
    try {
        SerializableData data;
        for (int i = 2; i < argc; ++i) {
            const std::filesystem::path input = argv[i];
            auto bytes = engine::Resources::ReadFile(input);
            if (!bytes) {
                std::fprintf(stderr, "tablepacker: %s: cannot read\n", input.c_str());
                return 1;
            }
            data.Add(input.filename().string(), std::move(*bytes));
        }
        auto packed = FileUtil::Compress(FileUtil::SerializeTables(data));
        TableManager::Instance().InitFromBytes(packed, output.filename().string());
        FileUtil::WriteAllBytes(output, packed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tablepacker: %s\n", e.what());
        return 1;
    }
    return 0;
}
