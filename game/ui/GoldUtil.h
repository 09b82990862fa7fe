// The currency picture of the player's country on an Image ("Atlas/Golds/gold_in"), or the
// pile-of-money variant ("Atlas/GoldDui/golds_in"); without one the template's picture stays.
#pragma once

#include "engine/scene/Component.h"

#include <string>

class GoldUtil : public engine::ComponentT<GoldUtil> {
public:
    bool IsDui = false;

    // "Atlas/Golds/gold_" or "Atlas/GoldDui/golds_", then the country code in lower case.
    static std::string PicturePath(bool isDui, const std::string& countryCode);

    void Start() override;
    void Load(const nlohmann::json& j) override { IsDui = j.value("IsDui", false); }
};
