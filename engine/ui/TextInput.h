// A one-line text field: a tap gives it the keyboard focus, typed text goes in at the caret,
// Backspace / Delete / arrows / Home / End edit, Return or Escape end the edit, and so does a
// touch anywhere else. It shows its text in a label (never read as rich text), a placeholder
// label while empty, and a blinking caret while focused; right-to-left text puts the caret on
// its left. When the label sits in a clipping viewport (a RectMask parent), text longer than
// the field slides sideways so that the caret stays in view. The desktop program and the
// automation port type through the static entry points below, which reach whichever field has
// the focus.
#pragma once

#include "engine/input/Pointer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <SDL.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Label;
class Node;

class TextInput : public ComponentT<TextInput>, public IPointerClickHandler {
public:
    enum class Content {
        Standard,  // any printable text
        Digits,    // 0-9 only (phone and account numbers); the digits of the phone keyboards of
                   // Arabic, Persian and Urdu, Devanagari, Bengali and full-width CJK come in as 0-9
    };
    using Listener = std::function<void(const std::string&)>;

    Handle<Label> TextComponent;  // shows the text
    Handle<Label> Placeholder;    // shown while the text is empty
    int CharacterLimit = 0;       // characters (code points); 0 = no limit
    Content ContentType = Content::Standard;
    bool Interactable = true;
    float CaretWidth = 4;
    float CaretBlinkSeconds = 0.53f;  // half a blink period

    const std::string& Text() const { return _text; }
    // Replaces the text (filtered by the content type and cut to the limit); the caret goes to
    // the end. Listeners of value changes hear it when the text changed.
    void SetText(std::string_view text);
    std::size_t CaretPosition() const { return _caret; }  // code points before the caret

    void Focus();
    void Unfocus();  // ends the edit: end-edit listeners hear the text
    bool IsFocused() const;

    // Typing as the keyboard does it: inserts at the caret (filtered, limited).
    void Type(std::string_view utf8);
    // One editing key (SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT, SDLK_RIGHT, SDLK_HOME, SDLK_END,
    // SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE). False for keys it does not use.
    bool Key(SDL_Keycode key);

    void OnValueChanged(Listener listener) { _changed.push_back(std::move(listener)); }
    void OnEndEdit(Listener listener) { _ended.push_back(std::move(listener)); }

    // The field with the keyboard focus, or nullptr.
    static TextInput* Focused();
    // Entry points for the platform's text and key events; false when no field has the focus.
    static bool TypeIntoFocused(std::string_view utf8);
    static bool KeyIntoFocused(SDL_Keycode key);
    // A press somewhere in the scene (EventSystem's press observer): the focused field ends its
    // edit unless the press hit the field itself.
    static void OnScenePress(Node* hit);

    void Awake() override;
    void Update(float dt) override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerClick(const PointerEvent& e) override;
    void Load(const nlohmann::json& j) override;
    void BindRefs(const TemplateRefs& refs) override;

private:
    void Insert(std::u32string_view codePoints);
    void Changed();
    void Show();  // label, placeholder and caret from the state
    void KeepCaretInView(Label& label, float caretX);
    Node* CaretNode();
    std::u32string Filter(std::u32string_view text) const;

    std::string _text;
    std::u32string _codePoints;
    std::size_t _caret = 0;
    double _focusTime = 0;
    float _scroll = 0;  // sideways shift of the label inside its viewport (local units)
    Handle<Node> _caretNode;
    std::vector<Listener> _changed;
    std::vector<Listener> _ended;
};

}  // namespace engine
