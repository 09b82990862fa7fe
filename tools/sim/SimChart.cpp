/*
 * Turns the triples of each life into a histogram of percentages per model and saves the panels as
 * one PNG. Write opens the fonts, draws with a software renderer into a memory surface and saves
 * that surface last. The bin width comes from the longest life of any model, so the panels share
 * one horizontal axis, while each has its own vertical scale. A failed setup step or save sets the
 * error text and returns false, and the owning objects release what was already acquired.
 */
#include "tools/sim/SimChart.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr const char* RegularFace = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* BoldFace = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";

SDL_Color ColorOf(SimModel model) {
    switch (model) {
    case SimModel::Random:
        return {128, 128, 136, 255};
    case SimModel::Greedy:
        return {36, 104, 214, 255};
    case SimModel::GreedyTools:
        return {230, 126, 22, 255};
    }
    return {0, 0, 0, 255};
}

// Owns the three faces; the null check lets it clean up after only some of them opened, as on the
// early return in Write.
struct Fonts {
    TTF_Font* Title = nullptr;
    TTF_Font* Label = nullptr;
    TTF_Font* Small = nullptr;
    ~Fonts() {
        for (TTF_Font* f : {Title, Label, Small})
            if (f) TTF_CloseFont(f);
    }
};

enum class Align { Left, Centre, Right };

// Draws one line of text with (x, y) as the top left, top middle or top right corner according to
// align. A non-zero angle overrides align and makes (x, y) the middle of the text. Text that
// cannot be rendered is skipped.
void Text(SDL_Renderer* r, TTF_Font* font, const std::string& text, int x, int y, SDL_Color color,
          Align align = Align::Left, double angle = 0) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!s) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_Rect dst{x, y, s->w, s->h};
    if (align == Align::Centre) dst.x -= s->w / 2;
    if (align == Align::Right) dst.x -= s->w;
    if (angle != 0) {
        // Turned about its centre, which sits at (x, y).
        dst.x = x - s->w / 2;
        dst.y = y - s->h / 2;
    }
    // The null centre makes SDL turn the texture about the middle of dst; positive angles go
    // clockwise, so -90 reads upwards.
    SDL_RenderCopyEx(r, t, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
}

// The alpha comes from the argument; c.a is ignored.
void Color(SDL_Renderer* r, SDL_Color c, Uint8 alpha = 255) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, alpha);
}

// Shifts the line both down and across, so that flat and steep lines both gain thickness. The
// offsets include both ends: a width of 2 gives -1, 0 and 1, three pixels across.
void ThickLine(SDL_Renderer* r, int x0, int y0, int x1, int y1, int width) {
    for (int d = -width / 2; d <= width / 2; ++d) {
        SDL_RenderDrawLine(r, x0, y0 + d, x1, y1 + d);
        SDL_RenderDrawLine(r, x0 + d, y0, x1 + d, y1);
    }
}

// Whole values lose their decimals: 5 gives "5" and 2.5 gives "2.5".
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, v == std::floor(v) ? "%.0f" : "%.1f", v);
    return text;
}

}  // namespace

// The integer division gives the index of the bar that holds top. For top = 95 and target = 40,
// 95/1 = 95 and 95/2 = 47 are too many, and 95/5 = 19 fits, so the width is 5.
int SimChart::BinWidth(std::int64_t top, int target) {
    for (int w : {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000})
        if (top / w <= target) return w;
    return 10000;
}

bool SimChart::Write(const std::string& file, const std::vector<SimModelResult>& results,
                     const std::string& subtitle, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start the font library: ") + TTF_GetError();
        return false;
    }
    Fonts fonts;
    fonts.Title = TTF_OpenFont(BoldFace, 30);
    fonts.Label = TTF_OpenFont(RegularFace, 22);
    fonts.Small = TTF_OpenFont(RegularFace, 18);
    if (!fonts.Title || !fonts.Label || !fonts.Small) {
        error = std::string("cannot open the Noto Sans faces (package fonts-noto-core): ") + TTF_GetError();
        return false;
    }
    // Declared before the renderer, so it is destroyed after it: the renderer draws into this
    // surface and must not outlive it.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(
        SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer);
    if (!renderer) {
        error = SDL_GetError();
        return false;
    }
    SDL_Renderer* r = renderer.get();
    // Without blending the alpha of the bars would have no effect and they would hide the grid
    // lines.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const SDL_Color ink{40, 40, 48, 255}, grid{225, 225, 232, 255}, faint{110, 110, 120, 255};
    Color(r, {255, 255, 255, 255});
    SDL_RenderClear(r);

    // The bins: up to the longest life of any model, so that no life is left out.
    std::int64_t top = 1;
    for (const auto& m : results)
        for (std::int32_t v : m.Triples)
            top = std::max<std::int64_t>(top, v);
    const int bin = BinWidth(top);
    // The extra bin holds top itself: top = 95 with bins of 5 gives 95 / 5 + 1 = 20 bins, the last
    // for 95 to 99.
    const int bins = static_cast<int>(top / bin) + 1;
    std::vector<std::vector<double>> share(results.size(),
                                           std::vector<double>(static_cast<std::size_t>(bins), 0));
    // Each life adds an equal part of 100, so the bars of one model sum to 100 percent whatever
    // its number of lives.
    for (std::size_t m = 0; m < results.size(); ++m) {
        const auto& t = results[m].Triples;
        for (std::int32_t v : t)
            if (v / bin < bins)
                share[m][static_cast<std::size_t>(v / bin)] += 100.0 / static_cast<double>(t.size());
    }
    // One panel per model, one above the other on a shared axis of triples, each scaled to its own
    // highest bar: a model whose lives all end alike would otherwise flatten the others.
    const int left = 110, right = Width - 40, panelsTop = 120, xAxisRoom = 90;
    // At least 1, because the panel height is divided by it.
    const int count = std::max<int>(1, static_cast<int>(results.size()));
    const int panelGap = 34;
    // With three models this is (800 - 120 - 90 - 68) / 3 = 174 pixels.
    const int panelH = (Height - panelsTop - xAxisRoom - panelGap * (count - 1)) / count;
    // The axis ends at bins * bin, the right edge of the last bar, not at the longest life. With
    // 20 bins of 5, X(50) is 110 + 1250 * 50 / 100 = 735.
    auto X = [&](double triples) { return left + static_cast<int>((right - left) * triples / (bins * bin)); };

    Text(r, fonts.Title, "Triples per life on level 3", left, 22, ink);
    Text(r, fonts.Label, subtitle, left, 64, faint);
    // A multiple of the bin width, so grid lines and labels fall on bar edges: 20 bins of 5 give a
    // step of 10.
    const int xStep = bin * std::max(1, bins / 10);
    const int plotBottom = panelsTop + count * panelH + (count - 1) * panelGap;
    for (std::size_t m = 0; m < results.size(); ++m) {
        const auto& res = results[m];
        const SDL_Color c = ColorOf(res.Model);
        const int top = panelsTop + static_cast<int>(m) * (panelH + panelGap);
        const int bottom = top + panelH;
        // Starting at 1 keeps yTop above zero, which Y divides by, even for a model without lives.
        double peak = 1;
        for (double v : share[m])
            peak = std::max(peak, v);
        // Picks the first step that needs at most four intervals. A peak of 17 gives 17 / 5 = 3.4,
        // so the step is 5 and yTop becomes 20.
        double yStep = 1;
        for (double step : {1.0, 2.0, 2.5, 5.0, 10.0, 20.0, 25.0, 50.0})
            if (peak / step <= 4) {
                yStep = step;
                break;
            }
        // The small subtraction stops rounding noise in the summed shares from adding a whole step
        // above the peak.
        const double yTop = std::ceil(peak / yStep - 1e-9) * yStep;
        // The 30 pixels kept free at the top of the panel hold the swatch and the caption.
        auto Y = [&](double percent) {
            return bottom - static_cast<int>((bottom - top - 30) * percent / yTop);
        };
        for (double y = 0; y <= yTop + 1e-9; y += yStep) {
            Color(r, grid);
            SDL_RenderDrawLine(r, left, Y(y), right, Y(y));
            Text(r, fonts.Small, Number(y) + "%", left - 12, Y(y) - 12, faint, Align::Right);
        }
        for (int x = 0; x <= bins * bin; x += xStep) {
            Color(r, grid);
            SDL_RenderDrawLine(r, X(x), top + 30, X(x), bottom);
        }
        // The bars.
        for (int b = 0; b < bins; ++b) {
            const double v = share[m][static_cast<std::size_t>(b)];
            if (v <= 0) continue;
            // One pixel is left free on each side to part neighbouring bars, with a width of at
            // least 1 so that a narrow bar still shows.
            SDL_Rect bar{X(b * bin) + 1, Y(v), std::max(1, X((b + 1) * bin) - X(b * bin) - 2), bottom - Y(v)};
            Color(r, c, 200);
            SDL_RenderFillRect(r, &bar);
        }
        Color(r, ink);
        SDL_RenderDrawLine(r, left, bottom, right, bottom);
        SDL_RenderDrawLine(r, left, top + 30, left, bottom);
        // The median, dashed, through the bar it falls in.
        const int mx = X(static_cast<double>(res.TriplesPerLife.Median) + 0.5);
        Color(r, ink);
        for (int y = top + 30; y < bottom; y += 12)
            ThickLine(r, mx, y, mx, std::min(bottom, y + 6), 2);
        char text[200];
        std::snprintf(text, sizeof text, "%s   mean %.2f   p10 %lld   median %lld (dashed)   p90 %lld",
                      std::string(SimModelName(res.Model)).c_str(), res.TriplesPerLife.Mean,
                      static_cast<long long>(res.TriplesPerLife.P10),
                      static_cast<long long>(res.TriplesPerLife.Median),
                      static_cast<long long>(res.TriplesPerLife.P90));
        Color(r, c);
        SDL_Rect swatch{left + 4, top + 6, 22, 14};
        SDL_RenderFillRect(r, &swatch);
        Text(r, fonts.Label, text, left + 36, top - 4, ink);
    }
    for (int x = 0; x <= bins * bin; x += xStep)
        Text(r, fonts.Small, std::to_string(x), X(x), plotBottom + 8, faint, Align::Centre);
    Text(r, fonts.Label,
         bin == 1 ? "triples in one life" : "triples in one life (bars of " + std::to_string(bin) + ")",
         (left + right) / 2, plotBottom + 40, ink, Align::Centre);
    Text(r, fonts.Label, "share of lives", 30, (panelsTop + plotBottom) / 2, ink, Align::Left, -90);
    // Flushes the queued drawing into the surface, which has to happen before the surface is
    // saved.
    SDL_RenderPresent(r);
    if (IMG_SavePNG(surface.get(), file.c_str()) != 0) {
        error = "cannot write " + file + ": " + IMG_GetError();
        return false;
    }
    return true;
}
