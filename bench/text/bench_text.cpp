// Text drawing cost per frame on the software renderer the headless game uses (a 1080x1920
// surface), with the label cache warm: a ranking-like screen of 200 short labels in mixed
// scripts, a heavier screen of 200 wrapped messages, and what a cold layout costs.
// Run an optimised build: bench_text --benchmark_repetitions=10 --benchmark_report_aggregates_only
#include "engine/render/TextRenderer.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Pairs a text style with the place of its box on the screen. The screen builders fill vectors of
// these; the frame functions render from Style alone, then add X and Y to the offset that the
// rendered picture carries, so labels that differ only in position ask for the same picture.
struct Label {
    engine::TextStyle Style;
    int X = 0;  // box position on the screen
    int Y = 0;
};

// Fields not set here, such as Color and Align, keep the defaults of TextStyle; callers change
// them on the finished label.
engine::TextStyle Style(std::string text, std::string language, int size, int width, int height) {
    engine::TextStyle s;
    s.Text = std::move(text);
    s.Language = std::move(language);
    s.Size = size;
    s.Width = width;
    s.Height = height;
    s.VerticalAlign = engine::TextVerticalAlign::Middle;
    return s;
}

// Fifty rows of four labels: place, player name, gold amount, level caption.
std::vector<Label> RankingScreen() {
    // The three lists have 15, 12 and 10 entries and are walked with separate remainders, so no
    // two of the fifty rows pair the same name, amount and level. Row 12, for example, takes name
    // 12, amount 0 and level 2.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Aarav", "hi"}, {"محمد", "ar"},   {"さくら", "ja"}, {"민준", "ko"},  {"Иван", "ru"},
        {"রহিম", "bn"},  {"सीता", "ne"},   {"李娜", "zh"},   {"Lucía", "es"}, {"عمران", "ur"},
        {"João", "pt"},  {"Jürgen", "de"}, {"Amélie", "fr"}, {"Putri", "id"}, {"Jose", "fil"},
    };
    const std::vector<std::pair<std::string, std::string>> amounts = {
        {"₹1,23,456.80", "hi"}, {"ر.س.\u200F1,234.50", "ar"}, {"\uFFE51,235", "ja"},
        {"₩123,456", "ko"},     {"1\u00A0234,50₽", "ru"},   {"৳1,23,456.00", "bn"},
        {"नेरू1,234.50", "ne"},   {"\uFFE51,234.50", "zh"},     {"$1,234.50", "es"},
        {"Rs1,235", "ur"},      {"R$1.234,50", "pt"},         {"1.234,50€", "de"},
    };
    const std::vector<std::pair<std::string, std::string>> levels = {
        {"Level 3", "en"}, {"第3关", "zh"},     {"レベル3", "ja"},   {"레벨 3", "ko"}, {"Nível 3", "pt"},
        {"स्तर 3", "hi"},   {"المستوى 3", "ar"}, {"Уровень 3", "ru"}, {"স্তর 3", "bn"},  {"Niveau 3", "fr"},
    };
    // The 200 labels hold 87 distinct styles: 50 places, 15 names, 12 amounts and 10 levels. The
    // rest repeat a style at another position.
    std::vector<Label> labels;
    for (int row = 0; row < 50; ++row) {
        // The last row starts at 49 * 38 = 1862 and ends at 1900, inside the 1920-pixel height.
        // The four boxes end at x = 120, 470, 810 and 1070, so no columns overlap.
        const int y = row * 38;
        const auto& name = names[static_cast<std::size_t>(row) % names.size()];
        const auto& amount = amounts[static_cast<std::size_t>(row) % amounts.size()];
        const auto& level = levels[static_cast<std::size_t>(row) % levels.size()];
        labels.push_back({Style(std::to_string(row + 1), "en", 30, 100, 38), 20, y});
        labels.push_back({Style(name.first, name.second, 30, 340, 38), 130, y});
        labels.push_back({Style(amount.first, amount.second, 30, 330, 38), 480, y});
        labels.push_back({Style(level.first, level.second, 26, 250, 38), 820, y});
        // The colour belongs to the style, so it has to be set before the first render of the
        // label.
        labels.back().Style.Color = SDL_Color{255, 220, 90, 255};
    }
    return labels;
}

// Two hundred wrapped sentences, larger than the screen put together: a worst case.
std::vector<Label> MessageScreen() {
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"Withdrawal failed. Please try again later.", "en"},
        {"提现失败，请稍后再试。", "zh"},
        {"出金に失敗しました。後でもう一度お試しください。", "ja"},
        {"출금에 실패했습니다. 잠시 후 다시 시도해 주세요.", "ko"},
        {"Не удалось вывести средства. Попробуйте позже.", "ru"},
        {"উত্তোলন ব্যর্থ হয়েছে। পরে আবার চেষ্টা করুন।", "bn"},
        {"रकम निकासी असफल भयो। पछि फेरि प्रयास गर्नुहोस्।", "ne"},
        {"فشل السحب. يرجى المحاولة لاحقًا.", "ar"},
        {"رقم نکالنا ناکام رہا۔", "ur"},
        {"<color=#FFEA8F>Player42</color> earned <color=#FFEA8F>$12.50</color> in round 7!", "en"},
    };
    std::vector<Label> labels;
    for (int i = 0; i < 200; ++i) {
        const auto& [text, language] = texts[static_cast<std::size_t>(i) % texts.size()];
        // Two columns of twenty rows give 40 places, so the 200 labels lie five deep. Label 41 has
        // size 28 + 2 * 8 = 44, width 520, x = 540 and y = (20 % 20) * 95 = 0, the same place as
        // label 1. Text, size and width together repeat every 30 labels, which leaves 30 distinct
        // styles.
        Label l{Style(text, language, 28 + (i % 3) * 8, 420 + (i % 2) * 100, 90), (i % 2) * 540,
                (i / 2 % 20) * 95};
        l.Style.Align = (i % 2) ? engine::TextAlign::Center : engine::TextAlign::Natural;
        labels.push_back(l);
    }
    return labels;
}

// Owns the drawing surface, the software renderer on it and the textures made for that renderer.
// It holds raw handles that the destructor frees, so it must not be copied.
struct Target {
    Target() {
        // The driver is chosen when the video subsystem starts, so the hint has to come first; the
        // dummy driver needs no display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        // Textures go before the renderer they belong to, and the renderer before the surface it
        // draws into.
        for (auto& [id, texture] : textures)
            SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // What a label's drawing does: its texture, made once per rendered text.
    SDL_Texture* TextureOf(const engine::RenderedText& text) {
        // Pictures are recognised by Id, not by their text. A text rendered anew under another Id
        // would get a second texture, and entries stay until the target is destroyed.
        auto it = textures.find(text.Id);
        if (it != textures.end()) return it->second;
        SDL_Texture* t = text.Surface ? SDL_CreateTextureFromSurface(renderer, text.Surface) : nullptr;
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // A null texture is stored too, so a label without a picture is looked up in later frames
        // and not tried again.
        textures.emplace(text.Id, t);
        return t;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<std::uint64_t, SDL_Texture*> textures;
};

// Returns the summed area of the pictures drawn. Overlapping labels count in full each time, so on
// the message screen this is work done and not screen covered.
double DrawFrame(Target& target, engine::TextRenderer& text, const std::vector<Label>& labels) {
    SDL_SetRenderDrawColor(target.renderer, 30, 30, 40, 255);
    SDL_RenderClear(target.renderer);
    double pixels = 0;
    for (const auto& label : labels) {
        const auto rendered = text.Render(label.Style);
        SDL_Texture* texture = target.TextureOf(*rendered);
        if (!texture) continue;
        SDL_Rect dst{label.X + rendered->X, label.Y + rendered->Y, rendered->Width, rendered->Height};
        SDL_RenderCopy(target.renderer, texture, nullptr, &dst);
        pixels += static_cast<double>(rendered->Width) * rendered->Height;
    }
    // SDL may queue the copies until now, so presenting is part of the frame's cost.
    SDL_RenderPresent(target.renderer);
    return pixels;
}

// Software-only backends may blit the text pictures straight onto the target instead of going
// through textures; with run-length encoding SDL then skips the transparent pixels in bulk.
double BlitFrame(Target& target, engine::TextRenderer& text, const std::vector<Label>& labels) {
    // The blits write to the surface directly, so this path needs neither the renderer nor a
    // present.
    SDL_FillRect(target.surface, nullptr, SDL_MapRGBA(target.surface->format, 30, 30, 40, 255));
    double pixels = 0;
    for (const auto& label : labels) {
        const auto rendered = text.Render(label.Style);
        if (!rendered->Surface) continue;
        SDL_Rect dst{label.X + rendered->X, label.Y + rendered->Y, rendered->Width, rendered->Height};
        // SDL writes the clipped rectangle back into dst, which is why the area below is taken
        // from the rendered picture.
        SDL_BlitSurface(rendered->Surface, nullptr, target.surface, &dst);
        pixels += static_cast<double>(rendered->Width) * rendered->Height;
    }
    return pixels;
}

enum class Mode { Textures, RleBlits };

// Each call builds its own target and text renderer, so one benchmark's textures do not carry over
// to the next. All of this setup stays outside the timed loop.
void RunScreen(benchmark::State& state, const std::vector<Label>& labels, Mode mode = Mode::Textures) {
    Target target;
    engine::TextRenderer text(engine::FontLibrary::Shared());
    auto frame = [&] {
        return mode == Mode::Textures ? DrawFrame(target, text, labels) : BlitFrame(target, text, labels);
    };
    // The flag is set on the surfaces that the cache hands out again in later frames. It comes
    // before the warm-up frame because SDL encodes a surface when it is first blitted, and that
    // cost should not be timed.
    if (mode == Mode::RleBlits)
        for (const auto& l : labels)
            if (auto r = text.Render(l.Style); r->Surface) SDL_SetSurfaceRLE(r->Surface, 1);
    double pixels = frame();  // warm the cache and the textures
    for (auto _ : state)
        pixels = frame();
    // These are plain values, not divided by the iterations: the pixels are those of the last
    // frame, and the misses include the warm-up.
    state.counters["labels"] = static_cast<double>(labels.size());
    state.counters["text_pixels"] = pixels;
    state.counters["cache_misses"] = static_cast<double>(text.Misses());
}

// 200 labels a frame, cache warm: layout lookups plus blits on the software renderer.
void BM_RankingScreen200Labels(benchmark::State& state) {
    RunScreen(state, RankingScreen());
}
BENCHMARK(BM_RankingScreen200Labels)->Unit(benchmark::kMillisecond);

void BM_MessageScreen200Labels(benchmark::State& state) {
    RunScreen(state, MessageScreen());
}
BENCHMARK(BM_MessageScreen200Labels)->Unit(benchmark::kMillisecond);

void BM_RankingScreen200LabelsRleBlits(benchmark::State& state) {
    RunScreen(state, RankingScreen(), Mode::RleBlits);
}
BENCHMARK(BM_RankingScreen200LabelsRleBlits)->Unit(benchmark::kMillisecond);

void BM_MessageScreen200LabelsRleBlits(benchmark::State& state) {
    RunScreen(state, MessageScreen(), Mode::RleBlits);
}
BENCHMARK(BM_MessageScreen200LabelsRleBlits)->Unit(benchmark::kMillisecond);

// The frame without labels: clear and present.
void BM_EmptyFrame(benchmark::State& state) {
    // This is the base cost to subtract from the texture screens. The blit screens fill the
    // surface and never present, so it does not apply to them.
    RunScreen(state, {});
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// The cache lookups alone (200 per frame).
void BM_Lookup200Labels(benchmark::State& state) {
    engine::TextRenderer text(engine::FontLibrary::Shared());
    const auto labels = RankingScreen();
    // The first pass fills this renderer's cache. No target is needed, since nothing is drawn to a
    // screen.
    for (const auto& l : labels)
        text.Render(l.Style);
    for (auto _ : state)
        for (const auto& l : labels)
            benchmark::DoNotOptimize(text.Render(l.Style));
}
BENCHMARK(BM_Lookup200Labels)->Unit(benchmark::kMicrosecond);

// A cold frame: every label laid out, shaped and drawn again (fonts already open).
void BM_Layout200LabelsUncached(benchmark::State& state) {
    engine::TextRenderer text(engine::FontLibrary::Shared());
    const auto labels = RankingScreen();
    // This untimed pass opens the fonts, so the loop measures layout and drawing without font
    // loading.
    for (const auto& l : labels)
        text.RenderUncached(l.Style);
    for (auto _ : state)
        for (const auto& l : labels)
            benchmark::DoNotOptimize(text.RenderUncached(l.Style));
}
BENCHMARK(BM_Layout200LabelsUncached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
