// A picture with words on it in the player's language: "Atlas/TextImages/" + Name + "_" +
// language, set when it starts (cleared when that language has none).
#pragma once

#include "engine/scene/Component.h"

#include <string>

class TextImageUtil : public engine::ComponentT<TextImageUtil> {
public:
    std::string Name;

    void Start() override;
    void Load(const nlohmann::json& j) override { Name = j.value("Name", std::string()); }
};
