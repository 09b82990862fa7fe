// Directory helpers of the table packing tool.
#pragma once

#include <filesystem>

class PathUtil {
public:
    // Creates `dir` when it does not exist; with `recursive`, missing parents are created
    // first, outermost first. Without it a missing parent is an error.
    // Throws std::filesystem::filesystem_error when the directory cannot be made.
    static void DirectoryCreate(const std::filesystem::path& dir, bool recursive = true);
    static void DirectoryCreate(const std::filesystem::directory_entry& dir, bool recursive = true);
};
