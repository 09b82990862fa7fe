#include "game/rewards/PMDLines.h"

#include "game/net/PMDInfo.h"
#include "game/player/UserInfo.h"
#include "game/player/UserManager.h"
#include "game/screens/ScreenHub.h"
#include "game/tables/TableManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUtil.h"

#include "engine/render/Sprite.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

namespace Rules = MarqueeRules;

std::optional<std::string> PMDLines::Next(Rules::Form form, bool advance) {
    const std::vector<PMDS2CData>& store = PMDInfo::PMD2CDatas();
    int& index = PMDInfo::Index();
    const Rules::LineChoice choice =
        Rules::ChooseLine(index, static_cast<int>(store.size()), advance,
                          [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); });
    index = choice.NextIndex;
    // The line is taken before the refill is asked for: an answer never arrives in between,
    // but a cached or failed one may call back at once.
    std::optional<std::string> text;
    if (choice.Line >= 0) text = Text(store[static_cast<std::size_t>(choice.Line)], form);
    if (choice.Refill) Refill();
    return text;
}

void PMDLines::Refill() {
    const double now = engine::Time::TimeSinceStart();
    if (!_gate.MayAsk(now)) return;
    _gate.Asked(now);
    // The answer fills the store itself; the gate opens again with it (only successes call back).
    ScreenHub::Current().Winners(
        [](std::shared_ptr<PMDS2C>) { ScreenHub::Scoped<PMDLines>()._gate.Answered(); });
}

std::string PMDLines::Text(const PMDS2CData& line, Rules::Form form) {
    UserManager& users = UserManager::Instance();
    const int level = users.UserData ? users.UserData->Level : 1;
    const std::string text =
        Rules::Colored(TableManager::GetTextById(Rules::LineTextId(level)), Rules::ColorOf(form));
    return UIManager::FillPlaceholders(text, {line.Player, line.Times, UIUtil::GoldFormat(line.Count)});
}

void PMDLines::SetHead(engine::Image* head) {
    if (!head) return;
    const int count = UserInfo::GetTypeCount();
    if (count < 1) return;
    const int n = std::uniform_int_distribution<int>(1, count)(_random);
    // Looked up quietly: a country without channel pictures keeps the template's.
    if (auto sprite = engine::Sprite::Load(Rules::HeadPath(UserInfo::GetTypeCountryCode(), n)))
        head->SetSprite(std::move(sprite));
}
