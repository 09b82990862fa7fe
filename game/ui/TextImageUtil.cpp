/*
 * Sets the node's picture once, at start, so a later change of language does not reach it; without
 * an Image it logs and stops.
 */
#include "game/ui/TextImageUtil.h"

#include "game/player/UserManager.h"
#include "game/ui/ResourceManager.h"

#include "engine/log/Log.h"
#include "engine/ui/Image.h"

void TextImageUtil::Start() {
    auto* image = GetComponent<engine::Image>();
    if (!image) {
        engine::Log::Error("Image is null !");
        return;
    }
    image->SetSprite(ResourceManager::Instance().GetSprite("Atlas/TextImages/" + Name + "_" +
                                                           UserManager::Instance().Language));
}
