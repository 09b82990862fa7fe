/*
 * Draws the money pictures from two fixed tables: a country row drives a banknote, a fanned pile
 * and a locked pile, and a channel set row drives the cards and round heads of its payment
 * channels. Generate runs the two passes one after the other; they share only the font book and
 * the writer, and neither uses what the other drew. Each picture starts on a fresh canvas, is
 * painted from back to front and is saved under a name built from the row's code, so a new row
 * needs no new drawing code.
 */
#include "tools/assetgen/MoneyArt.h"

#include "tools/assetgen/Widgets.h"

#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

using namespace shape;
constexpr float Pi = std::numbers::pi_v<float>;

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Codes must be unique because they end the picture names. A \x escape takes in every
// hex digit that follows it, so a symbol that continues with a digit or a letter from a to f needs
// its literal split there.
const std::vector<CurrencyMark>& MoneyArt::Countries() {
    static const std::vector<CurrencyMark> list = {
        {"ae", "\xd8\xaf.\xd8\xa5", Script::Arabic},  // د.إ
        {"ar", "$", Script::Latin},
        {"au", "$", Script::Latin},
        {"bd", "\xe0\xa7\xb3", Script::Bengali},  // ৳
        {"br", "R$", Script::Latin},
        {"ca", "$", Script::Latin},
        {"de", "\xe2\x82\xac", Script::Latin},  // €
        {"fr", "\xe2\x82\xac", Script::Latin},
        {"gb", "\xc2\xa3", Script::Latin},  // £
        {"id", "Rp", Script::Latin},
        {"in", "\xe2\x82\xb9", Script::Latin},  // ₹
        {"jp", "\xc2\xa5", Script::Latin},      // ¥
        {"kr", "\xe2\x82\xa9", Script::Latin},  // ₩
        {"mx", "$", Script::Latin},
        {"np", "\xe0\xa4\xb0\xe0\xa5\x82", Script::Devanagari},  // रू
        {"pe", "S/", Script::Latin},
        {"ph", "\xe2\x82\xb1", Script::Latin},  // ₱
        {"pk", "Rs", Script::Latin},
        {"ru", "\xe2\x82\xbd", Script::Latin},        // ₽
        {"sa", "\xd8\xb1.\xd8\xb3", Script::Arabic},  // ر.س
        {"us", "$", Script::Latin},
    };
    return list;
}

// Count must equal the length of Email: Channels() indexes Email for each i below Count without a
// bounds check.
const std::vector<ChannelSet>& MoneyArt::ChannelSets() {
    // Countries that share a set (AU, CA, US -> "us"; DE, FR -> "de") appear once.
    static const std::vector<ChannelSet> sets = {
        {"ae", 2, {false, false}},
        {"ar", 3, {true, false, false}},
        {"bd", 1, {false}},
        {"br", 2, {true, true}},
        {"de", 1, {true}},
        {"gb", 2, {true, false}},
        {"id", 2, {true, false}},
        {"in", 1, {false}},
        {"jp", 2, {false, false}},
        {"kr", 3, {true, false, false}},
        {"mx", 3, {true, false, false}},
        {"np", 1, {false}},
        {"pe", 1, {false}},
        {"ph", 2, {true, false}},
        {"pk", 2, {false, false}},
        {"ru", 2, {true, false}},
        {"sa", 1, {false}},
        {"us", 3, {true, false, false}},
    };
    return sets;
}

Canvas MoneyArt::Symbol(const CurrencyMark& m, int height) {
    return _fonts.Text(m.Symbol, m.SymbolScript, height, palette::NoteDark.Darker(0.25f));
}

void MoneyArt::Currency() {
    for (const CurrencyMark& m : Countries()) {
        // One mark serves all three pictures. The widgets receive it by pointer, so it has to stay
        // alive until the last note of this country is painted.
        const Canvas mark = Symbol(m, 40);
        const std::string cc = m.Country;

        Canvas note(110, 110);
        widgets::Banknote(note, 55, 55, 104, 68, -8 * Pi / 180, &mark);
        _out.Save("Atlas/Golds/gold_" + cc, note, "money");

        // A fanned pile of notes, the top one carrying the currency mark.
        auto pile = [&](Canvas& c, float cx, float cy) {
            // The notes go down from back to front, and only the last gets the mark, since it
            // covers the other two. Around (120, 100) the centres are (106, 116), (136, 106) and
            // (120, 92).
            widgets::Banknote(c, cx - 14, cy + 16, 170, 96, -16 * Pi / 180, nullptr);
            widgets::Banknote(c, cx + 16, cy + 6, 170, 96, 10 * Pi / 180, nullptr);
            widgets::Banknote(c, cx, cy - 8, 170, 96, -4 * Pi / 180, &mark);
        };
        Canvas dui(240, 200);
        pile(dui, 120, 100);
        widgets::Coin(dui, 50, 150, 26);
        widgets::Coin(dui, 84, 162, 22);
        _out.Save("Atlas/GoldDui/golds_" + cc, dui, "money");

        Canvas locked(260, 220);
        pile(locked, 120, 104);
        // The padlock says the gold is kept safe until the player plays on.
        Canvas lock(72, 80);
        // Angles 0 to Pi give the upper half of the ring, whose ends lie at x = 36 - 17 = 19 and
        // 36 + 17 = 53. The two capsules carry on from there down to y = 42, 4 px below the body's
        // top edge at 38, so the body must be painted after the shackle to hide their ends.
        const Sdf shackle = Union(Arc(36, 34, 17, 5.5f, 0, Pi), Union(Capsule({19, 34}, {19, 42}, 5.5f),
                                                                      Capsule({53, 34}, {53, 42}, 5.5f)));
        lock.Fill(Offset(shackle, 3), palette::Ink);
        lock.Fill(shackle, Vertical(14, Color::Hex(0xe8ecf0), 44, Color::Hex(0x9aa3ad)));
        const Sdf body = RoundRect(10, 38, 62, 76, 10);
        lock.Fill(Offset(body, 3), palette::Ink);
        lock.Fill(body, Vertical(38, palette::CoinLight, 76, palette::CoinDark));
        lock.Fill(Union(Circle(36, 53, 5.5f), Capsule({36, 55}, {36, 65}, 3)), palette::Ink);
        // The shadow belongs to the pile's canvas and has to be there before the padlock is drawn
        // over it.
        locked.Shadow(RoundRect(176, 148, 236, 206, 10), 0, 3, 5, palette::Shadow.WithAlpha(0.35f));
        // Integer arithmetic, multiplied before dividing: 72 * 13 / 10 is 93 and 80 * 13 / 10 is
        // 104, whereas 13 / 10 on its own would be 1.
        locked.Draw(lock, 160, 106, 72 * 13 / 10, 80 * 13 / 10);
        _out.Save("Atlas/PassLevelFailPanel/gold_lock_" + cc, locked, "money");
    }
}

void MoneyArt::Channels() {
    const Tone tones[] = {Tone::Blue(), Tone::Green(), Tone::Purple()};
    // The card carries no words: the payee screens write the channel's name over its right part
    // (x 120..316) in the player's language.
    auto card = [&](const Tone& tone, char32_t icon) {
        Canvas c(320, 130);
        const Sdf s = RoundRect(4, 4, 316, 124, 26);
        c.Shadow(s, 0, 4, 6, palette::Shadow.WithAlpha(0.3f));
        widgets::Button3D(c, 4, 4, 316, 124, 26, tone, 8);
        // The disc spans x 22 to 110, which keeps it clear of the name area that starts at 120.
        c.Fill(Circle(66, 60, 44), Color{1, 1, 1, 0.92f});
        widgets::PlaceWithShadow(c, _fonts.Emoji(icon, 62), 66, 60);
        return c;
    };
    auto head = [&](const Tone& tone, char32_t icon) {
        Canvas c(96, 96);
        c.Shadow(Circle(48, 48, 44), 0, 2, 4, palette::Shadow.WithAlpha(0.3f));
        widgets::RoundButton3D(c, 48, 48, 44, tone, 5);
        widgets::PasteFit(c, _fonts.Emoji(icon, 56), 48, 46, 56, 56);
        return c;
    };
    for (const ChannelSet& set : ChannelSets()) {
        for (int i = 0; i < set.Count; ++i) {
            // Set "us" has Email {true, false, false}: pay_us1 is a blue envelope, pay_us2 a green
            // phone and pay_us3 a purple phone. The tone follows the position alone, so a fourth
            // channel would be blue again.
            const bool email = set.Email[static_cast<size_t>(i)];
            const char32_t icon = email ? 0x2709 : 0x1F4F1;  // e-mail or phone
            const std::string name = std::string("pay_") + set.Code + std::to_string(i + 1);
            _out.Save("Atlas/PaysChannel/" + name, card(tones[i % 3], icon), "money");
            _out.Save("Atlas/Pays/" + name, head(tones[i % 3], icon), "money");
        }
    }
    // The fallback card has a tone that no numbered channel uses, and it gets no round head.
    _out.Save("Atlas/PaysChannel/pay_other", card(Tone::Orange(), 0x1F9FE), "money");
}

void MoneyArt::Generate() {
    Currency();
    Channels();
}

}  // namespace assetgen
