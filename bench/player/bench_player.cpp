// Cost of saving the player record with a full level-3 board (serialise + durable commit of the
// stored settings), beside the plain way of keeping the same bytes durably on disk: write the
// file, fsync it, rename it over the old one. Both run in one process on the same disk; the
// ratio of the two is printed at the end.
#include "engine/log/Log.h"
#include "game/core/Singleton.h"
#include "game/player/UserManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int BoardCells = 330;  // a full level-3 board, gone cells included
constexpr int Variants = 64;     // saves in rotation; neighbours differ, so no write is a repeat

// The board as the puzzle core writes it; `turn` marks a different set of cells gone, so the text
// changes (and changes length) from one save to the next, as it does while a level is played.
std::string BoardText(int turn) {
    std::string text = "[";
    for (int i = 0; i < BoardCells; ++i) {
        bool gone = i < turn * 5;
        bool inBox = i >= turn * 5 && i < turn * 5 + (turn % 4);
        if (i) text += ',';
        text += "{\"Index\":" + std::to_string(i) + ",\"Layer\":" + std::to_string(i % 7) +
                ",\"CellId\":" + std::to_string(1 + (i * 7 + 3) % 34) +
                ",\"GroupInfo\":{\"X\":" + std::to_string(i % 9) + ",\"Y\":" + std::to_string(i / 9 % 4) +
                ",\"Index\":" + std::to_string(i % 36) + "},\"GroupIndex\":" + std::to_string(i % 3) +
                ",\"IsActive\":" + (gone ? "false" : "true") + ",\"HeZiInfo\":" +
                (inBox ? "{\"Index\":" + std::to_string(i % 7) +
                             ",\"CellTime\":0,\"SameCellCount\":1,\"IsNull\":false,\"IsToHeZi\":false,"
                             "\"IsFlying\":false,\"IsMove\":false}"
                       : std::string("null")) +
                ",\"ZhuoZiInfo\":null,\"IsInZhuoZi\":false}";
    }
    return text + "]";
}

struct Fixture {
    fs::path Dir;
    std::vector<std::string> Boards;
    std::vector<std::string> RecordTexts;  // the exact bytes SaveData stores for each board

    Fixture() {
        std::string pattern = (fs::current_path() / "bench-player-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        Dir = pattern;
        for (int i = 0; i < Variants; ++i)
            Boards.push_back(BoardText(i));
    }
    ~Fixture() { fs::remove_all(Dir); }

    static ::UserData Record() {
        ::UserData data;
        data.UUId = "5f3c2a9e-8d41-4b7a-9e0c-2b6f1d7a4c83";
        data.SignCount = "g-20240310";
        data.ConfigS2CData = ConfigS2CData{};
        data.Coin = 1250;
        data.Gold = 37.42f;
        data.Level = 3;
        data.GetLevelTaskIds = {1, 2, 3, 4, 5};
        data.GetRemoveTaskIds = {1, 2, 3};
        for (const char* name :
             {"KQWE", "PLMZ", "ABRT", "XYUI", "OPAS", "DFGH", "JKLZ", "XCVB", "NMQW", "ERTY"})
            data.RankingNames.push_back(name);
        data.CellInfosLevel = 3;
        data.UserInfo = ::UserInfo{"Maria Lopez", "5550123", "maria@example.com", "", 1};
        return data;
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// One record, its store and the same bytes on a plain file, set up for both ways of saving.
struct SaveSetup {
    Fixture& F = Shared();
    std::vector<std::string> Texts;  // what SaveData stores, per turn, for the plain file
    std::string Target, Temp;
    int Turn = 0;

    SaveSetup() {
        game::SingletonRegistry::ResetAll();
        UserManager& users = UserManager::Instance();
        fs::remove_all(F.Dir / "store");
        users.OpenStore(F.Dir / "store");
        users.UserData = Fixture::Record();
        users.BoardTextProvider = [this] { return F.Boards[Turn % Variants]; };
        ::UserData data = Fixture::Record();
        for (int i = 0; i < Variants; ++i) {
            data.CellInfos = F.Boards[i];
            Texts.push_back(data.ToText());
        }
        Target = (F.Dir / "record.json").string();
        Temp = Target + ".tmp";
    }
    ~SaveSetup() { game::SingletonRegistry::ResetAll(); }

    void SaveData() {
        ++Turn;
        UserManager& users = UserManager::Instance();
        users.UserData->Coin += 1;
        users.SaveData();
    }
    bool WriteFile() {
        const std::string& bytes = Texts[++Turn % Variants];
        int fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        bool ok =
            ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        return ok && std::rename(Temp.c_str(), Target.c_str()) == 0;
    }
};

void BM_SaveData(benchmark::State& state) {
    SaveSetup setup;
    for (auto _ : state)
        setup.SaveData();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(setup.Texts[0].size()));
}

void BM_FileWriteFsyncRename(benchmark::State& state) {
    SaveSetup setup;
    for (auto _ : state)
        if (!setup.WriteFile()) {
            state.SkipWithError("file write failed");
            break;
        }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(setup.Texts[0].size()));
}

// Serialising alone, to see where a save's time goes.
void BM_RecordToText(benchmark::State& state) {
    Fixture& f = Shared();
    ::UserData data = Fixture::Record();
    int turn = 0;
    for (auto _ : state) {
        data.CellInfos = f.Boards[++turn % Variants];
        benchmark::DoNotOptimize(data.ToText());
    }
}

// The two ways taken turn about, so that a busy disk or CPU weighs on both alike.
double g_ratio = 0;
void BM_SaveDataVersusFile(benchmark::State& state) {
    SaveSetup setup;
    std::vector<double> save, file;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        setup.SaveData();
        auto t1 = std::chrono::steady_clock::now();
        if (!setup.WriteFile()) {
            state.SkipWithError("file write failed");
            break;
        }
        auto t2 = std::chrono::steady_clock::now();
        save.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        file.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    state.counters["save_median_us"] = median(save);
    state.counters["file_median_us"] = median(file);
    state.counters["save_mean_us"] = mean(save);
    std::vector<double> sorted = save;
    std::sort(sorted.begin(), sorted.end());
    state.counters["save_p99_us"] = sorted.empty() ? 0.0 : sorted[sorted.size() * 99 / 100];
    state.counters["file_mean_us"] = mean(file);
    if (median(file) > 0) g_ratio = median(save) / median(file);
    state.counters["ratio_median"] = g_ratio;
}

BENCHMARK(BM_RecordToText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FileWriteFsyncRename)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SaveDataVersusFile)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetDevEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("stored record: %zu bytes (board of %d cells: %zu bytes)\n", SaveSetup().Texts[0].size(),
                BoardCells, Shared().Boards[0].size());
    if (g_ratio > 0)
        std::printf(
            "SaveData / (write + fsync + rename), medians taken turn about: %.2f (goal: at most 1.5)\n",
            g_ratio);
    benchmark::Shutdown();
    return 0;
}
