// The container inside the packed tables resource: named byte blobs (table files such as
// "level.json"), kept in the order they were added. FileUtil reads and writes its bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SerializableData {
public:
    struct Entry {
        std::string Name;                 // file name, e.g. "text.json"
        std::vector<std::uint8_t> Bytes;  // the file's content
    };

    std::vector<Entry> datas;  // no two entries share a name

    // Adds an entry, or replaces the bytes of the entry with that name in place.
    void Add(std::string name, std::vector<std::uint8_t> bytes);
    const Entry* Find(std::string_view name) const;

    // Writes each entry to the file `path` + entry name (plain concatenation: `path` ends
    // with a separator), creating missing directories. A name that is empty, "." or "..",
    // or holds a path separator or a NUL would write outside `path`: it is refused with
    // std::runtime_error before anything is written.
    void Write(const std::string& path) const;
};
