// Loads what lies behind resource paths: pictures, text assets, sounds ("Audios/" + name),
// materials ("Materials/" + name) and copies of templates ("panels/MainPanel"). Each gives
// nothing, after one error line naming the path, when the path holds nothing.
#pragma once

#include "game/core/Singleton.h"
#include "game/ui/TextAsset.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string_view>

namespace engine {
class AudioClip;
}

class ResourceManager : public Singleton<ResourceManager> {
public:
    engine::SpritePtr GetSprite(std::string_view path);
    std::shared_ptr<TextAsset> GetTextAsset(std::string_view path);
    std::shared_ptr<engine::AudioClip> GetSound(std::string_view name);
    std::shared_ptr<engine::Material> GetMaterial(std::string_view name);
    // A new copy of the template (references bound), not yet in any scene: the caller attaches it.
    std::unique_ptr<engine::Node> InstanceTemplate(std::string_view path);
};
