// What decoding the game's pictures costs in each file format that was weighed for them: every
// generated picture (and the largest one alone, the loading screen's background, which a window
// shows first) decoded from bytes already in memory, as the game decodes a picture the first
// time it is drawn. The formats:
//   png_as_built   the PNG the picture tool wrote before (SDL_image's writer: zlib level 6 with
//                  libpng's adaptive row filters), read through SDL_image as the game read it
//   png_no_filter  the same compression without row filters (libpng), read through SDL_image
//   png_level1     no filters and zlib level 1
//   qoi            what the game stores and reads now
//   raw            the pixels copied as they are: the floor any format sits on
// Each prints the bytes on disk and, for the web build, gzip's size of them (counters).
#include "engine/render/QoiCodec.h"
#include "engine/resources/Resources.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A picture as plain RGBA, 4 bytes a pixel with no row padding, so a 100 by 50 picture has 20,000
// bytes in Rgba. The encoders all start from these same pixels.
struct Picture {
    std::string Path;
    int Width = 0, Height = 0;
    Bytes Rgba;  // rows packed
};

// Decoded on the first call and kept until the process ends, so addresses of its elements stay
// valid; Decode relies on that to pick out the largest. A file that can't be read, or whose header
// or pixels don't decode, is left out without a message, which lowers the "pictures" counter.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> all = [] {
        std::vector<Picture> out;
        const fs::path root = fs::path(SHELFMATCH_BINARY_DIR) / "generated" / "resources";
        for (const auto& e : fs::recursive_directory_iterator(root / "Atlas")) {
            if (e.path().extension() != ".qoi") continue;
            auto bytes = engine::Resources::ReadFile(e.path());
            auto size = bytes ? engine::QoiCodec::ReadHeader(*bytes) : std::nullopt;
            if (!size) continue;
            Picture p{fs::relative(e.path(), root).string(), size->Width, size->Height, {}};
            p.Rgba.resize(static_cast<std::size_t>(p.Width) * p.Height * 4);
            std::string error;
            if (engine::QoiCodec::Decode(*bytes, p.Rgba.data(), p.Width * 4, error))
                out.push_back(std::move(p));
        }
        return out;
    }();
    return all;
}

// libpng reports an error by jumping back to the setjmp below, which frees its structs and returns
// an empty result. Level is zlib's, and filters is a mask of the row filters libpng may choose
// from.
Bytes PngWithLibpng(const Picture& p, int level, int filters) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // libpng hands over its output piece by piece; the pointer to `out` comes back through
    // png_get_io_ptr, and each piece is appended.
    png_set_write_fn(
        png, &out,
        [](png_structp s, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(s));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.Width), static_cast<png_uint_32>(p.Height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Level and filters have to be set before the first row is written, since the compressor is
    // set up with them.
    png_set_compression_level(png, level);
    png_set_filter(png, 0, filters);
    png_write_info(png, info);
    for (int y = 0; y < p.Height; ++y)
        png_write_row(png, p.Rgba.data() + static_cast<std::size_t>(y) * p.Width * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes PngWithSdlImage(const Picture& p) {
    // The surface borrows the picture's pixels without copying them, so p must outlive it. The
    // const_cast is there because SDL takes a plain pointer; saving only reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p.Rgba.data()), p.Width,
                                                        p.Height, 32, p.Width * 4, SDL_PIXELFORMAT_RGBA32);
    const fs::path file = fs::temp_directory_path() / "bench-pictures.png";
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    auto bytes = engine::Resources::ReadFile(file);
    fs::remove(file);
    return bytes ? *bytes : Bytes{};
}

// The game's way of turning a file into pixels, per format.
bool DecodePng(const Bytes& file) {
    // The stream reads straight from `file` without a copy; the 1 passed to IMG_Load_RW makes it
    // close the stream, on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return false;
    // Makes a new surface even when the loaded one is already RGBA32, so this extra pass over the
    // pixels is part of each PNG timing.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    SDL_FreeSurface(rgba);
    return rgba != nullptr;
}

bool DecodeQoi(const Bytes& file) {
    auto size = engine::QoiCodec::ReadHeader(file);
    if (!size) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size->Width, size->Height, 32, SDL_PIXELFORMAT_RGBA32);
    std::string error;
    // Decodes directly into the surface with its own pitch, so there is no intermediate buffer or
    // conversion in the timing.
    const bool ok = engine::QoiCodec::Decode(file, static_cast<std::uint8_t*>(s->pixels), s->pitch, error);
    SDL_FreeSurface(s);
    return ok;
}

// The layout is the one the "raw" encoder writes: width and height as two native ints, then the
// packed pixels. One memcpy is enough because a 32-bit surface's rows are Width * 4 bytes, with no
// padding.
bool DecodeRaw(const Bytes& file) {
    int wh[2];
    std::memcpy(wh, file.data(), sizeof wh);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, wh[0], wh[1], 32, SDL_PIXELFORMAT_RGBA32);
    std::memcpy(s->pixels, file.data() + sizeof wh, file.size() - sizeof wh);
    SDL_FreeSurface(s);
    return true;
}

// Encode runs during setup, outside the timed loop; only Decode is measured.
struct Format {
    std::function<Bytes(const Picture&)> Encode;
    std::function<bool(const Bytes&)> Decode;
};

const std::map<std::string, Format>& Formats() {
    static const std::map<std::string, Format> formats = {
        {"png_as_built", {PngWithSdlImage, DecodePng}},
        {"png_no_filter", {[](const Picture& p) { return PngWithLibpng(p, 6, PNG_FILTER_NONE); }, DecodePng}},
        {"png_level1", {[](const Picture& p) { return PngWithLibpng(p, 1, PNG_FILTER_NONE); }, DecodePng}},
        {"qoi",
         {[](const Picture& p) {
              return engine::QoiCodec::Encode(p.Rgba.data(), p.Width, p.Height, p.Width * 4);
          },
          DecodeQoi}},
        {"raw",
         {[](const Picture& p) {
              const int wh[2] = {p.Width, p.Height};
              Bytes b(sizeof wh + p.Rgba.size());
              std::memcpy(b.data(), wh, sizeof wh);
              std::memcpy(b.data() + sizeof wh, p.Rgba.data(), p.Rgba.size());
              return b;
          },
          DecodeRaw}},
    };
    return formats;
}

// compressBound gives the worst-case size, so the output always fits; n goes in as the capacity
// and comes back as the bytes written. The result has zlib's 6 bytes of framing where a gzip file
// has at least 18.
std::size_t Gzipped(const Bytes& b) {
    uLongf n = compressBound(b.size());
    Bytes out(n);
    compress2(out.data(), &n, b.data(), b.size(), 6);
    return n;
}

// One iteration decodes the whole set, so the reported time is for all the files together, not per
// picture. The library may call this several times while settling the iteration count, and each
// call encodes the files again before timing starts.
void Decode(benchmark::State& state, const std::string& format, bool largestOnly) {
    const Format& f = Formats().at(format);
    std::vector<Bytes> files;
    double pixels = 0, onDisk = 0, gz = 0;
    const Picture* largest = nullptr;
    // Strictly greater, so among pictures of equal size the first one listed wins, and comparing
    // addresses below keeps exactly one.
    for (const Picture& p : Pictures())
        if (!largest || p.Rgba.size() > largest->Rgba.size()) largest = &p;
    for (const Picture& p : Pictures()) {
        if (largestOnly && &p != largest) continue;
        files.push_back(f.Encode(p));
        pixels += static_cast<double>(p.Width) * p.Height;
        onDisk += static_cast<double>(files.back().size());
        gz += static_cast<double>(Gzipped(files.back()));
    }
    if (files.empty()) {
        state.SkipWithError("no generated pictures (build the generated_resources target)");
        return;
    }
    for (auto _ : state)
        for (const Bytes& file : files)
            if (!f.Decode(file)) {
                // Returning leaves the timed loop at once after the error is set, and the counters
                // below are not filled in.
                state.SkipWithError("a picture did not decode");
                return;
            }
    // Totals over the set, not rates or per-iteration figures.
    state.counters["pictures"] = static_cast<double>(files.size());
    state.counters["megapixels"] = pixels / 1e6;
    state.counters["disk_kb"] = onDisk / 1024;
    state.counters["gzip_kb"] = gz / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    for (const auto& [name, format] : Formats()) {
        // Each format gets two benchmarks, for example BM_Decode/all/qoi and
        // BM_Decode/largest/qoi, registered before the run starts. The name is copied into the
        // lambda, which runs later, and it is looked up again in Formats().
        benchmark::RegisterBenchmark(("BM_Decode/all/" + name).c_str(), [name = name](benchmark::State& s) {
            Decode(s, name, false);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Decode/largest/" + name).c_str(), [name =
                                                                                 name](benchmark::State& s) {
            Decode(s, name, true);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
