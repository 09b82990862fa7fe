#include "game/rewards/ChannelPictures.h"

#include "game/player/UserInfo.h"
#include "game/rewards/logic/WithdrawalRules.h"
#include "game/ui/ResourceManager.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace ChannelPictures {

std::string Code(std::string_view country) {
    const std::string code = UserInfo::GetTypeCountryCode(country);
    // Every country of the country table has its set; others fall back to the first one's.
    if (engine::Sprite::Load(WithdrawalRules::ChannelPicture(code, 0))) return code;
    return WithdrawalRules::FallbackPictureCode;
}

void Put(engine::Image* image, const std::string& path) {
    if (!image) return;
    if (auto sprite = ResourceManager::Instance().GetSprite(path)) image->SetSprite(std::move(sprite));
}

}  // namespace ChannelPictures
