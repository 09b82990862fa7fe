// The tunable economy of the game service: the configuration handed to every player, how much
// gold a triple, a level and a special reward are worth, when a withdrawal is allowed, and how
// the ranking and the winner lines are filled. Every value has a documented default; an operator
// may override any of them from a JSON file whose keys are the field names below.
#pragma once

#include "service/src/PayoutRules.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace service {

struct EconomySettings {
    // The configuration answer, member for member; the defaults are the game's own built-in ones.
    struct ConfigValues {
        int32_t InitCoin = 50;                  // coins on a first run
        int32_t DaoJuConsumeCoinCount = 100;    // coin price of one tool
        int32_t AddHeZiConsumeCoinCount = 500;  // coin price of the extra box slot
        int32_t ReviveConsumeCoinCount = 100;   // coin price of a revive
        int32_t SpecialRewardCoinCount = 5;     // coins given with a claimed special reward
        int32_t LuckBoxCoinCount = 3;           // coins in the lucky box
        int32_t LuckBoxTimeInterval = 120;      // seconds until the lucky box comes back
        int32_t FPOP1 = 5;                      // every FPOP1-th triple of a level asks for a special reward
        int32_t FPOP2 = 3;                      // declined special rewards before a video is forced
        int32_t FV = 5;                         // forced videos shown as interstitials
        int32_t R1 = 7;                         // gold grants before the rating prompt
        int32_t R2 = 4;                         // lowest star rating sent to the store review
        std::string RA1 = "1";                  // passed on to the host as it is
        int32_t VCount = 10;                    // daily coin claims per day
        int32_t CoinGetCount = 10;              // coins per daily claim
        int32_t VInterval = 5;                  // least seconds between two daily-claim videos
    };
    ConfigValues Config;

    // Gold, in the player's local currency units (answers carry two decimals).
    double GoldPerTripleStart = 0.50;    // gold for one triple at an empty balance
    double GoldPerTripleMin = 0.01;      // the per-triple gold never falls below this
    double GoldHalvingBalance = 20.0;    // every this much balance halves the per-triple gold; 0 = flat
    double LevelPassBonus = 0.20;        // extra gold per reported level, falling like a triple's
    int32_t MaxTriplesPerReport = 500;   // triples credited at most per report (more are ignored)
    double SpecialRewardTriples = 10.0;  // a special reward is worth this many triples at the current rate
    int32_t SpecialRewardsPerDay = 30;   // offers per player and day; later asks get no offer
    int32_t SpecialRewardOfferSeconds = 900;  // an offer not claimed within this many seconds lapses
    double WithdrawThreshold = 100.0;         // least balance a withdrawal is accepted for

    // What could have been played: triples (and level bonuses) are credited at most at these rates
    // per second of time since the player's previous report, plus a burst that real play and a fast
    // scripted player never exhaust. Beyond it a report is answered, but the excess earns nothing.
    double TriplesPerSecond = 1.0;  // triples creditable per elapsed second; 0 = no bound
    int32_t TripleBurst = 1000;     // triples creditable at once after a pause (and at the start)
    double LevelsPerSecond = 0.1;   // level bonuses payable per elapsed second; 0 = no bound
    int32_t LevelBurst = 30;        // level bonuses payable at once
    // A request sent again under its "request-id" (a retry, a resend after a lost answer or a
    // restart) gets the answer it got the first time: the answers of each player's last
    // RememberedRequests requests are kept, none older than RememberedRequestSeconds.
    int32_t RememberedRequests = 16;                // per player
    int32_t RememberedRequestSeconds = 30 * 86400;  // = 30 days
    // Refuse a sign-code the player already sent (ERR-SIGN). Off by default: the documents let a
    // host hand out any marker code, even the same one every time, and repeats are recognised by
    // their request-id; forged volume is bounded by the report allowances.
    bool RefuseReusedSignCode = false;
    int32_t RememberedSignCodes = 256;  // per player, when the check is on: the last this many

    // Ranking: real players by gold earned, among made-up rivals whose figures grow with time.
    int32_t RankingSize = 20;  // entries in the ranking answer
    int32_t RankingBots = 30;  // made-up rivals

    // Winner lines: recent real withdrawals first, the rest made up.
    int32_t WinnerLinesPerAnswer = 20;  // lines per marquee answer
    double WinnerGoldMin = 100.0;       // made-up payouts lie between these two amounts
    double WinnerGoldMax = 600.0;
    int32_t WinnerRecentHours = 24;  // real withdrawals appear in the lines for this long

    // Which withdrawals are paid at once and which wait for a person (the "Payouts" object).
    PayoutRules Payouts;

    // Checks every value against its allowed range; the first problem goes to `error`.
    bool Validate(std::string& error) const;

    // Reads a settings file: any subset of the fields above (the configuration values inside a
    // "Config" object, the payout rules inside a "Payouts" object). Unknown keys and wrong types are errors,
    // so a typo never goes unnoticed. `out` keeps its values for keys the text does not name.
    static bool FromJsonText(std::string_view text, EconomySettings& out, std::string& error);

    // The configuration answer: every configuration value under its wire name, in wire order.
    nlohmann::ordered_json ConfigAnswer() const;

    // The whole settings as JSON, in the form FromJsonText reads (handy as a template file).
    std::string ToJsonText() const;
};

}  // namespace service
