// The economy configuration the game service hands out (prices, reward amounts, intervals,
// pop-up counts), with the built-in defaults the game plays with until the service says otherwise.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

class ConfigS2CData {
public:
    int32_t InitCoin = 50;                  // coins given on the first run
    int32_t DaoJuConsumeCoinCount = 100;    // coin price of one tool
    int32_t AddHeZiConsumeCoinCount = 500;  // coin price of the extra box slot
    int32_t ReviveConsumeCoinCount = 100;   // coin price of a revive
    int32_t SpecialRewardCoinCount = 5;     // coins given with a claimed special reward
    int32_t LuckBoxCoinCount = 3;           // coins in the lucky box
    int32_t LuckBoxTimeInterval = 120;      // seconds until the lucky box is offered again
    int32_t FPOP1 = 5;                      // special reward at every FPOP1-th clear; 0 never, -1 every clear
    int32_t FPOP2 = 3;                      // declined special-reward offers before a video is forced
    int32_t FV = 5;                         // forced videos shown as interstitials; later ones are rewarded
    int32_t R1 = 7;                         // gold grants from clears before the rating panel shows
    int32_t R2 = 4;                         // lowest star rating that leads to the store review
    std::string RA1 = "1";                  // not read by the game; handed to the host with the rest
    int32_t VCount = 10;                    // daily coin claims per day
    int32_t CoinGetCount = 10;              // coins per daily claim
    int32_t VInterval = 5;                  // least seconds between two daily-claim videos

    // The daily and first-run rules on the held player record: a new day refills the daily
    // coin claims to VCount, and a first start gets InitCoin coins while its account flow runs
    // (never again once it has finished). Idempotent. Defined with the record's owner
    // (UserManager.cpp), which holds the record, the first-run flags and the daily check.
    void Init() const;

    // No video follows a triple clear.
    bool IsPlayAd() const { return false; }

    bool operator==(const ConfigS2CData&) const = default;
};

// Keys are the field names, in the order above. Reading keeps defaults for missing keys and
// nulls; a value of the wrong type keeps the default and logs one error line.
void to_json(nlohmann::json& j, const ConfigS2CData& config);
void to_json(nlohmann::ordered_json& j, const ConfigS2CData& config);
void from_json(const nlohmann::json& j, ConfigS2CData& config);
void from_json(const nlohmann::ordered_json& j, ConfigS2CData& config);
