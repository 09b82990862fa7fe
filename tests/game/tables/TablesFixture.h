// Helpers for the table tests: pack a resource from (name, text) pairs the way the
// packing tool does, and start each test with fresh managers.
#pragma once

#include "game/core/Singleton.h"
#include "game/tables/FileUtil.h"
#include "game/tables/SerializableData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Turns readable (name, text) pairs into the compressed bytes that the table manager loads: each
// text becomes bytes, the entries go into one container, and that is serialized and then
// compressed.
inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Entries are added in the order given, which matters to tests where a later entry must win or
// fail.
inline SerializableData Container(const std::vector<std::pair<std::string, std::string>>& entries) {
    SerializableData data;
    for (const auto& [name, text] : entries)
        data.Add(name, Bytes(text));
    return data;
}

inline std::vector<std::uint8_t> Pack(const std::vector<std::pair<std::string, std::string>>& entries) {
    return FileUtil::Compress(FileUtil::SerializeTables(Container(entries)));
}

inline const std::string LevelJson = R"({"list":[{"layer":"1|2","type":"1_6|2_6","group":"1_3|2_3"},
                                                 {"layer":"3","type":"3_3","group":"1_3"}]})";
inline const std::string TextJson =
    R"({"list":[{"Index":65,"zh":"盒子已满","en":"The box is full","pt":"","hi":"बॉक्स भर गया है"}]})";

class TablesTest : public ::testing::Test {
protected:
    // Reset on both sides, so a test neither sees managers left by others nor leaves its own
    // behind.
    void SetUp() override { game::SingletonRegistry::ResetAll(); }
    void TearDown() override { game::SingletonRegistry::ResetAll(); }
};
