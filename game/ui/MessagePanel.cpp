#include "game/ui/MessagePanel.h"

#include "game/app/core/DebugUtil.h"
#include "game/tables/TableManager.h"
#include "game/ui/UIUtil.h"

#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"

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
    GetNode()->SetActive(true);
}

void MessagePanel::OkCallback() {
    GetNode()->SetActive(false);
    if (!OkCallbackAction) return;
    auto action = OkCallbackAction;  // the callback may Show again and replace the stored one
    action();
}
