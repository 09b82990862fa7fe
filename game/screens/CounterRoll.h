// Draws one balance of the main screen through CountUp: a gain counts up on the label as the
// icons flying to this counter land. The main screen puts one on each of its two counters.
#pragma once

#include "game/screens/logic/CountUp.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Label.h"

#include <functional>
#include <string>

class CounterRoll : public engine::ComponentT<CounterRoll> {
public:
    // A roll for `label`, put on its parent (the counter): the icons it counts (gold or coins)
    // and how a value reads. Empty without a label.
    static engine::Handle<CounterRoll> On(engine::Label* label, bool gold,
                                          std::function<std::string(double)> format);
    void Bind(engine::Label* label, bool gold, std::function<std::string(double)> format);

    // The balance now: counted up to as the icons land when it is a gain, else shown at once.
    void Show(double value, bool isGain) { isGain ? Gain(value) : Set(value); }
    void Set(double value);   // shown at once
    void Gain(double value);  // counted up to as the icons land
    double Shown() const { return _count.Shown(); }

    void Update(float dt) override;

private:
    void Draw();
    engine::Handle<engine::Label> _label;
    std::function<std::string(double)> _format;
    CountUp _count;
    bool _gold = true;
    bool _drawnOnce = false;
    double _drawn = 0;
};
