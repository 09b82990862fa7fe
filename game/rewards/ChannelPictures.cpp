/*
 * Fills a payee channel card with its picture and its translated words. Code picks the picture
 * set, Put swaps in a sprite, and PutCaption writes the labels it finds by name under the card.
 * With a null image or card the call does nothing.
 */
#include "game/rewards/ChannelPictures.h"

#include "game/player/UserInfo.h"
#include "game/rewards/logic/WithdrawalRules.h"
#include "game/tables/TableManager.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUtil.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace ChannelPictures {

std::string Code(std::string_view country) {
    // Only card 0 is probed, so a set counts as present even when a later card is missing.
    const std::string code = UserInfo::GetTypeCountryCode(country);
    // Every country of the country table has its set; others fall back to the first one's.
    if (engine::Sprite::Load(WithdrawalRules::ChannelPicture(code, 0))) return code;
    return WithdrawalRules::FallbackPictureCode;
}

void Put(engine::Image* image, const std::string& path) {
    if (!image) return;
    if (auto sprite = ResourceManager::Instance().GetSprite(path)) image->SetSprite(std::move(sprite));
}

void PutCaption(engine::Node* card, const WithdrawalRules::CardCaption& caption) {
    if (!card) return;
    auto label = [card](const char* name) -> engine::Label* {
        engine::Node* n = card->Find(name);
        return n ? n->GetComponent<engine::Label>() : nullptr;
    };
    if (engine::Label* kind = label("Caption")) kind->SetText(TableManager::GetTextById(caption.TextId));
    engine::Label* number = label("Number");
    // A number of 0 or less hides the label, so a card that is filled again doesn't go on showing
    // its earlier number.
    UIUtil::SetObjectActive(number ? number->GetNode() : nullptr, caption.Number > 0);
    if (number && caption.Number > 0)
        number->SetText(
            UIManager::FillPlaceholders(TableManager::GetTextById(WithdrawalRules::ChannelNumberText),
                                        std::vector<std::string>{std::to_string(caption.Number)}));
}

}  // namespace ChannelPictures
