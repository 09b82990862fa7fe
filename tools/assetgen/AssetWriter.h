// Writes the generated pictures under the resource root ("Atlas/UI/panel" -> Atlas/UI/panel.qoi,
// with its 9-slice border beside it as panel.qoi.border) and keeps a list of everything written,
// for the manifest that the tests read and for the contact sheets. The files are QOI, which the
// game decodes several times faster than PNG; encoding runs on a few worker threads while the
// next pictures are painted.
#pragma once

#include "tools/assetgen/Canvas.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace assetgen {

// 9-slice insets in pixels, in the renderer's order: left, bottom, right, top.
struct Border {
    int Left = 0, Bottom = 0, Right = 0, Top = 0;
    bool Any() const { return Left + Bottom + Right + Top > 0; }
};

struct Written {
    std::string Path;  // resource path, without extension
    int Width = 0, Height = 0;
    Border Slice;
    std::string Group;  // contact-sheet group: "cells", "ui", "money", "text"
};

class AssetWriter {
public:
    static constexpr const char* Extension = ".qoi";  // of every picture written

    explicit AssetWriter(std::filesystem::path resourceRoot);
    ~AssetWriter();
    AssetWriter(const AssetWriter&) = delete;
    AssetWriter& operator=(const AssetWriter&) = delete;

    // Queues `picture` to be written as the picture file behind resource path `path`.
    void Save(const std::string& path, Canvas picture, const std::string& group, Border slice = {});
    // Waits until every queued picture is on disk; false when any of them failed.
    bool Finish();

    const std::vector<Written>& All() const { return _written; }

    // One line per picture: "path<TAB>width<TAB>height<TAB>l b r t<TAB>group".
    bool WriteManifest(const std::filesystem::path& file) const;
    // A labelled grid of every picture of `group` on a checkerboard, for looking at the set.
    bool WriteContactSheet(const std::string& group, const std::filesystem::path& file,
                           class FontBook& fonts) const;

private:
    struct Job {
        std::filesystem::path File;
        Canvas Picture;
        Border Slice;
    };
    void Work();
    static bool WriteJob(const Job& job);

    std::filesystem::path _root;
    std::vector<Written> _written;
    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<Job> _queue;
    int _busy = 0;
    bool _closing = false;
    bool _failed = false;
    std::vector<std::thread> _workers;
};

}  // namespace assetgen
