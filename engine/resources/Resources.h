// Resource paths: "Atlas/Cells/cell_1", "panels/MainPanel", "Tables/tables", ...
// A path names a file under one of the resource roots, without its extension. The roots are
// the committed `resources/` folder and the generated resources of the build tree; the
// first root holding the file wins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    // Roots searched in order. Default: SHELFMATCH_SOURCE_RESOURCES then SHELFMATCH_GENERATED_RESOURCES.
    static const std::vector<std::filesystem::path>& Roots();
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static void ResetRoots();  // (both drop the templates read from the old roots)
    // SHELFMATCH_RESOURCES (when set), then the source and the generated resources.
    static std::vector<std::filesystem::path> DefaultRoots();

    // The file behind a resource path: tried as given, then with each of `extensions`
    // (".png", ".json", ...). Empty when nothing exists.
    static std::optional<std::filesystem::path> Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions);

    // Raw bytes / text of a resource (tried as given, then ".bytes", ".json", ".txt").
    static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view path);
    static std::optional<std::string> ReadText(std::string_view path);

    // Whole-file helpers for any file path (no root search).
    static std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& file);
};

}  // namespace engine
