// Helpers every panel uses: button wiring (input debounce, click sound, press animation),
// flying coin and gold icons, greying out a subtree, and gold amounts in local currency.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Signal.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Node;
}  // namespace engine
struct CurrencyCulture;

class UIUtil {
public:
    static constexpr float ClickMaskSeconds = 0.2f;  // a click blocks all input this long
    static constexpr float FlySeconds = 0.5f;
    static constexpr float FlyDelaySeconds = 0.5f;  // before the first icon leaves
    static constexpr float FlyStaggerSeconds = 0.1f;
    static constexpr float FlyBurstRadius = 4.5f;  // world units, times the scale

    // Wires a button: colour tint while pressed, a press animation when asked (each call adds
    // one more), and one click listener (replacing all others) that holds the input mask for
    // 0.2 s, runs action, then plays the sound `audio`.
    static void AddListener(engine::Button* button, std::function<void()> action, bool isPlayAnimation = true,
                            const std::string& audio = "Click_Button");
    // Sets a node's active state, doing nothing when it already has it.
    static void SetObjectActive(engine::Node* obj, bool isActive);
    // `count` gold icons burst around `gold` and fly one after another to `goldCounter` (the main
    // screen's gold icon), and as many coin icons from `coin` to `coinCounter`. Without either
    // counter (the main screen is not open) nothing flies: one error line. The screens call it
    // through ScreenHub::FlyCoin, which knows where the counters are.
    static void FlyCoin(engine::Node* gold, engine::Node* coin, engine::Node* goldCounter,
                        engine::Node* coinCounter, float scale = 1.0f, bool isPlayAudio = true,
                        int count = 8);
    // Those icons as they go: how many set off for the gold counter (true) or the coin counter,
    // and each one's arrival, so that a counter can count up as they land.
    static engine::Signal<bool, int>& IconsLaunched();
    static engine::Signal<bool>& IconLanded();
    // Every picture of `go` and of its active descendants drawn grey, or normally again.
    static void SetGray(engine::Node* go, bool isGray);
    // The display text of a gold amount ("1234.5") in the culture of `countryLanguageCode`, or,
    // when that is empty, of the player ("hi-IN" -> "₹1,234.50"). The culture is kept for later
    // calls without a code. Anything it cannot format comes back unchanged, after an error line.
    static std::string GoldFormat(std::string_view gold, std::string_view countryLanguageCode = "");

    // Forgets the kept culture and grey material (another language). The game's
    // SingletonRegistry::ResetAll clears them too, with the icons' signals, as it resets the
    // managers.
    static void Reset();
};
