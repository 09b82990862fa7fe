// Answer of the ranking: "level_gold" texts from the service, turned into rows with the
// player names the game keeps for each position.
#pragma once

#include "game/net/S2CBase.h"

#include <optional>
#include <vector>

class RankingS2CData {
public:
    int32_t Rank = 0;    // 0-based position in the service's list
    std::string Player;  // "Player_" + the name kept for this position
    int32_t Level = 0;
    std::string GoldGet;  // a gold amount
};

class RankingS2C : public S2CBase {
public:
    std::optional<std::vector<std::string>> bizResp;  // "level_gold" per row
    std::optional<std::vector<RankingS2CData>> list;  // built by Init

    void Read(AnswerReader& reader) override {
        S2CBase::Read(reader);
        reader.Read("bizResp", bizResp);
    }

    // Builds `list`, appending generated names to UserData.RankingNames for new positions.
    // Entries without "_" or with a level that is not an integer are skipped (one error line).
    void Init() override;
};
