/*
 * Runs a two-line strip and places copies of it on other panels. PlaceAt clones the template the
 * scene's hub lends, dresses the copy and calls Init, which fills both lines. From then on Update
 * moves them with the band's offsets and refills the one that wrapped. Texts and pictures come
 * from the PMDLines shared through the hub, so the strips keep no winner data of their own.
 */
#include "game/rewards/PMD.h"

#include "game/rewards/PMDLines.h"
#include "game/screens/ScreenHub.h"
#include "game/ui/UIUtil.h"

#include "engine/log/Log.h"
#include "engine/scene/TemplateRefs.h"

namespace Rules = MarqueeRules;

void PMD::BindRefs(const engine::TemplateRefs& refs) {
    Text1 = refs.Find<engine::Label>("Text1");
    Text2 = refs.Find<engine::Label>("Text2");
    Head1 = refs.Find<engine::Image>("Head1");
    Head2 = refs.Find<engine::Image>("Head2");
    BG = refs.Find<engine::Node>("BG");
    MoreBtn = refs.Find<engine::Button>("MoreBtn");
}

// Calling it again starts over: the band returns to its first offsets and both lines draw a new
// picture and text.
void PMD::Init(bool isMain) {
    _isMain = isMain;
    _isStart = true;
    _band = Rules::Band::Of(2, Rules::StripStep);
    engine::Label* lines[] = {Text1.Get(), Text2.Get()};
    engine::Image* heads[] = {Head1.Get(), Head2.Get()};
    for (int i = 0; i < 2; ++i) {
        if (engine::Node* n = lines[i] ? lines[i]->GetNode() : nullptr) n->SetLocalY(_band.Y[i]);
        SetHead(heads[i]);
        SetLine(lines[i]);
    }
}

void PMD::Update(float dt) {
    if (!_isStart) return;
    // Advance moves the offsets and tells which line wrapped, 0 for Text1 or 1 for Text2. A
    // negative result means neither did, so it has to be ruled out before it is used as an index.
    const int wrapped = _band.Advance(dt);
    engine::Label* lines[] = {Text1.Get(), Text2.Get()};
    for (int i = 0; i < 2; ++i)
        if (engine::Node* n = lines[i] ? lines[i]->GetNode() : nullptr) n->SetLocalY(_band.Y[i]);
    if (wrapped < 0) return;
    // The line that left the window comes back below with another winner.
    SetHead(wrapped == 0 ? Head1.Get() : Head2.Get());
    SetLine(lines[wrapped]);
}

void PMD::SetHead(engine::Image* head) {
    ScreenHub::Scoped<PMDLines>().SetHead(head);
}

void PMD::SetLine(engine::Label* text) {
    if (!text) return;
    // Strips repeat the line the winners ticker shows next; with no lines at all they show none.
    std::optional<std::string> line = ScreenHub::Scoped<PMDLines>().Next(Rules::Form::Strip, false);
    if (line) text->SetText(std::move(*line));
    // A line hidden for lack of a winner keeps scrolling with the band and is shown again once a
    // later wrap finds a text.
    UIUtil::SetObjectActive(text->GetNode(), line.has_value());
}

PMD* PMD::PlaceAt(engine::Node* anchor) {
    // A destroyed child may still be listed under the anchor; without the check its strip would be
    // returned as the one in place.
    if (anchor)
        for (const auto& child : anchor->Children())
            if (auto* placed = child->IsDestroyed() ? nullptr : child->GetComponent<PMD>()) return placed;
    ScreenHub* hub = ScreenHub::Instance();
    engine::Node* source = hub ? hub->Anchor(TemplateAnchor) : nullptr;
    if (!anchor || !source) {
        engine::Log::Error(
            std::string("PMD::PlaceAt: ") +
            (anchor ? "the main screen lends no ticker strip template" : "no anchor to place at"));
        return nullptr;
    }
    engine::Node* copy = engine::Node::Instantiate(*source, anchor, false);
    PMD* strip = copy ? copy->GetComponent<PMD>() : nullptr;
    if (!strip) {
        engine::Log::Error("PMD::PlaceAt: the ticker strip template carries no PMD");
        // Without its component the copy can never run, so it is not left behind under the anchor.
        if (copy) copy->Destroy();
        return nullptr;
    }
    copy->SetLocalPosition({0, 0, 0});
    for (engine::Label* line : {strip->Text1.Get(), strip->Text2.Get()})
        if (line) line->SetColor(engine::Color::White());
    UIUtil::SetObjectActive(strip->BG.Get(), false);
    UIUtil::SetObjectActive(strip->MoreBtn ? strip->MoreBtn->GetNode() : nullptr, false);
    copy->SetActive(true);
    // Update does nothing until Init has set _isStart, so a copy that skipped this call would
    // stand still.
    strip->Init(false);
    return strip;
}
