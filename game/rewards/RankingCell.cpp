/*
 * Shows one ranking row. BindRefs fills the handles, then Set writes the whole row from the
 * service's data; RankingRules decides from the rank alone whether a medal or a number shows and
 * which background colour goes with it.
 */
#include "game/rewards/RankingCell.h"

#include "game/rewards/TemplateRef.h"
#include "game/rewards/logic/RankingRules.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/UIUtil.h"

namespace {
// Lets an empty handle pass on as a null node instead of being dereferenced.
engine::Node* NodeOf(const engine::Component* c) {
    return c ? c->GetNode() : nullptr;
}
void SetText(engine::Label* label, std::string text) {
    if (label) label->SetText(std::move(text));
}
}  // namespace

void RankingCell::BindRefs(const engine::TemplateRefs& refs) {
    BG = TemplateRef::Get<engine::Image>(refs, "BG");
    RankingImage = TemplateRef::Get<engine::Image>(refs, "RankingImage");
    Ranking = TemplateRef::Get<engine::Label>(refs, "Ranking");
    Player = TemplateRef::Get<engine::Label>(refs, "Player");
    Level = TemplateRef::Get<engine::Label>(refs, "Level");
    GoldGet = TemplateRef::Get<engine::Label>(refs, "GoldGet");
}

void RankingCell::Set(const RankingS2CData& row) {
    const RankingRules::RowLook look = RankingRules::LookOf(row.Rank);
    // Both nodes are switched on each call, so a cell that is set again never shows the medal and
    // the number together.
    UIUtil::SetObjectActive(NodeOf(RankingImage.Get()), look.ShowMedal);
    UIUtil::SetObjectActive(NodeOf(Ranking.Get()), !look.ShowMedal);
    if (look.ShowMedal) {
        if (engine::Image* medal = RankingImage.Get())
            if (auto sprite = ResourceManager::Instance().GetSprite(look.Medal)) medal->SetSprite(sprite);
    } else {
        SetText(Ranking.Get(), look.Number);
    }
    // Only red, green and blue come from the rules; the alpha the image already has is kept.
    if (engine::Image* bg = BG.Get())
        bg->SetColor({look.Background.R, look.Background.G, look.Background.B, bg->GetColor().A});
    SetText(Player.Get(), row.Player);
    SetText(Level.Get(), std::to_string(row.Level));
    SetText(GoldGet.Get(), UIUtil::GoldFormat(row.GoldGet));
}
