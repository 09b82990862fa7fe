// Answer of the marquee: "time_gold" texts of recent winners, turned into ticker lines with a
// made-up player name each.
#pragma once

#include "game/net/PMDS2CData.h"
#include "game/net/S2CBase.h"

#include <optional>
#include <vector>

class PMDS2C : public S2CBase {
public:
    std::optional<std::vector<std::string>> bizResp;  // "time_gold" per line
    std::optional<std::vector<PMDS2CData>> list;      // built by Init

    void Read(AnswerReader& reader) override {
        S2CBase::Read(reader);
        reader.Read("bizResp", bizResp);
    }

    // Builds `list`; entries without "_" are skipped (one error line). Run on success only.
    void Init() override;
};
