// A balance counter that counts up to a gain as the icons flying to it land, one step per
// icon, instead of showing the new balance before they arrive. A gain no icon flies for rolls
// up in a moment by itself; a spend or a reset shows at once. Plain numbers: the label shows
// Shown().
#pragma once

class CountUp {
public:
    static constexpr float RollDelay = 0.6f;    // seconds: a gain without icons rolls with the pulse
    static constexpr float RollSeconds = 0.5f;  // its roll
    static constexpr float GiveUp = 3;          // icons still missing this long after a gain: shown

    void Set(double value);    // shown at once
    void Gain(double value);   // the new balance, reached as the icons on their way land
    void Launched(int count);  // icons set off towards the counter
    void Landed();             // one of them arrived
    void Advance(float dt);

    double Shown() const { return _shown; }
    bool IsCounting() const { return _shown != _to; }

private:
    void Step();
    double _from = 0, _to = 0, _shown = 0;
    int _expected = 0;  // icons on their way since the last gain
    int _landed = 0;    // of those, arrived
    float _since = 0;   // seconds since the last gain
};
