/*
 * Pictures pass from the painting code to disk through a bounded queue served by one to four
 * worker threads. Save records each picture and queues it, Work takes jobs off the queue, and
 * WriteJob does the file work outside the lock. One mutex guards the queue, the busy count and the
 * two flags; _wake tells workers about jobs or closing, and _idle tells Save and Finish that a job
 * has ended. The contact sheet reads the written files back, so Finish must come before it.
 */
#include "tools/assetgen/AssetWriter.h"

#include "tools/assetgen/FontBook.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace assetgen {

// hardware_concurrency may return 0, which the clamp turns into one worker; 16 cores give four.
// Threads may run Work at once, which is sound because _workers is declared last in the class and
// the members it uses are already built.
AssetWriter::AssetWriter(std::filesystem::path resourceRoot) : _root(std::move(resourceRoot)) {
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned i = 0; i < n; ++i)
        _workers.emplace_back([this] { Work(); });
}

// The flag is set under the mutex so that a worker about to sleep cannot miss it. Every thread
// must be joined, since destroying a joinable std::thread ends the program.
AssetWriter::~AssetWriter() {
    Finish();
    {
        std::lock_guard lock(_mutex);
        _closing = true;
    }
    _wake.notify_all();
    for (auto& t : _workers)
        t.join();
}

void AssetWriter::Save(const std::string& path, Canvas picture, const std::string& group, Border slice) {
    if (picture.Width() == 0) {
        std::fprintf(stderr, "assetgen: %s: the picture came out empty\n", path.c_str());
        std::lock_guard lock(_mutex);
        _failed = true;
        return;
    }
    // Recorded when queued, so an entry does not prove that its file was written. The list is not
    // guarded by the mutex: workers never touch it, and Save must be called from one thread at a
    // time. The size is read before the picture is moved away below.
    _written.push_back({path, picture.Width(), picture.Height(), slice, group});
    {
        // A short queue keeps memory bounded: big pictures wait for a free writer.
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] { return _queue.size() < 8; });
        _queue.push_back({_root / (path + Extension), std::move(picture), slice});
    }
    _wake.notify_one();
}

bool AssetWriter::Finish() {
    std::unique_lock lock(_mutex);
    // An empty queue is not enough, because a job being written has already left it. _failed is
    // never reset, so one failure makes every later Finish return false too.
    _idle.wait(lock, [this] { return _queue.empty() && _busy == 0; });
    return !_failed;
}

void AssetWriter::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _closing || !_queue.empty(); });
            // Closing alone does not stop a worker; it leaves only once the queue is empty.
            if (_queue.empty()) return;
            job = std::move(_queue.front());
            _queue.pop_front();
            // Counted under the same lock as the pop, so Finish cannot see an empty queue and no
            // busy worker while this job is in hand.
            ++_busy;
        }
        const bool ok = WriteJob(job);
        {
            std::lock_guard lock(_mutex);
            --_busy;
            if (!ok) _failed = true;
        }
        // Save and Finish wait on the same condition for different things, so waking just one
        // could pick a waiter that cannot go on yet.
        _idle.notify_all();
    }
}

bool AssetWriter::WriteJob(const Job& job) {
    std::error_code ec;
    std::filesystem::create_directories(job.File.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: %s: %s\n", job.File.parent_path().c_str(), ec.message().c_str());
        return false;
    }
    if (!job.Picture.SaveQoi(job.File.string())) return false;
    // A PNG of the same picture from an earlier build would only confuse a look at the folder.
    std::filesystem::path oldPng = job.File;
    oldPng.replace_extension(".png");
    // A missing file is no error for remove, and other errors are ignored: cleaning up does not
    // decide the result.
    std::filesystem::remove(oldPng, ec);
    std::filesystem::remove(oldPng.string() + ".border", ec);
    const std::filesystem::path borderFile = job.File.string() + ".border";
    if (job.Slice.Any()) {
        std::ofstream out(borderFile);
        out << job.Slice.Left << ' ' << job.Slice.Bottom << ' ' << job.Slice.Right << ' ' << job.Slice.Top
            << '\n';
        return static_cast<bool>(out);
    }
    // Without insets, a border file left by an earlier run would still describe a 9-slice, so it
    // is removed.
    std::filesystem::remove(borderFile, ec);
    return true;
}

bool AssetWriter::WriteManifest(const std::filesystem::path& file) const {
    std::ofstream out(file);
    for (const Written& w : _written) {
        out << w.Path << '\t' << w.Width << '\t' << w.Height << '\t' << w.Slice.Left << ' ' << w.Slice.Bottom
            << ' ' << w.Slice.Right << ' ' << w.Slice.Top << '\t' << w.Group << '\n';
    }
    return static_cast<bool>(out);
}

bool AssetWriter::WriteContactSheet(const std::string& group, const std::filesystem::path& file,
                                    FontBook& fonts) const {
    std::vector<const Written*> items;
    for (const Written& w : _written)
        if (w.Group == group) items.push_back(&w);
    // An empty group counts as success and writes no file.
    if (items.empty()) return true;
    // Pictures keep their own size up to a cell of 280 x 280 (bigger ones are shown smaller).
    constexpr int CellW = 300, CellH = 330, Columns = 8;
    // Rounds up: 9 pictures take (9 + 7) / 8 = 2 rows.
    const int rows = (static_cast<int>(items.size()) + Columns - 1) / Columns;
    Canvas sheet(CellW * Columns, CellH * rows);
    for (int y = 0; y < sheet.Height(); y += 16) {
        for (int x = 0; x < sheet.Width(); x += 16) {
            const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
            const Color c = Color::Hex(dark ? 0xd8d8d8 : 0xf4f4f4);
            // The limits matter at the bottom edge, as a 330-pixel row is not a multiple of 16.
            for (int yy = y; yy < std::min(y + 16, sheet.Height()); ++yy)
                for (int xx = x; xx < std::min(x + 16, sheet.Width()); ++xx) {
                    float* p = sheet.At(xx, yy);
                    p[0] = c.R, p[1] = c.G, p[2] = c.B, p[3] = 1.f;
                }
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const Written& w = *items[i];
        const int cx = static_cast<int>(i % Columns) * CellW, cy = static_cast<int>(i / Columns) * CellH;
        // Re-read the written file so that the sheet shows exactly what the game loads.
        const Canvas shown = Canvas::Load((_root / (w.Path + Extension)).string());
        if (shown.Width() == 0) continue;
        // The 1 prevents enlarging. A 1080 x 1920 picture gets k of about 0.146 and is drawn
        // roughly 157 x 280.
        const float k = std::min({1.f, 280.f / shown.Width(), 280.f / shown.Height()});
        const int dw = std::max(1, static_cast<int>(shown.Width() * k)),
                  dh = std::max(1, static_cast<int>(shown.Height() * k));
        sheet.Draw(shown, cx + (CellW - dw) / 2, cy + 10 + (280 - dh) / 2, dw, dh);
        // Drops the first folder: "Atlas/Board/shelf" becomes "Board/shelf". With no slash, npos +
        // 1 wraps to 0 and the whole path stays.
        std::string label = w.Path.substr(w.Path.find('/') + 1);
        if (label.size() > 34) label = "..." + label.substr(label.size() - 31);
        const Canvas text =
            fonts.Text(label + "  " + std::to_string(w.Width) + "x" + std::to_string(w.Height), Script::Latin,
                       13, Color::Hex(0x202020));
        sheet.Draw(text, cx + std::max(2, (CellW - text.Width()) / 2), cy + CellH - 34);
    }
    return sheet.SavePng(file.string());
}

}  // namespace assetgen
