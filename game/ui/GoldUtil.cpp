/*
 * Shows the gold picture for the player's country on this node's Image, once at start.
 */
#include "game/ui/GoldUtil.h"

#include "game/player/UserManager.h"
#include "game/ui/ResourceManager.h"

#include "engine/log/Log.h"
#include "engine/ui/Image.h"

#include <cctype>

// Country "IN" gives "Atlas/Golds/gold_in". The cast to unsigned char matters because std::tolower
// is undefined for negative values.
std::string GoldUtil::PicturePath(bool isDui, const std::string& countryCode) {
    std::string path = isDui ? "Atlas/GoldDui/golds_" : "Atlas/Golds/gold_";
    for (char c : countryCode)
        path += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

void GoldUtil::Start() {
    auto* image = GetComponent<engine::Image>();
    if (!image) {
        engine::Log::Error("Image is null !");
        return;
    }
    // Without a sprite the image keeps its picture and size.
    if (auto sprite =
            ResourceManager::Instance().GetSprite(PicturePath(IsDui, UserManager::Instance().CountryCode))) {
        image->SetSprite(std::move(sprite));
        image->SetNativeSize();
    }
}
