// The winners ticker of the main screen: 15 winner lines in a window one line high, read from
// the winners store in order; each stands still for 1.5 s, then the band moves up by a line and
// the line that left the window wraps to the bottom with the next winner. Its button opens the
// window to show every line (and closes it again).
#pragma once

#include "game/rewards/logic/MarqueeRules.h"
#include "game/screens/Ticker.h"

#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"

#include <vector>

class PMDPro : public engine::ComponentT<PMDPro, Ticker> {
public:
    engine::Handle<engine::Node> TextCell;    // the first line (children "Text" and "Head")
    engine::Handle<engine::Node> ScrollView;  // the window (its top edge is the first line's top)
    engine::Handle<engine::Node> BG;
    engine::Handle<engine::Button> MoreBtn;           // the expand toggle
    std::vector<engine::Handle<engine::Node>> Texts;  // the 15 lines, TextCell first
    bool isShowAll = false;                           // expanded

    static constexpr float StopTime = MarqueeRules::StopTime;        // seconds
    static constexpr float ScrollSpeed = MarqueeRules::ScrollSpeed;  // units per second
    static constexpr float WindowHeight = 110, WindowHeightAll = 1540;
    static constexpr float BGHeight = 144, BGHeightAll = 1580;
    static constexpr float BGAlphaAll = 1;  // opened over the board, the lines need a solid ground

    // Starts scrolling; the first call builds the 15 lines and gives each a winner. In main mode
    // the button toggles the expanded view; otherwise the lines are drawn in plain white.
    void Init(bool isMain) override;
    void Update(float dt) override;
    void BindRefs(const engine::TemplateRefs& refs) override;
    void OnCloned(const engine::CloneMap& map) override;
    void ShowAll();  // the expand toggle

    bool IsStarted() const { return _isStart; }

private:
    void SetLine(engine::Node* line);

    MarqueeRules::Band _band = MarqueeRules::Band::Of(MarqueeRules::TickerLines, MarqueeRules::TickerStep);
    bool _isMain = false;
    bool _isStart = false;
    float _bgAlpha = -1;  // the background's own alpha, kept while the ticker is open
};
