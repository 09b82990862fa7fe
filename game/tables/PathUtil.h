// File and directory helpers of the table packing tool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

class PathUtil {
public:
    // Creates `dir` when it does not exist; with `recursive`, missing parents are created
    // first, outermost first. Without it a missing parent is an error.
    // Throws std::filesystem::filesystem_error when the directory cannot be made.
    static void DirectoryCreate(const std::filesystem::path& dir, bool recursive = true);
    static void DirectoryCreate(const std::filesystem::directory_entry& dir, bool recursive = true);

    // Creates the parent directory (with its parents), then writes, replacing any file.
    // Throws std::runtime_error naming the file when it cannot be written.
    static void WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
};
