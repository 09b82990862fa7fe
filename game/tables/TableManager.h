// Owner of the game's static data for the whole run: the level and text tables from the
// packed resource "Tables/tables", and the built-in task table.
//
//   TableManager::Instance().Init();                       // start-up, table step
//   TableManager::Instance().SetLanguage("hi");            // once the player's language is known
//   TableManager::GetTextById(65);                         // "The box is full" in Hindi
#pragma once

#include "game/core/Singleton.h"
#include "game/tables/LevelTable.h"
#include "game/tables/SerializableData.h"
#include "game/tables/TaskTable.h"
#include "game/tables/TextTable.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class TableManager : public Singleton<TableManager> {
public:
    static constexpr std::string_view ResourcePath = "Tables/tables";

    // Absent until Init() has loaded them; a resource without a "level" or "text" entry
    // leaves that table absent.
    std::unique_ptr<::LevelTable> LevelTable;
    std::unique_ptr<::TextTable> TextTable;
    std::unique_ptr<::TaskTable> TaskTable;

    // Reads "Tables/tables" and loads the tables. A missing or damaged resource throws
    // std::runtime_error whose message starts with the resource path and says what is
    // wrong ("Tables/tables: not a gzip stream"); the tables are then left as they were.
    void Init();
    // The same from bytes already read (tools, tests); `name` prefixes error messages.
    void InitFromBytes(std::span<const std::uint8_t> resource, std::string_view name = ResourcePath);
    // The same from an unpacked container. Entries are taken in order by their table name
    // (the file name before its first "."): "level" and "text" are read, others skipped;
    // a later entry of the same table replaces an earlier one.
    void InitFromContainer(const SerializableData& data, std::string_view name = ResourcePath);

    // The language whose column TextInfo::Text() reads (the player's language code).
    void SetLanguage(std::string language) { _language = std::move(language); }
    const std::string& Language() const { return _language; }

    // TextTable->GetTextById(id), or the digits of `id` while no text table is loaded.
    static std::string GetTextById(int id);

private:
    std::string _language;
};
