/*
 * Holds named byte blocks in insertion order, looked up by linear scan; Add replaces the bytes
 * under a name already present, and Write puts each entry into its own file.
 */
#include "game/tables/SerializableData.h"

#include "game/tables/PathUtil.h"

#include <stdexcept>

void SerializableData::Add(std::string name, std::vector<std::uint8_t> bytes) {
    for (auto& e : datas)
        if (e.Name == name) {
            e.Bytes = std::move(bytes);
            return;
        }
    datas.push_back({std::move(name), std::move(bytes)});
}

const SerializableData::Entry* SerializableData::Find(std::string_view name) const {
    // The result points into datas, so it holds only while that entry stays in place.
    for (const auto& e : datas)
        if (e.Name == name) return &e;
    return nullptr;
}

void SerializableData::Write(const std::string& path) const {
    // An entry name is a file name: refuse anything that would land outside `path`.
    for (const auto& e : datas)
        if (e.Name.empty() || e.Name == "." || e.Name == ".." ||
            e.Name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
            throw std::runtime_error("table container: entry name '" + e.Name + "' is not a plain file name");
    // Starts only once every name has passed. The path is a plain prefix: "out/" needs its slash.
    for (const auto& e : datas)
        PathUtil::WriteAllBytes(path + e.Name, e.Bytes);
}
