/*
 * Turns resource paths into loaded objects, putting the fixed folder before sound and material
 * names and using other paths as given. On failure each getter logs and returns an empty pointer,
 * so callers have to test the result.
 */
#include "game/ui/ResourceManager.h"

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRefs.h"

#include <string>

engine::SpritePtr ResourceManager::GetSprite(std::string_view path) {
    auto sprite = engine::Sprite::Load(path);
    if (!sprite) engine::Log::Error("GetSprite not find path: " + std::string(path));
    return sprite;
}

std::shared_ptr<TextAsset> ResourceManager::GetTextAsset(std::string_view path) {
    auto bytes = engine::Resources::ReadBytes(path);
    if (!bytes) {
        engine::Log::Error("GetTextAsset not find path: " + std::string(path));
        return nullptr;
    }
    auto asset = std::make_shared<TextAsset>();
    asset->Name = std::string(path);
    // Moved, so a large table is not held twice.
    asset->Bytes = std::move(*bytes);
    return asset;
}

std::shared_ptr<engine::AudioClip> ResourceManager::GetSound(std::string_view name) {
    // A name "click" becomes "Audios/click", and the error line shows that full path.
    const std::string path = "Audios/" + std::string(name);
    auto clip = engine::Audio::LoadResource(path);
    if (!clip) engine::Log::Error("GetSound not find path: " + path);
    return clip;
}

std::shared_ptr<engine::Material> ResourceManager::GetMaterial(std::string_view name) {
    const std::string path = "Materials/" + std::string(name);
    auto material = engine::Material::Load(path);
    if (!material) engine::Log::Error("GetMaterial not find path: " + path);
    return material;
}

// The loader is asked only when a .json file is found. The loaded template stays as it is; the
// caller owns a clone.
std::unique_ptr<engine::Node> ResourceManager::InstanceTemplate(std::string_view path) {
    // A missing file gets our one line; a broken one also gets the template loader's reason.
    const engine::Node* source =
        engine::Resources::Find(path, {".json"}) ? engine::Templates::Load(path) : nullptr;
    if (!source) {
        engine::Log::Error("InstanceTemplate not find path: " + std::string(path));
        return nullptr;
    }
    auto copy = engine::Node::CloneTree(*source);
    // Bound on the clone, so its components refer to its own nodes and not to the source's.
    engine::TemplateRefs::BindAll(*copy);
    return copy;
}
