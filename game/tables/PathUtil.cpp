/*
 * Makes directories through std::filesystem, returning early for an empty path or an existing
 * directory; the directory_entry overload forwards to the path one.
 */
#include "game/tables/PathUtil.h"

void PathUtil::DirectoryCreate(const std::filesystem::path& dir, bool recursive) {
    if (dir.empty() || std::filesystem::is_directory(dir)) return;
    if (recursive)
        std::filesystem::create_directories(dir);
    else
        std::filesystem::create_directory(dir);
}

void PathUtil::DirectoryCreate(const std::filesystem::directory_entry& dir, bool recursive) {
    DirectoryCreate(dir.path(), recursive);
}
