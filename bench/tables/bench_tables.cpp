// Loading the shipped tables resource against the least any loader must do with the same
// bytes: inflate them with bare zlib and parse the two JSON tables into bare JSON values.
//
//   BM_LoadTables         TableManager::InitFromBytes: inflate, container, parse, Init
//   BM_BareInflateParse   inflate + nlohmann::json::parse of level.json and text.json
#include "game/tables/FileUtil.h"
#include "game/tables/TableManager.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bench_tables: cannot read %s (build the tables_resource target)\n",
                     path.c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::uint8_t>& Resource() {
    static const auto bytes =
        ReadAll(std::string(SHELFMATCH_BINARY_DIR) + "/generated/resources/Tables/tables.bytes");
    return bytes;
}

std::vector<std::uint8_t> BareInflate(const std::vector<std::uint8_t>& in, std::size_t outSize) {
    std::vector<std::uint8_t> out(outSize);
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (rc != Z_STREAM_END) std::abort();
    return out;
}

void BM_LoadTables(benchmark::State& state) {
    const auto& bytes = Resource();
    for (auto _ : state) {
        game::SingletonRegistry::ResetAll();
        TableManager::Instance().InitFromBytes(bytes);
        benchmark::DoNotOptimize(TableManager::Instance().TextTable.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMicrosecond);

void BM_BareInflateParse(benchmark::State& state) {
    const auto& bytes = Resource();
    // Where the two JSON texts lie inside the inflated bytes, found once outside the loop.
    const auto inflatedSize = FileUtil::Decompress(bytes).size();
    const auto data = FileUtil::DeserializeTables(bytes);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    {
        const auto inflated = FileUtil::Decompress(bytes);
        for (const auto& e : data.datas) {
            auto it = std::search(inflated.begin(), inflated.end(), e.Bytes.begin(), e.Bytes.end());
            spans.emplace_back(static_cast<std::size_t>(it - inflated.begin()), e.Bytes.size());
        }
    }
    for (auto _ : state) {
        auto inflated = BareInflate(bytes, inflatedSize);
        for (const auto& [at, n] : spans) {
            auto doc = nlohmann::json::parse(inflated.begin() + static_cast<std::ptrdiff_t>(at),
                                             inflated.begin() + static_cast<std::ptrdiff_t>(at + n));
            benchmark::DoNotOptimize(doc);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BareInflateParse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
