// The scene-wide owner of the open panels and of the four fixed UI pieces: the loading
// screen, the message box, the input mask and the pop-tip template. A panel is shown by its
// class name from the template "panels/" + name, at most one of a class at a time, and is
// destroyed when it is hidden.
//
//   UIManager::Instance()->ShowPanel<RevivePanel>(std::any{}, [] { ... });
//   UIManager::Instance()->ShowPopTip(65);             // text row 65 rises and vanishes
//   UIManager::Instance()->SetMask(true, 0.2f);        // no touch gets through for 0.2 s
#pragma once

#include "game/core/SceneSingleton.h"
#include "game/ui/BasePanel.h"
#include "game/ui/PanelHost.h"

#include "engine/scene/Handle.h"
#include "engine/text/NumberText.h"

#include <nlohmann/json.hpp>

#include <any>
#include <charconv>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

class LoadingPanel;
class MessagePanel;

class UIManager : public engine::ComponentT<UIManager, SceneSingleton<UIManager>>, public PanelHost {
public:
    static constexpr const char* PanelPathPrefix = "panels/";
    static constexpr float PopTipSeconds = 1.0f;  // each pop tip lives this long

    engine::Handle<engine::Node> GameCanvas;   // game UI layer (unused by the manager)
    engine::Handle<engine::Node> PanelCanvas;  // every open panel is a child of it
    engine::Handle<engine::Node> TopCanvas;    // pop tips and flying icons
    engine::Handle<engine::Node> Mask;         // full-screen touch blocker; child "Tip/Text"
    engine::Handle<::LoadingPanel> LoadingPanel;
    engine::Handle<::MessagePanel> MessagePanel;
    engine::Handle<engine::Node> Tip;  // the pop-tip template (inactive in the scene)

    // Panel name -> open panel. A key is present exactly while that panel is open.
    const std::map<std::string, engine::Handle<BasePanel>>& Panels() const { return _panels; }

    // The panel key of a class: its bare class name ("MainPanel").
    template <class T> static const std::string& PanelNameOf() {
        static const std::string name = ClassName(typeid(T));
        return name;
    }

    // Creates panel `name` from its template under PanelCanvas (drawn above the panels already
    // open), registers it, hands it obj and the hide callback, then runs Init and Refresh.
    // Refused with "panel exist :" when it is open already. Gives the new panel, or nullptr.
    BasePanel* ShowPanel(const std::string& name, std::any obj = {}, std::function<void()> hideCallback = {});
    template <class T> T* ShowPanel(std::any obj = {}, std::function<void()> hideCallback = {}) {
        return dynamic_cast<T*>(ShowPanel(PanelNameOf<T>(), std::move(obj), std::move(hideCallback)));
    }
    // The open panel, or nullptr with "panel not exist :".
    BasePanel* GetUIPanel(const std::string& name);
    template <class T> T* GetUIPanel() { return dynamic_cast<T*>(GetUIPanel(PanelNameOf<T>())); }
    void RefreshPanel(const std::string& name);
    template <class T> void RefreshPanel() { RefreshPanel(PanelNameOf<T>()); }
    // Hide, destroy, unregister, at once (no animation).
    void HidePanel(const std::string& panelName) override;
    template <class T> void HidePanel() { HidePanel(PanelNameOf<T>()); }
    bool IsOpen(const std::string& name) const;

    // One hold on the input mask (isTrue), released after hideTime seconds when that is above 0,
    // else by a later SetMask(false). The mask's tip shows tipStr, and hides when it is empty.
    void SetMask(bool isTrue, float hideTime = -1.0f, const std::string& tipStr = "") override;
    engine::Node* TopLayer() const override { return TopCanvas.Get(); }
    int ShowMaskCount() const { return _showMaskCount; }

    // Text row `id` with "{0}", "{1}", ... filled from param, risen and gone in a second.
    void ShowPopTip(int id, const std::vector<std::string>& param);
    template <class... Args> void ShowPopTip(int id, const Args&... args) {
        ShowPopTip(id, std::vector<std::string>{PlainText(args)...});
    }
    void ShowPopTip(const std::string& str);
    // Texts of the pop tips on screen now, oldest first.
    std::vector<std::string> PopTipTexts();
    // The pop tips on screen now, oldest first: the text row they show (-1 for a plain text).
    struct ShownTip {
        int Id;
        std::string Text;
    };
    std::vector<ShownTip> PopTips();
    // The open panels in the order they were opened (the newest is drawn on top).
    std::vector<std::string> OpenPanels() const;

    void SetLoadingPanel(bool isTrue);
    // Start-up: wires the message box and picks the labels' language.
    void Init();

    // What the automation port reports as "panels": open panels, mask, loading screen, tips.
    nlohmann::json State();

    // "{0}" and "{1}" in `text` replaced by the values (placeholders without a value stay).
    static std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& values);

    void BindRefs(const engine::TemplateRefs& refs) override;

private:
    static std::string ClassName(const std::type_info& type);
    static std::string PlainText(const std::string& s) { return s; }
    static std::string PlainText(const char* s) { return s ? s : ""; }
    static std::string PlainText(std::string_view s) { return std::string(s); }
    static std::string PlainText(bool b) { return b ? "True" : "False"; }
    template <class T> static std::string PlainText(const T& value) {
        static_assert(std::is_arithmetic_v<T>, "pop tip values are numbers or texts");
        if constexpr (std::is_floating_point_v<T>) {
            return engine::NumberText(value);  // shortest form, "." decimal point
        } else {
            char buffer[32];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
            return std::string(buffer, result.ptr);
        }
    }
    void ReleaseMask();

    std::map<std::string, engine::Handle<BasePanel>> _panels;
    int _showMaskCount = 0;
    struct PopTip {
        engine::Handle<engine::Node> Node;
        int Id = -1;
    };
    void ShowPopTipWithId(int id, const std::string& str);
    std::vector<PopTip> _popTips;
    std::vector<std::string> _opened;  // panel names in opening order
};
