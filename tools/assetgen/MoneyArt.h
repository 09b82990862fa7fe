// The pictures of money by country: the gold balance's banknote "Atlas/Golds/gold_{cc}", the
// pile of notes "Atlas/GoldDui/golds_{cc}", the locked pile "Atlas/PassLevelFailPanel/gold_lock_{cc}"
// (cc = lower-case country code), and the payment channel cards "Atlas/PaysChannel/pay_{set}{n}"
// and round heads "Atlas/Pays/pay_{set}{n}" for each country's channel picture set.
#pragma once

#include "tools/assetgen/AssetWriter.h"
#include "tools/assetgen/FontBook.h"

#include <string>
#include <vector>

namespace assetgen {

// A country of the game's country table and how its currency is marked.
struct CurrencyMark {
    const char* Country;  // lower case, as in the picture names
    const char* Symbol;   // UTF-8
    Script SymbolScript;
};

// A channel picture set: its code, how many channels it has, and which pay by e-mail.
struct ChannelSet {
    const char* Code;
    int Count;
    std::vector<bool> Email;  // per channel, 0-based
};

class MoneyArt {
public:
    MoneyArt(FontBook& fonts, AssetWriter& out) : _fonts(fonts), _out(out) {}

    static const std::vector<CurrencyMark>& Countries();
    static const std::vector<ChannelSet>& ChannelSets();

    void Generate();

private:
    Canvas Symbol(const CurrencyMark& m, int height);
    void Currency();
    void Channels();

    FontBook& _fonts;
    AssetWriter& _out;
};

}  // namespace assetgen
