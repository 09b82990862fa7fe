/*
 * Runs one reusable box through opening, closing and opening again. Show stores the callback, sets
 * the text and turns the node on, and PlayOpen animates it only if it was off. OkCallback closes
 * the box first and runs the callback last. PlayClose leaves the closing animation to a copy,
 * which _closing follows so that the next Show or PlayClose can remove it early.
 */
#include "game/ui/MessagePanel.h"

#include "game/core/DebugUtil.h"
#include "game/tables/TableManager.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIUtil.h"

#include "engine/render/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/GraphicTweens.h"
#include "engine/ui/Image.h"

void MessagePanel::BindRefs(const engine::TemplateRefs& refs) {
    if (refs.Has("Tip")) Tip = refs.Get<engine::Label>("Tip");
    if (refs.Has("Ok")) Ok = refs.Get<engine::Button>("Ok");
}

void MessagePanel::Init() {
    engine::Handle<MessagePanel> self(this);
    UIUtil::AddListener(Ok.Get(), [self] {
        if (self) self->OkCallback();
    });
}

void MessagePanel::Show(int id, std::function<void()> callback, const std::string& extraParam) {
    DebugUtil::Log("MessagePanel.Show " + std::to_string(id) + (extraParam.empty() ? "" : " " + extraParam));
    if (engine::Label* tip = Tip.Get()) tip->SetText(TableManager::GetTextById(id));
    OkCallbackAction = std::move(callback);
    // Shown again while the last one is still scaling out: the copy goes at once.
    if (engine::Node* closing = _closing.Get()) closing->Destroy();
    // Read before SetActive, which would make the answer true in every case.
    const bool opening = !GetNode()->ActiveSelf();
    GetNode()->SetActive(true);
    // A box already up only changes its text.
    if (opening) PlayOpen();
}

void MessagePanel::PlayOpen() {
    engine::Node* root = GetNode();
    if (engine::Node* main = root->Find(BasePanel::MainChildName)) {
        // A scale tween still running on "main" would go on writing the scale against the new one.
        engine::Tweens::Kill(main);
        main->SetLocalScale(0.f);
        engine::Tweens::Scale(main, 1.f, BasePanel::AnimationSeconds).SetEase(engine::Ease::OutBack);
    }
    if (auto* backdrop = root->GetComponent<engine::Image>()) {
        // Read once and kept: a later read could catch a value in mid-fade, and the box would then
        // open dimmer each time that happened.
        if (_backdropAlpha < 0) _backdropAlpha = backdrop->Alpha();
        engine::Tweens::Kill(root);
        backdrop->SetAlpha(0);
        engine::GraphicTweens::Fade(backdrop, _backdropAlpha, BasePanel::AnimationSeconds);
    }
}

void MessagePanel::PlayClose() {
    engine::Node* box = GetNode();
    engine::Node* parent = box->Parent();
    engine::Node* main = box->Find(BasePanel::MainChildName);
    // With no parent to hold a copy or no "main" to show, the box simply vanishes when OkCallback
    // turns it off.
    if (!parent || !main) return;
    if (engine::Node* old = _closing.Get()) old->Destroy();
    // The copy: the box's place, drawing order and backdrop, and a copy of "main" as it is now.
    engine::Node* copy = parent->CreateChild(ClosingName);
    // One place after the box, so the copy is drawn just above it and still below later siblings.
    copy->SetSiblingIndex(box->SiblingIndex() + 1);
    copy->SetAnchors(box->AnchorMin(), box->AnchorMax());
    copy->SetPivot(box->Pivot());
    copy->SetSizeDelta(box->SizeDelta());
    copy->SetAnchoredPosition(box->AnchoredPosition());
    if (const auto* canvas = box->GetComponent<engine::Canvas>()) {
        auto* own = copy->AddComponent<engine::Canvas>();
        own->OverrideSorting = canvas->OverrideSorting;
        own->SortingOrder = canvas->SortingOrder;
    }
    copy->AddComponent<engine::CanvasGroup>()->BlocksRaycasts = false;  // touches go to what lies below
    const float seconds = BasePanel::AnimationSeconds;
    if (const auto* backdrop = box->GetComponent<engine::Image>()) {
        auto* dim = copy->AddComponent<engine::Image>();
        dim->SetColor(backdrop->GetColor());
        dim->RaycastTarget = false;
        engine::GraphicTweens::Fade(dim, 0, seconds).SetEase(engine::Ease::InQuad);
    }
    engine::Node* look = engine::Node::Instantiate(*main, copy);
    engine::Handle<engine::Node> handle(copy);
    // The tween runs on the inner "main" copy, but its end destroys the whole copy, backdrop
    // included; the fade takes the same time.
    engine::Tweens::Scale(look, 0.f, seconds).SetEase(engine::Ease::InBack).OnComplete([handle] {
        if (engine::Node* n = handle.Get()) n->Destroy();
    });
    _closing = handle;
}

void MessagePanel::OkCallback() {
    // A call while the box is already off makes no closing copy, yet the stored callback still
    // runs.
    if (GetNode()->ActiveSelf()) PlayClose();
    // Off before the callback runs, so a Show made inside it finds the box closed and plays the
    // opening.
    GetNode()->SetActive(false);
    if (!OkCallbackAction) return;
    auto action = OkCallbackAction;  // the callback may Show again and replace the stored one
    action();
}
