/*
 * Rolls a balance on a label. Bind ties the roll to the icon signals of its own currency, launches
 * and landings feed the CountUp, Update advances it while it is counting, and Draw puts the result
 * on the label.
 */
#include "game/screens/CounterRoll.h"

#include "game/ui/UIUtil.h"

#include "engine/scene/Node.h"

engine::Handle<CounterRoll> CounterRoll::On(engine::Label* label, bool gold,
                                            std::function<std::string(double)> format) {
    engine::Node* counter = label ? label->GetNode()->Parent() : nullptr;
    auto* roll = counter ? counter->AddComponent<CounterRoll>() : nullptr;
    if (roll) roll->Bind(label, gold, std::move(format));
    return engine::Handle<CounterRoll>(roll);
}

void CounterRoll::Bind(engine::Label* label, bool gold, std::function<std::string(double)> format) {
    _label = label;
    _gold = gold;
    _format = std::move(format);
    UIUtil::IconsLaunched().Connect(*this, [this](bool gold, int count) {
        if (gold == _gold) _count.Launched(count);
    });
    UIUtil::IconLanded().Connect(*this, [this](bool gold) {
        if (gold != _gold) return;
        _count.Landed();
        Draw();
    });
}

void CounterRoll::Set(double value) {
    _count.Set(value);
    Draw();
}

void CounterRoll::Gain(double value) {
    _count.Gain(value);
    Draw();
}

void CounterRoll::Update(float dt) {
    if (!_count.IsCounting()) return;
    _count.Advance(dt);
    Draw();
}

void CounterRoll::Draw() {
    engine::Label* label = _label.Get();
    if (!label || !_format) return;
    const double shown = _count.Shown();
    // Skips formatting and SetText while the value stands still. _drawnOnce is needed because
    // _drawn starts at 0, so a first balance of 0 would otherwise never be written.
    if (_drawnOnce && shown == _drawn) return;
    _drawnOnce = true;
    _drawn = shown;
    label->SetText(_format(shown));
}
