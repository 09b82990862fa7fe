#include "game/tables/FileUtil.h"

#include "engine/log/Log.h"
#include "game/tables/PathUtil.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unordered_set>

// POSIX leaves this declaration to the program. OpenFile hands it to the spawn call so that the
// opener inherits this process's environment.
extern char** environ;

// Layout of the serialised container (all integers little-endian):
//
//   offset  size  field
//   0       4     magic "SMTB"
//   4       2     format version, currently 1
//   6       4     entry count N
//   then N entries, each:
//           2     name length L (bytes)
//           L     name, UTF-8 (a file name such as "level.json")
//           4     data length D (bytes)
//           D     data (the file's content)
//
// Nothing may follow the last entry, and no two entries share a name. A reader of a later
// version refuses an unknown version instead of guessing at its layout.

namespace {

constexpr std::uint8_t Magic[4] = {'S', 'M', 'T', 'B'};
constexpr std::uint16_t ContainerVersion = 1;
// Magic 4, version 2 and entry count 4 bytes.
constexpr std::size_t HeaderSize = 10;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// Reads the container front to back; every read checks the bytes that are left first.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}
    // Cannot wrap below zero as long as each read follows a successful Has, which keeps _pos at or
    // before the end.
    std::size_t Left() const { return _bytes.size() - _pos; }
    // Compares n with what is left instead of adding it to _pos, so a huge length from the input
    // cannot overflow a sum.
    bool Has(std::size_t n) const { return n <= Left(); }
    // Needs Has(2) first, as the indexing is unchecked. The low byte comes first: 01 02 reads as
    // 0x0201.
    std::uint16_t U16() {
        std::uint16_t v = static_cast<std::uint16_t>(_bytes[_pos] | (_bytes[_pos + 1] << 8));
        _pos += 2;
        return v;
    }
    // Needs Has(4) first. Each byte is widened to 32 unsigned bits before its shift, because a
    // plain int would have its sign bit hit by the shift of 24.
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(_bytes[_pos + i]) << (8 * i);
        _pos += 4;
        return v;
    }
    // Needs Has(n) first. The result is a view into the caller's bytes, not a copy, and is valid
    // only while they live.
    std::span<const std::uint8_t> Take(std::size_t n) {
        auto s = _bytes.subspan(_pos, n);
        _pos += n;
        return s;
    }

private:
    std::span<const std::uint8_t> _bytes;
    std::size_t _pos = 0;
};

// The ISIZE field of a gzip trailer (inflated size mod 2^32), used only to size the output
// buffer in one go. A damaged trailer must not make us reserve more than deflate could ever
// produce from this input (at most about 1032 bytes out per byte in).
std::size_t GzipSizeHint(std::span<const std::uint8_t> bytes) {
    // A gzip member has at least a 10-byte header and an 8-byte trailer, so anything shorter has
    // no size field worth reading.
    if (bytes.size() < 18) return 0;
    const std::uint8_t* t = bytes.data() + bytes.size() - 4;
    // Little-endian: 00 10 00 00 gives 4096. The top byte is widened first so that its high bit
    // does not land in an int's sign.
    std::size_t n = t[0] | (t[1] << 8) | (t[2] << 16) | (static_cast<std::size_t>(t[3]) << 24);
    // The smallest bound wins: a 100-byte input that claims 4 GB gets a hint of 103200 bytes.
    return std::min({n, bytes.size() * 1032, FileUtil::MaxInflatedBytes});
}

std::runtime_error FileError(const std::filesystem::path& path, const std::string& what) {
    return std::runtime_error(path.string() + ": " + what);
}

}  // namespace

std::vector<std::uint8_t> FileUtil::SerializeTables(const SerializableData& data) {
    // The count field has 32 bits, so a larger count could not be stored.
    if (data.datas.size() > UINT32_MAX) Fail("table container: too many entries");
    // Each entry costs 6 bytes of length fields (2 for the name, 4 for the data) plus its
    // contents. One entry "a.json" with 10 data bytes takes 22, which makes a container of 32.
    std::size_t total = HeaderSize;
    for (const auto& e : data.datas)
        total += 6 + e.Name.size() + e.Bytes.size();
    // Written into a buffer of the final size through one cursor (vector::insert after reserve
    // trips a false -Wstringop-overflow in optimised g++ 12 builds).
    std::vector<std::uint8_t> out(total);
    std::size_t at = 0;
    // There is no bounds check here: the sum above must match the writes below byte for byte, so a
    // layout change has to touch both. Zero-length writes skip memcpy, since an empty vector may
    // give a null pointer.
    auto put = [&](const void* p, std::size_t n) {
        if (n) std::memcpy(out.data() + at, p, n);
        at += n;
    };
    // Splitting by shifts gives little-endian output whatever the byte order of the host.
    auto put16 = [&](std::uint16_t v) {
        const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        put(b, 2);
    };
    auto put32 = [&](std::uint32_t v) {
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        put(b, 4);
    };
    put(Magic, sizeof Magic);
    put16(ContainerVersion);
    put32(static_cast<std::uint32_t>(data.datas.size()));
    for (const auto& e : data.datas) {
        // Both limits are tested before the casts below. A 65536-byte name would otherwise be
        // stored with length 0, and a reader would take its text for the fields that follow.
        if (e.Name.size() > UINT16_MAX) Fail("table container: entry name longer than 65535 bytes");
        if (e.Bytes.size() > UINT32_MAX) Fail("table container: entry '" + e.Name + "' is larger than 4 GiB");
        put16(static_cast<std::uint16_t>(e.Name.size()));
        put(e.Name.data(), e.Name.size());
        put32(static_cast<std::uint32_t>(e.Bytes.size()));
        put(e.Bytes.data(), e.Bytes.size());
    }
    return out;
}

SerializableData FileUtil::DeserializeContainer(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    // Has runs before Take, so input shorter than four bytes fails here without being read.
    if (!in.Has(4) || std::memcmp(in.Take(4).data(), Magic, 4) != 0)
        Fail("not a table container (bad magic)");
    // The version (2) and the entry count (4) are covered by this one check.
    if (!in.Has(6)) Fail("table container truncated in its header");
    std::uint16_t version = in.U16();
    if (version != ContainerVersion)
        Fail("table container version " + std::to_string(version) + " is not supported (expected " +
             std::to_string(ContainerVersion) + ")");
    std::uint32_t count = in.U32();
    SerializableData data;
    // Names seen so far, so that a duplicate is found without rescanning the entries.
    std::unordered_set<std::string> names;
    // No memory is reserved from count, because a damaged header may claim billions of entries;
    // the loop then stops at the first one the bytes cannot supply.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string at =
            "table container: entry " + std::to_string(i + 1) + " of " + std::to_string(count);
        if (!in.Has(2)) Fail(at + " runs past the end");
        std::uint16_t nameLength = in.U16();
        if (!in.Has(nameLength)) Fail(at + ": its name runs past the end");
        auto name = in.Take(nameLength);
        if (!in.Has(4)) Fail(at + " runs past the end");
        std::uint32_t dataLength = in.U32();
        // Copied before the data length is checked, so that the error can name the entry.
        std::string nameText(name.begin(), name.end());
        if (!in.Has(dataLength))
            Fail("table container: entry '" + nameText + "' (" + std::to_string(dataLength) +
                 " bytes) runs past the end");
        auto body = in.Take(dataLength);
        // The body is copied out of the view, so the result does not depend on the input buffer
        // afterwards.
        data.datas.push_back({std::move(nameText), std::vector<std::uint8_t>(body.begin(), body.end())});
        // nameText has been moved from by now, so the name is read back from the stored entry.
        // insert gives false in second when the name was already there.
        if (!names.insert(data.datas.back().Name).second)
            Fail("table container: duplicate entry '" + data.datas.back().Name + "'");
    }
    if (in.Left() != 0) Fail("table container: " + std::to_string(in.Left()) + " bytes after the last entry");
    return data;
}

std::vector<std::uint8_t> FileUtil::Compress(std::span<const std::uint8_t> bytes) {
    // Zeroed fields leave the allocator hooks null, which makes zlib use its own defaults.
    z_stream z{};
    // 15 + 16: a gzip wrapper (RFC 1952) rather than a zlib one.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Fail("gzip: cannot start the compressor");
    // deflateBound must follow deflateInit2, as it depends on the chosen settings. Its upper bound
    // lets one deflate call hold the whole result.
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32);
    // zlib only reads through next_in; the cast is there because the field is declared without
    // const.
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH with all the input present completes the stream in this single call; a result other
    // than Z_STREAM_END means that it did not.
    int rc = deflate(&z, Z_FINISH);
    std::size_t written = out.size() - z.avail_out;
    // Comes before the check so that the compressor's memory is released on failure too.
    deflateEnd(&z);
    if (rc != Z_STREAM_END) Fail("gzip: compression did not finish");
    out.resize(written);
    return out;
}

std::vector<std::uint8_t> FileUtil::Decompress(std::span<const std::uint8_t> bytes) {
    // The two identification bytes that open a gzip member; the size test comes first so that
    // neither index runs past the end.
    if (bytes.size() < 2 || bytes[0] != 0x1f || bytes[1] != 0x8b) Fail("not a gzip stream");
    // avail_in is an unsigned int, so a longer input would be cut short by the cast below.
    if (bytes.size() > UINT_MAX) Fail("gzip stream too large");
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) Fail("gzip: cannot start the inflater");
    // One byte more than the hint, so that a correct hint never costs a second allocation.
    std::vector<std::uint8_t> out(std::max<std::size_t>(GzipSizeHint(bytes) + 1, 1024));
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    std::size_t produced = 0;
    // Failures found in the loop are kept here and thrown after inflateEnd, so that the inflater's
    // memory is released first.
    std::string error;
    for (;;) {
        // The buffer is full and the stream has not ended. It doubles, 1024 to 2048 to 4096, with
        // the limit as cap, and a buffer already at the limit becomes an error.
        if (produced == out.size()) {
            if (out.size() >= MaxInflatedBytes) {
                error = "inflated size exceeds " + std::to_string(MaxInflatedBytes) + " bytes";
                break;
            }
            out.resize(std::min(out.size() * 2, MaxInflatedBytes));
        }
        // Set again on each round, because resize may have moved the storage.
        z.next_out = out.data() + produced;
        z.avail_out = static_cast<uInt>(out.size() - produced);
        int rc = inflate(&z, Z_NO_FLUSH);
        produced = out.size() - z.avail_out;
        if (rc == Z_STREAM_END) break;
        // Progress was made, but the end of the stream has not been reached.
        if (rc == Z_OK) continue;
        if (rc == Z_BUF_ERROR && z.avail_in > 0 && z.avail_out == 0) continue;  // needs more room
        // A cut-off stream first gives Z_OK for its last bytes; the next call has no input left,
        // makes no progress and ends up here.
        if (rc == Z_BUF_ERROR)
            error = "truncated gzip stream";
        else if (rc == Z_MEM_ERROR)
            error = "out of memory while inflating";
        else
            error = std::string("damaged gzip stream (") + (z.msg ? z.msg : "invalid data") + ")";
        break;
    }
    // Input left over once the stream has ended, for example a second gzip member or padding.
    std::size_t trailing = z.avail_in;
    inflateEnd(&z);
    if (!error.empty()) Fail(error);
    if (trailing != 0) Fail(std::to_string(trailing) + " bytes after the end of the gzip stream");
    // Cuts off the unused tail of the buffer, at least the extra byte when the hint was right.
    out.resize(produced);
    return out;
}

SerializableData FileUtil::DeserializeTables(std::span<const std::uint8_t> bytes) {
    auto inflated = Decompress(bytes);
    // The container copies what it keeps, so the inflated buffer can go when this returns.
    return DeserializeContainer(inflated);
}

void FileUtil::WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    PathUtil::WriteAllBytes(path, bytes);
}

void FileUtil::WriteAllText(const std::filesystem::path& path, std::string_view text) {
    WriteAllBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void FileUtil::SaveLocalCache(const std::string& filePath, std::span<const std::uint8_t> bytes) {
    // For "cache/a/b.bin" this creates "cache/a". A slash at position 0 means a file in the root
    // directory, which needs no creating.
    auto slash = filePath.rfind('/');
    if (slash != std::string::npos && slash > 0) PathUtil::DirectoryCreate(filePath.substr(0, slash), true);
    std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
    if (!out) throw FileError(filePath, "cannot open for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw FileError(filePath, "write failed");
}

std::optional<std::vector<std::filesystem::path>> FileUtil::GetAllFiles(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        engine::Log::Error(path.string() + " not exist !!!");
        return std::nullopt;
    }
    std::vector<std::filesystem::path> files;
    // Links to directories are not entered, which is the iterator's default.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Directories are walked through but not listed themselves.
        if (!it->is_regular_file(ec)) continue;
        if (it->path().filename().string().ends_with(".meta")) continue;
        files.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same list for the same files.
    std::sort(files.begin(), files.end());
    return files;
}

void FileUtil::DeleteFiles(const std::filesystem::path& path, const std::vector<std::string>& patterns) {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) return;
    // Collected first and removed after the loop, since it is unspecified whether a running
    // iterator notices deletions.
    std::vector<std::filesystem::path> doomed;
    for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        // The whole path is searched as plain text: "*.json" is no wildcard here, and a pattern
        // that occurs in `path` itself selects each regular file in it.
        const std::string text = entry.path().string();
        for (const auto& p : patterns)
            if (text.find(p) != std::string::npos) {
                doomed.push_back(entry.path());
                // One match is enough; going on could list the same file twice.
                break;
            }
    }
    for (const auto& f : doomed)
        std::filesystem::remove(f);
}

void FileUtil::DeleteDir(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) return;
    // Listed in full before the first removal, so the iterator does not run over a directory that
    // is changing.
    std::vector<std::filesystem::path> children;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        children.push_back(entry.path());
    // remove_all goes depth first and does not follow links out of the tree.
    for (const auto& c : children)
        std::filesystem::remove_all(c);
}

bool FileUtil::OpenFile(const std::filesystem::path& filePath) {
    // An absolute path never starts with "-", so the opener cannot take it for an option.
    std::string target = std::filesystem::absolute(filePath).string();
    // argv needs writable char pointers, so the program name and target live in local strings that
    // outlast the spawn call.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), target.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself instead of setting errno,
    // which is why rc goes to strerror.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine::Log::Error("OpenFile: cannot start xdg-open for " + target + ": " + std::strerror(rc));
        return false;
    }
    // Reap the opener when it exits so that it leaves no zombie behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    // True means only that the opener was started; its exit status is not looked at.
    return true;
}
