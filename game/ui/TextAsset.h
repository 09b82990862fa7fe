// The bytes of a resource read as a whole (tables, JSON texts), as the resource loader gives it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextAsset {
    std::string Name;                 // the resource path it came from
    std::vector<std::uint8_t> Bytes;  // the file as stored
    std::string Text() const { return std::string(Bytes.begin(), Bytes.end()); }
};
