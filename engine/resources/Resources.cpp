#include "engine/resources/Resources.h"

#include "engine/scene/CoreState.h"

#include <fstream>
#include <iterator>

namespace engine {
namespace {
std::vector<std::filesystem::path>& RootList() {
    return CoreState::Get().ResourceRoots;
}
}  // namespace

std::vector<std::filesystem::path> Resources::DefaultRoots() {
    std::vector<std::filesystem::path> roots;
    if (const char* env = std::getenv("SHELFMATCH_RESOURCES"))
        if (*env) roots.emplace_back(env);
    roots.emplace_back(SHELFMATCH_SOURCE_RESOURCES);
    roots.emplace_back(SHELFMATCH_GENERATED_RESOURCES);
    return roots;
}

namespace {
// A resource path never climbs out of its root.
bool IsSafe(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::filesystem::path p{std::string(path)};
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

const std::vector<std::filesystem::path>& Resources::Roots() {
    return RootList();
}
// The templates read from the old roots go with them.
void Resources::SetRoots(std::vector<std::filesystem::path> roots) {
    RootList() = std::move(roots);
    CoreState::Get().TemplateCache.clear();
}
void Resources::ResetRoots() {
    SetRoots(DefaultRoots());
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions) {
    if (!IsSafe(path)) return std::nullopt;
    std::error_code ec;
    for (const auto& root : RootList()) {
        std::filesystem::path base = root / std::string(path);
        if (std::filesystem::is_regular_file(base, ec)) return base;
        // All extensions are tried before the next root, so "x.json" in the first root beats "x"
        // in the second.
        for (auto ext : extensions) {
            std::filesystem::path withExt = base;
            // Appends instead of replacing: "v1.2" becomes "v1.2.json".
            withExt += std::string(ext);
            if (std::filesystem::is_regular_file(withExt, ec)) return withExt;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Resources::ReadFile(const std::filesystem::path& file) {
    // One read of the whole file: copying it through a stream iterator byte by byte took several
    // times as long as decoding the pictures read this way.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size <= 0) {  // empty, or a file that does not tell its size: read it as it comes
        in.clear();
        in.seekg(0);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>());
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> Resources::ReadBytes(std::string_view path) {
    auto file = Find(path, {".bytes", ".json", ".txt"});
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::optional<std::string> Resources::ReadText(std::string_view path) {
    auto bytes = ReadBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
