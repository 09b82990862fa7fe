/*
 * Loads the tables in stages, each handing on to the next: resource bytes, unpacked container,
 * parsed tables. A std::runtime_error raised while unpacking or parsing is rethrown with the
 * resource name in front. The static lookups at the end go through the singleton and give a
 * fallback while their table is absent, so they can be called before loading.
 */
#include "game/tables/TableManager.h"

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "game/tables/FileUtil.h"

#include <stdexcept>

namespace {
std::runtime_error Failure(std::string_view resource, const std::string& what) {
    return std::runtime_error(std::string(resource) + ": " + what);
}
}  // namespace

void TableManager::Init() {
    auto bytes = engine::Resources::ReadBytes(ResourcePath);
    if (!bytes) {
        // The same line the resource loader writes for any text asset it cannot find.
        engine::Log::Error("GetTextAsset not find path: " + std::string(ResourcePath));
        throw Failure(ResourcePath, "resource not found");
    }
    InitFromBytes(*bytes, ResourcePath);
}

void TableManager::InitFromBytes(std::span<const std::uint8_t> resource, std::string_view name) {
    SerializableData data;
    try {
        data = FileUtil::DeserializeTables(resource);
    } catch (const std::runtime_error& e) {
        throw Failure(name, e.what());
    }
    InitFromContainer(data, name);
}

void TableManager::InitFromContainer(const SerializableData& data, std::string_view name) {
    // Built aside and taken over only when every entry has been read, so a damaged
    // resource leaves the tables as they were.
    std::unique_ptr<::LevelTable> level;
    std::unique_ptr<::TextTable> text;
    for (const auto& entry : data.datas) {
        // Without a dot, find returns npos and substr keeps the whole name, so "level",
        // "level.json" and "level.old.json" all give "level".
        const std::string tableName = entry.Name.substr(0, entry.Name.find('.'));
        if (tableName != "level" && tableName != "text") continue;
        const std::string_view json(reinterpret_cast<const char*>(entry.Bytes.data()), entry.Bytes.size());
        try {
            if (tableName == "level") {
                // The leading :: is needed because the member of the same name hides the type
                // here.
                level = std::make_unique<::LevelTable>(::LevelTable::Parse(json));
                // Runs inside the try, so a std::runtime_error from this step is also reported
                // with the entry's name.
                level->Init();
            } else {
                text = std::make_unique<::TextTable>(::TextTable::Parse(json));
            }
        } catch (const std::runtime_error& e) {
            throw Failure(name, "entry '" + entry.Name + "': " + e.what());
        }
    }
    if (!level) engine::Log::Error(std::string(name) + ": no \"level\" entry; the level table stays absent");
    if (!text) engine::Log::Error(std::string(name) + ": no \"text\" entry; the text table stays absent");
    // From here the old tables are replaced, even by null: loading a container without "text"
    // drops a text table loaded earlier.
    LevelTable = std::move(level);
    TextTable = std::move(text);
    TaskTable = std::make_unique<::TaskTable>();
}

std::string TableManager::GetTextById(int id) {
    const auto& table = Instance().TextTable;
    return table ? table->GetTextById(id) : std::to_string(id);
}

// ---- the rows' and tasks' forms that read what the manager holds (declared with them)

const std::string& TextInfo::Text() const {
    // The language is looked up on each call, so a later SetLanguage takes effect at the next one;
    // the returned reference points into this row and is valid only as long as the row.
    return TextFor(TableManager::Instance().Language());
}

bool TaskTable::LevelTaskIsCanGet(int level, std::span<const int> getLevelTaskIds) {
    const auto& tasks = TableManager::Instance().TaskTable;
    return tasks && tasks->LevelTaskReached(level, getLevelTaskIds);
}

bool TaskTable::RemoveTaskIsCanGet(int totalRemoveTimes, std::span<const int> getRemoveTaskIds) {
    const auto& tasks = TableManager::Instance().TaskTable;
    return tasks && tasks->RemoveTaskReached(totalRemoveTimes, getRemoveTaskIds);
}
