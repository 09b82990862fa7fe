/*
 * Fills one row of the ranking from the service's data. RankingRules decides from the rank alone
 * whether a medal or a number is shown and which background the row gets; the cell only applies
 * that look and writes the texts. Parts the template does not have are skipped.
 */
#include "game/rewards/RankingCell.h"

#include "game/rewards/logic/RankingRules.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/UIUtil.h"

#include "engine/scene/TemplateRefs.h"

namespace {
engine::Node* NodeOf(const engine::Component* c) {
    return c ? c->GetNode() : nullptr;
}
void SetText(engine::Label* label, std::string text) {
    if (label) label->SetText(std::move(text));
}
}  // namespace

void RankingCell::BindRefs(const engine::TemplateRefs& refs) {
    BG = refs.Find<engine::Image>("BG");
    RankingImage = refs.Find<engine::Image>("RankingImage");
    Ranking = refs.Find<engine::Label>("Ranking");
    Player = refs.Find<engine::Label>("Player");
    Level = refs.Find<engine::Label>("Level");
    GoldGet = refs.Find<engine::Label>("GoldGet");
}

void RankingCell::Set(const RankingS2CData& row) {
    const RankingRules::RowLook look = RankingRules::LookOf(row.Rank);
    // Medal and number exclude each other, and both are switched on every call, so a cell that is
    // set again shows nothing of its former rank. Rank 1, for example, shows the medal and hides
    // the number.
    UIUtil::SetObjectActive(NodeOf(RankingImage.Get()), look.ShowMedal);
    UIUtil::SetObjectActive(NodeOf(Ranking.Get()), !look.ShowMedal);
    if (look.ShowMedal) {
        if (engine::Image* medal = RankingImage.Get())
            if (auto sprite = ResourceManager::Instance().GetSprite(look.Medal)) medal->SetSprite(sprite);
    } else {
        SetText(Ranking.Get(), look.Number);
    }
    // Only the colour changes; the alpha stays as the background had it.
    if (engine::Image* bg = BG.Get())
        bg->SetColor({look.Background.R, look.Background.G, look.Background.B, bg->GetColor().A});
    SetText(Player.Get(), row.Player);
    SetText(Level.Get(), std::to_string(row.Level));
    SetText(GoldGet.Get(), UIUtil::GoldFormat(row.GoldGet));
}
