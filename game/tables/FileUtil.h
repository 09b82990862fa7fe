// Reading and writing the packed tables resource, and the file helpers of the table
// packing tool.
//
// The resource, outermost first: one gzip stream (RFC 1952), inflated whole; inside it the
// serialised SerializableData (layout in FileUtil.cpp); each entry a UTF-8 JSON table.
// Every reader here checks lengths against the bytes it has and throws std::runtime_error
// with a short reason ("not a gzip stream", "truncated gzip stream", ...) on damaged input.
#pragma once

#include "game/tables/SerializableData.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class FileUtil {
public:
    // Largest inflated resource accepted; the shipped tables are a few hundred kilobytes.
    static constexpr std::size_t MaxInflatedBytes = 64u * 1024u * 1024u;

    // Container bytes <-> container (no gzip layer).
    static std::vector<std::uint8_t> SerializeTables(const SerializableData& data);
    static SerializableData DeserializeContainer(std::span<const std::uint8_t> bytes);

    // One gzip stream around `bytes`, and its inverse. Decompress accepts exactly one gzip
    // member and nothing after it.
    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes);
    static std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> bytes);

    // Decompress, then DeserializeContainer: what the loader does with the resource.
    static SerializableData DeserializeTables(std::span<const std::uint8_t> bytes);

    // Create the parent directory (with its parents), then write, replacing any file.
    // Throw std::runtime_error naming the file when it cannot be written.
    static void WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    static void WriteAllText(const std::filesystem::path& path, std::string_view text);  // UTF-8

    // Creates the directory part of `filePath` (before its last "/") when missing, then
    // creates or truncates the file and writes the bytes.
    static void SaveLocalCache(const std::string& filePath, std::span<const std::uint8_t> bytes);

    // Every file below `path` (all subdirectories), sorted, except names ending in ".meta".
    // A missing `path` logs "<path> not exist !!!" as an error and gives no list.
    static std::optional<std::vector<std::filesystem::path>> GetAllFiles(const std::filesystem::path& path);

    // Deletes each file directly in `path` (not in subdirectories) whose path contains any
    // of `patterns`. Nothing happens when `path` does not exist.
    static void DeleteFiles(const std::filesystem::path& path, const std::vector<std::string>& patterns);

    // Deletes everything below `path`, depth first; `path` itself stays, empty.
    // Nothing happens when `path` does not exist.
    static void DeleteDir(const std::filesystem::path& path);

    // Shows the file with the desktop's opener (xdg-open), started directly with the path
    // as its argument, never through a shell. A development convenience; false (and an
    // error line) when the opener cannot be started.
    static bool OpenFile(const std::filesystem::path& filePath);
};
