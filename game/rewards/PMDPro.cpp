/*
 * Scrolls a band of winner lines and opens it into a full list on request. The first Init that
 * finds its nodes clones the lines from TextCell, and Update then moves them and gives the wrapped
 * one its next winner. SetLine reads with advance set, so every line filled here moves the shared
 * store position on. ShowAll only changes the window, the background and the button; the band
 * keeps moving underneath.
 */
#include "game/rewards/PMDPro.h"

#include "game/rewards/PMDLines.h"
#include "game/rewards/TickerBackdrop.h"
#include "game/screens/ScreenHub.h"
#include "game/ui/UIUtil.h"

#include "engine/scene/TemplateRefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Rules = MarqueeRules;

void PMDPro::BindRefs(const engine::TemplateRefs& refs) {
    TextCell = refs.Find<engine::Node>("TextCell");
    ScrollView = refs.Find<engine::Node>("ScrollView");
    BG = refs.Find<engine::Node>("BG");
    MoreBtn = refs.Find<engine::Button>("MoreBtn");
}

void PMDPro::OnCloned(const engine::CloneMap& map) {
    // A copy of a built ticker holds the copies of its lines.
    for (auto& line : Texts)
        line = engine::Handle<engine::Node>(map.MapNode(line.Get()));
}

void PMDPro::Init(bool isMain) {
    _isMain = isMain;
    _isStart = true;
    if (engine::Button* more = MoreBtn.Get()) {
        // Init may run more than once. A listener left from an earlier call would toggle the view
        // twice per tap, which looks like no toggle at all.
        more->RemoveAllListeners();
        if (isMain) {
            engine::Handle<PMDPro> self(this);
            // (no press animation: the button's scale shows which way it points)
            UIUtil::AddListener(
                more,
                [self] {
                    if (self) self->ShowAll();
                },
                false);
        }
    }
    engine::Node* window = ScrollView.Get();
    engine::Node* first = TextCell.Get();
    // The lines are built only while Texts is empty, so a later Init, or one on a copy of a built
    // ticker, keeps the lines it has.
    if (Texts.empty() && window && first) {
        _band = Rules::Band::Of(Rules::TickerLines, Rules::TickerStep);
        first->SetLocalPosition({first->LocalPosition().X, 0, 0});
        Texts.emplace_back(first);
        for (int i = 1; i < Rules::TickerLines; ++i) {
            // All copies are made before SetLine runs, so they start from the bare template and
            // not from a line already filled. The copy at index 1 is named "2", the next "3", and
            // so on.
            engine::Node* copy = engine::Node::Instantiate(*first, window);
            copy->SetName(std::to_string(i + 1));
            Texts.emplace_back(copy);
        }
        for (std::size_t i = 0; i < Texts.size(); ++i) {
            Texts[i]->SetLocalPosition({first->LocalPosition().X, _band.Y[i], 0});
            SetLine(Texts[i].Get());
        }
    }
    if (!isMain)
        for (auto& line : Texts)
            if (auto* text = line ? line->Find("Text") : nullptr)
                if (auto* label = text->GetComponent<engine::Label>())
                    label->SetColor(engine::Color::White());
    // Set on every Init, also when the lines were kept, so the band first stands still for a full
    // StopTime.
    _band.StopRemain = StopTime;
}

void PMDPro::Update(float dt) {
    // With a node reference missing Texts stays empty and does not match the band; returning here
    // keeps the indexes below in range.
    if (!_isStart || Texts.size() != _band.Y.size()) return;
    const int wrapped = _band.Advance(dt);
    for (std::size_t i = 0; i < Texts.size(); ++i)
        if (engine::Node* line = Texts[i].Get()) line->SetLocalY(_band.Y[i]);
    if (wrapped >= 0) SetLine(Texts[static_cast<std::size_t>(wrapped)].Get());
}

void PMDPro::SetLine(engine::Node* line) {
    if (!line) return;
    // With the store empty the line keeps what it shows (nothing, before the first winner).
    std::optional<std::string> text = ScreenHub::Scoped<PMDLines>().Next(Rules::Form::Ticker, true);
    if (!text) return;
    engine::Node* textNode = line->Find("Text");
    if (auto* label = textNode ? textNode->GetComponent<engine::Label>() : nullptr)
        label->SetText(std::move(*text));
    engine::Node* head = line->Find("Head");
    if (head) {
        head->SetActive(true);
        ScreenHub::Scoped<PMDLines>().SetHead(head->GetComponent<engine::Image>());
    }
}

void PMDPro::ShowAll() {
    isShowAll = !isShowAll;
    auto resize = [](engine::Node* n, float height) {
        if (n) n->SetSize({n->Size().X, height});
    };
    resize(ScrollView.Get(), isShowAll ? WindowHeightAll : WindowHeight);
    resize(BG.Get(), isShowAll ? BGHeightAll : BGHeight);
    if (auto* bg = BG ? BG->GetComponent<engine::Image>() : nullptr) {
        // Read once, before the first change. A negative value means not read yet; reading it
        // again while open would take BGAlphaAll for the template's own alpha.
        if (_bgAlpha < 0) _bgAlpha = bg->Alpha();
        bg->SetAlpha(isShowAll ? BGAlphaAll : _bgAlpha);
    }
    // The negative Y scale turns the button upside down while the list is open.
    if (engine::Button* more = MoreBtn.Get()) more->GetNode()->SetLocalScale({1, isShowAll ? -1.f : 1.f, 1});
    // Opened, it is a modal list: a solid ground over the screen's dim.
    engine::Handle<PMDPro> self(this);
    TickerBackdrop::Set(*GetNode(), BG.Get(), isShowAll, [self] {
        // The callback may only close: without the isShowAll check, a call that came after closing
        // would open the list again.
        if (self && self->isShowAll) self->ShowAll();
    });
}
