// The ticker strip: two winner lines in a one-line window, each standing still for 1.5 s and
// then scrolling up out of the window while the other comes in from below. The main screen
// keeps its template ("PMDObj"); other panels place a copy of it at an anchor of theirs.
//
//   PMD::PlaceAt(PMDPos.Get());   // in the panel's Init: white lines, no background, running
#pragma once

#include "game/rewards/logic/MarqueeRules.h"
#include "game/screens/Ticker.h"

#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class PMD : public engine::ComponentT<PMD, Ticker> {
public:
    engine::Handle<engine::Label> Text1, Text2;  // the two lines (each carries its picture)
    engine::Handle<engine::Image> Head1, Head2;  // their channel pictures
    engine::Handle<engine::Node> BG;
    engine::Handle<engine::Button> MoreBtn;  // hidden wherever the strip is used

    static constexpr float StopTime = MarqueeRules::StopTime;        // seconds
    static constexpr float ScrollSpeed = MarqueeRules::ScrollSpeed;  // units per second
    static constexpr const char* TemplateAnchor = "PMDObj";          // lent by the main screen

    // Gives both lines a channel picture and a winner line and starts scrolling.
    void Init(bool isMain) override;
    void Update(float dt) override;
    void BindRefs(const engine::TemplateRefs& refs) override;
    void SetHead(engine::Image* head);

    // A copy of the main screen's strip template at `anchor`'s origin, its lines opaque white,
    // its background and button hidden, started as a strip (not the main ticker). An anchor
    // that holds a strip already keeps that one (it is returned). Nullptr (one error line) when
    // there is no anchor or no template to copy.
    static PMD* PlaceAt(engine::Node* anchor);

    bool IsStarted() const { return _isStart; }

private:
    void SetLine(engine::Label* text);

    MarqueeRules::Band _band = MarqueeRules::Band::Of(2, MarqueeRules::StripStep);  // Text1, Text2
    bool _isMain = false;
    bool _isStart = false;
};
