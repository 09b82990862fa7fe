// What the engine's drawing, input and widgets keep for the whole process, in one place: the
// pointer events, the labels' default language, the focused text field, the renderer the
// textures belong to, and the caches of pictures (sprites by path, materials, label sprites,
// textures, tints, sliced, turned and scaled pictures, fonts and rendered text). The accessors
// (EventSystem::Instance(), Label::DefaultLanguage(), Sprite::Load, FontLibrary::Shared(), ...)
// reach into it; EngineState::Reset() clears what a new scene must not inherit.
//
// It is made on first use and never destroyed: the caches outlive every sprite and label that
// may still hold their pictures while the process exits. The caches whose types are their
// drawing file's own are made by that file on first use; the fonts and the text renderer too,
// as opening the fonts starts the font library.
#pragma once

#include "engine/input/EventSystem.h"
#include "engine/scene/Handle.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class FontLibrary;
struct Material;
class Sprite;
class TextInput;
class TextRenderer;

namespace rendercache {
struct TintStore;
struct SlicedStore;
struct TurnedStore;
struct ScaledStore;
}  // namespace rendercache

struct RenderState {
    EventSystem Events;
    std::string DefaultLanguage;  // a label's language when it names none; empty: English
    Handle<TextInput> FocusedField;

    SDL_Renderer* Renderer = nullptr;                              // the textures below belong to it
    std::unordered_map<std::uint64_t, SDL_Texture*> Textures;      // by sprite id
    std::unordered_map<std::uint64_t, SDL_Texture*> GreyTextures;  // by sprite id
    rendercache::TintStore* Tints = nullptr;
    rendercache::SlicedStore* Sliced = nullptr;
    rendercache::TurnedStore* Turned = nullptr;
    rendercache::ScaledStore* Scaled = nullptr;

    std::atomic<std::uint64_t> NextSpriteId{1};                        // never reset: the caches key by it
    std::unordered_map<std::string, std::shared_ptr<Sprite>> Sprites;  // by resource path
    std::unordered_map<std::string, std::shared_ptr<Material>> Materials;
    std::unordered_map<std::uint64_t, std::weak_ptr<Sprite>> TextSprites;  // by rendered text id
    std::uint64_t LastTextId = 0;  // never reset: the label sprites key by it
    FontLibrary* Fonts = nullptr;
    TextRenderer* Text = nullptr;

    // Inline and without a guard once made, as drawing reads it for every picture.
    static RenderState& Get() {
        RenderState* state = s_state.load(std::memory_order_acquire);
        return state ? *state : Make();
    }

private:
    static RenderState& Make();                                // the first use makes it, once
    static inline std::atomic<RenderState*> s_state{nullptr};  // the holder
};

}  // namespace engine
