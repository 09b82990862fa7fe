/*
 * Creates missing directories and writes whole files; WriteAllBytes makes the parent directory
 * first, because an ofstream creates files but not folders.
 */
#include "game/tables/PathUtil.h"

#include <fstream>
#include <stdexcept>
#include <string>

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

void PathUtil::WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (path.has_parent_path()) DirectoryCreate(path.parent_path(), true);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(path.string() + ": cannot open for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late failure such as a full disk shows in the
    // check below instead of passing unnoticed in the destructor.
    out.close();
    if (!out) throw std::runtime_error(path.string() + ": write failed");
}
