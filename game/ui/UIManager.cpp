/*
 * Keeps the open panels by name, counts the holds on the input mask, shows pop tips and passes
 * calls on to the loading screen and message box. BindRefs supplies the scene nodes that the other
 * methods work on. ShowPanel builds a panel from its template, records it in _panels and _opened
 * and then starts it; HidePanel runs its hide step, destroys it and removes both records. Timed
 * mask releases and pop-tip removal go through TimeUtils and hold handles, since their targets may
 * be gone by then. State reports all of this as JSON.
 */
#include "game/ui/UIManager.h"

#include "game/core/TimeUtils.h"
#include "game/player/UserManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/MessagePanel.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/Tip.h"

#include "engine/log/Log.h"
#include "engine/scene/TemplateRefs.h"
#include "engine/ui/Label.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

std::string UIManager::ClassName(const std::type_info& type) {
    int status = 0;
    // The demangled text is allocated with malloc, hence std::free as the deleter.
    // "N4game9MainPanelE" becomes "game::MainPanel" and ends as "MainPanel"; if demangling fails,
    // the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Panel keys are bare class names: drop any namespace.
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

void UIManager::BindRefs(const engine::TemplateRefs& refs) {
    GameCanvas = refs.Find<engine::Node>("GameCanvas");
    PanelCanvas = refs.Find<engine::Node>("PanelCanvas");
    TopCanvas = refs.Find<engine::Node>("TopCanvas");
    Mask = refs.Find<engine::Node>("Mask");
    Tip = refs.Find<engine::Node>("Tip");
    // The leading :: is needed because the member of the same name hides the class here.
    if (refs.Has("LoadingPanel")) LoadingPanel = refs.Get<::LoadingPanel>("LoadingPanel");
    if (refs.Has("MessagePanel")) MessagePanel = refs.Get<::MessagePanel>("MessagePanel");
}

// ------------------------------------------------------------------ panels

BasePanel* UIManager::ShowPanel(const std::string& name, std::any obj, std::function<void()> hideCallback) {
    if (auto it = _panels.find(name); it != _panels.end()) {
        if (it->second) {
            engine::Log::Error("panel exist :" + name);
            return nullptr;
        }
        _panels.erase(it);  // destroyed by someone else: the key is stale
    }
    engine::Node* layer = PanelCanvas.Get();
    if (!layer) {
        engine::Log::Error("UIManager.ShowPanel: no panel layer to show " + name + " in");
        return nullptr;
    }
    auto tree = ResourceManager::Instance().InstanceTemplate(PanelPathPrefix + name);
    if (!tree) return nullptr;
    // Checked while the tree is still detached: returning here lets the unique_ptr free it, with
    // nothing added to the scene or the records.
    if (!tree->GetComponent<BasePanel>()) {
        engine::Log::Error("UIManager.ShowPanel: the root of " + std::string(PanelPathPrefix) + name +
                           " has no panel component");
        return nullptr;
    }
    engine::Node* node = layer->AddChild(std::move(tree));  // last child: above every open panel
    node->SetActive(true);
    // Held by handle from here on, as the panel's own code runs several times below and may
    // destroy it.
    engine::Handle<BasePanel> panel(node->GetComponent<BasePanel>());
    if (!panel) return nullptr;  // its own wake-up destroyed it
    // Registered before Init, so code run from there can already find or hide the panel by name.
    _panels[name] = panel;
    // A panel destroyed without HidePanel leaves its name behind. Removing it first lists the name
    // once and at the end: A, B becomes B, A when A is shown again.
    std::erase(_opened, name);
    _opened.push_back(name);
    panel->PanelName = name;
    panel->Obj = std::move(obj);
    panel->HideAction = std::move(hideCallback);
    panel->Init();
    // Init may have closed the panel; the caller then gets nullptr.
    if (panel) panel->Refresh();
    return panel.Get();
}

BasePanel* UIManager::GetUIPanel(const std::string& name) {
    auto it = _panels.find(name);
    // A key whose panel was destroyed elsewhere counts as missing, just as in IsOpen.
    if (it == _panels.end() || !it->second) {
        engine::Log::Error("panel not exist :" + name);
        return nullptr;
    }
    return it->second.Get();
}

bool UIManager::IsOpen(const std::string& name) const {
    auto it = _panels.find(name);
    return it != _panels.end() && it->second;
}

void UIManager::RefreshPanel(const std::string& name) {
    if (BasePanel* panel = GetUIPanel(name)) panel->Refresh();
}

// The panels and the UI helpers reach the manager through PanelHost, which it implements.
PanelHost* PanelHost::Current() {
    return UIManager::Instance();
}

void UIManager::HidePanel(const std::string& panelName) {
    auto it = _panels.find(panelName);
    if (it == _panels.end()) {
        engine::Log::Error("panel not exist :" + panelName);
        return;
    }
    // Copied out of the map, because the hide callback may open or hide panels and so make the
    // iterator invalid.
    engine::Handle<BasePanel> panel = it->second;
    // The hide callback runs while the panel is still registered.
    if (panel) panel->Hide();
    // Tested again, as the callback may have destroyed the panel. An entry that was stale from the
    // start skips both steps and is only unregistered.
    if (panel) panel->GetNode()->Destroy();
    // Looked up afresh and compared, so that a new panel registered under this name in the
    // meantime keeps its entry.
    if (auto again = _panels.find(panelName); again != _panels.end() && again->second.Raw() == panel.Raw()) {
        _panels.erase(again);
        std::erase(_opened, panelName);
    }
}

// ------------------------------------------------------------------ input mask

void UIManager::SetMask(bool isTrue, float hideTime, const std::string& tipStr) {
    engine::Node* mask = Mask.Get();
    engine::Node* tip = mask ? mask->Find("Tip") : nullptr;
    if (tip) tip->SetActive(!tipStr.empty());
    if (!isTrue) {
        ReleaseMask();
        return;
    }
    // Holds add up: after two holds and one release the count is 1 and the mask stays on.
    ++_showMaskCount;
    if (tip)
        if (engine::Node* text = tip->Find("Text"))
            if (auto* label = text->GetComponent<engine::Label>()) label->SetText(tipStr);
    if (mask) mask->SetActive(true);
    if (hideTime > 0) {
        // The timer gives back just this one hold; other holds keep the mask up past hideTime.
        engine::Handle<UIManager> self(this);
        TimeUtils::Instance().DelayCallback(hideTime, [self] {
            if (self) self->ReleaseMask();
        });
    }
}

void UIManager::ReleaseMask() {
    --_showMaskCount;
    if (_showMaskCount <= 0) {
        // Surplus releases must not go below zero. From -1, two holds would make 1 and a single
        // release would drop the mask with one hold still open.
        _showMaskCount = 0;
        if (engine::Node* mask = Mask.Get()) mask->SetActive(false);
    }
}

// ------------------------------------------------------------------ pop tips

std::string UIManager::FillPlaceholders(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            bool digits = false;
            // Reads up to five digits, which also keeps the index from overflowing.
            while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i < 6) {
                index = index * 10 + static_cast<std::size_t>(text[j] - '0');
                digits = true;
                ++j;
            }
            // "{0} of {1}" with "3" and "5" gives "3 of 5". Anything else, such as "{}", "{x" or
            // "{2}" with two values, is copied unchanged, starting with its brace.
            if (digits && j < text.size() && text[j] == '}' && index < values.size()) {
                out += values[index];
                // Jumps to the closing brace, which the loop then steps over; inserted values are
                // not searched for placeholders themselves.
                i = j;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

void UIManager::ShowPopTip(int id, const std::vector<std::string>& param) {
    ShowPopTipWithId(id, FillPlaceholders(TableManager::GetTextById(id), param));
}

void UIManager::ShowPopTip(const std::string& str) {
    // The id -1 marks a tip made from free text, and PopTips and State report it as such.
    ShowPopTipWithId(-1, str);
}

void UIManager::ShowPopTipWithId(int id, const std::string& str) {
    engine::Node* top = TopCanvas.Get();
    engine::Node* source = Tip.Get();
    if (!top || !source) {
        engine::Log::Error("UIManager.ShowPopTip: no pop-tip template or top layer; \"" + str +
                           "\" is not shown");
        return;
    }
    engine::Node* copy = engine::Node::Instantiate(*source, top, true);
    if (!copy) return;
    copy->SetActive(true);
    if (auto* tip = copy->GetComponent<::Tip>()) {
        if (engine::Label* label = tip->Text.Get()) label->SetText(str);
        // After SetText, because the width is measured from the label's current text.
        tip->FitToText();
    }
    // Tips are destroyed by timer without touching this list, so entries with dead nodes are
    // dropped whenever a tip is added or the list is read.
    std::erase_if(_popTips, [](const PopTip& t) { return !t.Node; });
    engine::Handle<engine::Node> handle(copy);
    _popTips.push_back({handle, id});
    TimeUtils::Instance().DelayCallback(PopTipSeconds, [handle] {
        if (handle) handle->Destroy();
    });
}

std::vector<UIManager::ShownTip> UIManager::PopTips() {
    // Must come first: the loop below uses each node without testing it.
    std::erase_if(_popTips, [](const PopTip& t) { return !t.Node; });
    std::vector<ShownTip> shown;
    for (auto& t : _popTips) {
        auto* tip = t.Node->GetComponent<::Tip>();
        engine::Label* label = tip ? tip->Text.Get() : nullptr;
        shown.push_back({t.Id, label ? label->Text : std::string()});
    }
    return shown;
}

std::vector<std::string> UIManager::PopTipTexts() {
    std::vector<std::string> texts;
    for (auto& t : PopTips())
        texts.push_back(t.Text);
    return texts;
}

// Names in the order they were opened, the latest last. The IsOpen test leaves out panels
// destroyed without HidePanel, whose names are still in _opened.
std::vector<std::string> UIManager::OpenPanels() const {
    std::vector<std::string> open;
    for (const std::string& name : _opened)
        if (IsOpen(name)) open.push_back(name);
    return open;
}

// ------------------------------------------------------------------ loading screen, message box

void UIManager::SetLoadingPanel(bool isTrue) {
    if (::LoadingPanel* loading = LoadingPanel.Get())
        loading->SetState(isTrue);
    else
        engine::Log::Error("UIManager.SetLoadingPanel: the scene has no loading screen");
}

void UIManager::Init() {
    // Labels pick their CJK face and reading direction from the player's language and country.
    const auto& user = UserManager::Instance();
    // The country's language code wins and the player's language is the fallback. Both are read
    // just once here, so the user data has to be in place before Init.
    engine::Label::DefaultLanguage() =
        !user.CountryLanguageCode.empty() ? user.CountryLanguageCode : user.Language;
    if (::MessagePanel* box = MessagePanel.Get())
        box->Init();
    else
        engine::Log::Error("UIManager.Init: the scene has no message box");
}

nlohmann::json UIManager::State() {
    nlohmann::json open = OpenPanels();
    nlohmann::json tips = nlohmann::json::array();
    for (auto& t : PopTips())
        tips.push_back({{"id", t.Id}, {"text", t.Text}});
    engine::Node* mask = Mask.Get();
    engine::Node* maskTip = mask ? mask->Find("Tip") : nullptr;
    ::LoadingPanel* loading = LoadingPanel.Get();
    ::MessagePanel* box = MessagePanel.Get();
    nlohmann::json messageBox = {{"visible", box && box->GetNode()->ActiveSelf()}};
    // "text" is present only when the box has a label, and it stays the last message after the box
    // has closed; "visible" tells whether it is up.
    if (box)
        if (engine::Label* tip = box->Tip.Get()) messageBox["text"] = tip->Text;
    return {
        {"open", open},
        {"mask",
         {{"count", _showMaskCount},
          {"active", mask && mask->ActiveSelf()},
          {"tip", maskTip && maskTip->ActiveSelf()}}},
        {"loading",
         {{"visible", loading && loading->GetNode()->ActiveSelf()},
          {"progress", loading ? loading->Progress() : 0.f}}},
        {"messageBox", messageBox},
        {"popTips", tips},
    };
}
