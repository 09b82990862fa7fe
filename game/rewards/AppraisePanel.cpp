/*
 * Keeps one tapped index and redraws the whole star row from it. BindRefs has to collect the
 * buttons before Init wires them. Confirming and closing both end in Close, but only confirming
 * looks at the rating.
 */
#include "game/rewards/AppraisePanel.h"

#include "game/rewards/logic/AppraiseRules.h"
#include "game/ui/ResourceManager.h"

#include "engine/ui/Image.h"

namespace Rules = AppraiseRules;

void AppraisePanel::BindRefs(const engine::TemplateRefs& refs) {
    StarsBtn.clear();
    // Stops at the first missing number: with keys 0, 1 and 3, only two stars are bound.
    for (int i = 0; refs.Has("StarsBtn." + std::to_string(i)); ++i)
        StarsBtn.push_back(Bind<engine::Button>(refs, "StarsBtn." + std::to_string(i)));
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    SureBtn = Bind<engine::Button>(refs, "SureBtn");
}

void AppraisePanel::Init() {
    BasePanel::Init();
    _starCount = 0;
    for (std::size_t i = 0; i < StarsBtn.size(); ++i) {
        // Captured by value, so each handler keeps its own position after the loop has moved on.
        const int index = static_cast<int>(i);
        Wire(
            StarsBtn[i].Get(), [this, index] { Star(index); }, false);
    }
    Wire(CloseBtn.Get(), [this] { Close(); });
    Wire(SureBtn.Get(), [this] { Sure(); });
}

void AppraisePanel::Refresh() {
    for (std::size_t i = 0; i < StarsBtn.size(); ++i) {
        engine::Button* star = StarsBtn[i].Get();
        auto* image = star ? star->GetComponent<engine::Image>() : nullptr;
        if (!image) continue;
        if (auto sprite =
                ResourceManager::Instance().GetSprite(Rules::StarPicture(static_cast<int>(i), _starCount)))
            image->SetSprite(sprite);
    }
}

void AppraisePanel::Star(int index) {
    _starCount = index;
    Refresh();
}

void AppraisePanel::Sure() {
    // Worked out before closing. The index is 0-based, so a tap on the third star passes 2.
    const bool review = Rules::OpensReview(_starCount, Ctx().Config().R2);
    Close();
    if (review) Ctx().OpenReview();
}
