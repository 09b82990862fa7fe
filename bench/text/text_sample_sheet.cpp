// Draws one line per language of the game, a few mixed-script lines and gold amounts in five
// cultures onto a 1080x1920 picture, with the software renderer the headless game uses.
// Usage: text_sample_sheet [OUT.png]   (default: <build>/text-sample-sheet.png)
#include "engine/render/TextRenderer.h"
#include "game/ui/CurrencyFormat.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Renders sample texts off screen and saves them as a PNG. main draws through a software renderer
// straight into an SDL surface, so the picture can be written from that surface without a window.
// Every row is a label on the left and a framed box on the right, first for the samples and then
// for the amounts of each culture, with y carrying the position from one loop to the next.
// Everything must be drawn and presented before the surface is saved.
struct Sample {
    std::string Label;  // what the line is, in Latin letters
    std::string Text;
    std::string Language;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string usage =
        "usage: text_sample_sheet [OUT.png]\n"
        "  draws every language of the game, mixed scripts and gold amounts onto a\n"
        "  1080x1920 picture (default " SHELFMATCH_BINARY_DIR "/text-sample-sheet.png)\n";
    // Help is checked first, as the next test rejects every argument that starts with a dash.
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (argc > 2 || (argc > 1 && argv[1][0] == '-')) {
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    const std::string out =
        argc > 1 ? argv[1] : std::string(SHELFMATCH_BINARY_DIR) + "/text-sample-sheet.png";
    // Has to be set before SDL_Init picks a driver; the dummy one needs no display, so this also
    // runs on a machine without a screen.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    // The renderer draws into this surface's memory but does not own it, so both are released
    // separately at the end.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_SetRenderDrawColor(renderer, 32, 36, 48, 255);
    SDL_RenderClear(renderer);

    const std::vector<Sample> samples = {
        {"en", "Hello", "en"},
        {"zh", "你好", "zh"},
        {"ja", "こんにちは", "ja"},
        {"ko", "안녕하세요", "ko"},
        {"pt", "Olá", "pt"},
        {"de", "Hallo, schön", "de"},
        {"fr", "Bonjour, ça va", "fr"},
        {"id", "Halo", "id"},
        {"ru", "Привет", "ru"},
        {"bn", "নমস্কার", "bn"},
        {"ne", "नमस्कार", "ne"},
        {"hi", "नमस्ते क्ष", "hi"},
        {"ar", "مرحبا", "ar"},
        {"ur", "خوش آمدید", "ur"},
        {"es", "¡Hola!", "es"},
        {"fil", "Kumusta", "fil"},
        {"mixed", "Score: مرحبا 123", "en"},
        {"rtl", "مرحبا 123 Level", "ar"},
        {"rich", "<color=#E53E06>Level</color> <size=60>3</size> <color=#FFCC0580>half</color>", "en"},
    };
    const char* cultures[] = {"hi-IN", "bn-BD", "ar-SA", "ja-JP", "ru-RU", "zh-CN", "ko-KR"};

    engine::TextRenderer& text = engine::TextRenderer::Shared();
    // Draws one text with its box's corner at boxX, boxY. The renderer's result carries its own
    // offset inside that box, which is added here. A text with no surface draws nothing. The
    // texture lasts for this call only, while the surface is left alone, as it is not made here.
    auto draw = [&](const engine::TextStyle& style, int boxX, int boxY) {
        auto r = text.Render(style);
        if (!r->Surface) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, r->Surface);
        // Blending lets the background and the frame show through the transparent parts of the
        // text.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_Rect dst{boxX + r->X, boxY + r->Y, r->Width, r->Height};
        SDL_RenderCopy(renderer, t, nullptr, &dst);
        SDL_DestroyTexture(t);
    };
    auto box = [&](int x, int y, int w, int h) {
        SDL_SetRenderDrawColor(renderer, 70, 76, 96, 255);
        SDL_Rect r{x, y, w, h};
        SDL_RenderDrawRect(renderer, &r);
    };

    // Each row takes 70 pixels, a box of 66 and a gap of 4. The 19 samples and 7 cultures make 26
    // rows, the last from 1790 to 1856; a 27th would end at 1926, below the edge of the picture at
    // 1920.
    int y = 40;
    for (const auto& s : samples) {
        engine::TextStyle label;
        label.Text = s.Label;
        label.Size = 36;
        label.Color = {150, 160, 190, 255};
        draw(label, 40, y + 8);

        engine::TextStyle line;
        line.Text = s.Text;
        line.Size = 46;
        line.Language = s.Language;
        // Same size as the frame drawn below, so text that leaves its box is easy to see. The box
        // ends at 200 + 840 = 1040, which leaves 40 pixels on the right, like the margin before
        // the labels.
        line.Width = 840;
        line.Height = 66;
        line.VerticalAlign = engine::TextVerticalAlign::Middle;
        // The frame comes first, so that the text lies on top of it.
        box(200, y, 840, 66);
        draw(line, 200, y);
        y += 70;
    }
    for (const char* culture : cultures) {
        engine::TextStyle label;
        label.Text = culture;
        label.Size = 36;
        label.Color = {150, 160, 190, 255};
        draw(label, 40, y + 8);

        engine::TextStyle gold;
        // The amounts are passed as text. The first has enough whole digits for grouping to show,
        // and both have decimals for the culture's separator.
        gold.Text =
            CurrencyFormat::Format("123456.78", culture) + "   " + CurrencyFormat::Format("1234.5", culture);
        gold.Size = 46;
        gold.Color = {255, 220, 90, 255};
        gold.Width = 840;
        gold.Height = 66;
        gold.VerticalAlign = engine::TextVerticalAlign::Middle;
        box(200, y, 840, 66);
        draw(gold, 200, y);
        y += 70;
    }

    // SDL may hold drawing commands back in a queue; presenting carries them out, so the surface
    // is complete before it is saved.
    SDL_RenderPresent(renderer);
    const bool saved = IMG_SavePNG(target, out.c_str()) == 0;
    if (saved)
        std::printf("wrote %s\n", out.c_str());
    else
        std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), IMG_GetError());
    // The renderer goes before the surface it draws into, and both before SDL itself is shut down.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    SDL_Quit();
    return saved ? 0 : 1;
}
