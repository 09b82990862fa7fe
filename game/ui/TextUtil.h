// A label that shows row Id of the text table in the player's language, set when it starts.
#pragma once

#include "engine/scene/Component.h"

class TextUtil : public engine::ComponentT<TextUtil> {
public:
    int Id = 0;

    void Start() override;
    void Load(const nlohmann::json& j) override { Id = j.value("Id", 0); }
};
