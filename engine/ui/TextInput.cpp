/*
 * Edits a line of text held as code points, with a UTF-8 copy for the label and the listeners.
 * Typed text, editing keys and SetText change the code points, then pass through Changed, which
 * refreshes the copy, redraws and calls the listeners in that order. The focus is one handle in
 * RenderState shared by all fields, so at most one field has it. Show redraws from the current
 * state, while Update only blinks the caret.
 */
#include "engine/ui/TextInput.h"

#include "engine/input/EventSystem.h"
#include "engine/render/RenderState.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Returns a reference, so assigning or resetting the result moves the focus for every field.
Handle<TextInput>& FocusedField() {
    return RenderState::Get().FocusedField;
}
}  // namespace

TextInput* TextInput::Focused() {
    return FocusedField().Get();
}

bool TextInput::TypeIntoFocused(std::string_view utf8) {
    TextInput* field = Focused();
    if (!field || !field->IsActiveAndEnabled()) return false;
    field->Type(utf8);
    return true;
}

bool TextInput::KeyIntoFocused(SDL_Keycode key) {
    TextInput* field = Focused();
    if (!field || !field->IsActiveAndEnabled()) return false;
    return field->Key(key);
}

void TextInput::OnScenePress(Node* hit) {
    TextInput* field = Focused();
    if (!field) return;
    // Walking up from the hit node lets a press on a child, such as the label, keep the focus. A
    // null hit skips the loop and ends the edit.
    for (Node* n = hit; n; n = n->Parent())
        if (n == field->GetNode()) return;
    field->Unfocus();
}

bool TextInput::IsFocused() const {
    return FocusedField().Get() == this;
}

void TextInput::Focus() {
    if (!Interactable || IsFocused()) return;
    // The other field ends its edit first, so its end-edit listeners run before this field holds
    // the focus.
    if (TextInput* other = Focused()) other->Unfocus();
    EventSystem::Instance().SetPressObserver(&TextInput::OnScenePress);
    FocusedField() = Handle<TextInput>(this);
    _caret = _codePoints.size();
    _focusTime = Time::RealtimeSinceStartup();
    Show();
}

void TextInput::Unfocus() {
    if (!IsFocused()) return;
    // Cleared before Show and the listeners: Show then hides the caret, and a listener that calls
    // Unfocus again returns at the check above.
    FocusedField().Reset();
    Show();
    // A listener may destroy this field; the handle then tests false and the loop stops before it
    // reads _text again. The list is copied so that a listener can add others without upsetting
    // the loop.
    Handle<Component> self(this);
    auto listeners = _ended;
    for (auto& l : listeners) {
        if (l) l(_text);
        if (!self) return;
    }
}

std::u32string TextInput::Filter(std::u32string_view text) const {
    std::u32string out;
    for (char32_t c : text) {
        if (ContentType == Content::Digits) {
            // Phone keyboards in many of the game's languages type their own digits.
            for (char32_t zero : {U'0', char32_t(0x0660), char32_t(0x06F0), char32_t(0x0966),
                                  char32_t(0x09E6), char32_t(0xFF10)}) {
                if (c >= zero && c <= zero + 9) {
                    // The offset from the matching zero gives the digit: U+0665 minus U+0660 is 5,
                    // stored as '5'.
                    out.push_back(U'0' + (c - zero));
                    break;
                }
            }
            // Whatever matched no digit range is dropped, so "12-3a" becomes "123".
            continue;
        }
        // One line of printable text: control characters and broken UTF-8 stay out.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xFFFD) continue;
        out.push_back(c);
    }
    return out;
}

void TextInput::SetText(std::string_view text) {
    std::u32string filtered = Filter(DecodeUtf8(text));
    if (CharacterLimit > 0 && filtered.size() > static_cast<std::size_t>(CharacterLimit))
        filtered.resize(static_cast<std::size_t>(CharacterLimit));
    _caret = filtered.size();
    // Equal text only redraws, for the moved caret. A listener that sets a corrected text
    // therefore stops triggering itself once the text no longer changes.
    if (filtered == _codePoints) {
        Show();
        return;
    }
    _codePoints = std::move(filtered);
    Changed();
}

void TextInput::Type(std::string_view utf8) {
    if (!Interactable) return;
    Insert(Filter(DecodeUtf8(utf8)));
}

void TextInput::Insert(std::u32string_view codePoints) {
    std::size_t room = codePoints.size();
    // With a limit of 10 and 8 characters present, a paste of 5 inserts its first 2. The signed
    // subtraction and the floor of 0 cover a text already longer than the limit.
    if (CharacterLimit > 0)
        room = std::min(room, static_cast<std::size_t>(std::max<std::ptrdiff_t>(
                                  0, CharacterLimit - static_cast<std::ptrdiff_t>(_codePoints.size()))));
    if (room == 0) return;
    _caret = std::min(_caret, _codePoints.size());
    _codePoints.insert(_caret, codePoints.substr(0, room));
    _caret += room;
    Changed();
}

bool TextInput::Key(SDL_Keycode key) {
    _caret = std::min(_caret, _codePoints.size());
    switch (key) {
    case SDLK_BACKSPACE:
        if (_caret == 0) return true;
        // The caret steps back first, then the character there goes: "abc" with the caret at 2
        // becomes "ac" with the caret at 1.
        _codePoints.erase(--_caret, 1);
        Changed();
        return true;
    case SDLK_DELETE:
        if (_caret >= _codePoints.size()) return true;
        _codePoints.erase(_caret, 1);
        Changed();
        return true;
    case SDLK_LEFT:
        if (_caret > 0) --_caret;
        break;
    case SDLK_RIGHT:
        if (_caret < _codePoints.size()) ++_caret;
        break;
    case SDLK_HOME:
        _caret = 0;
        break;
    case SDLK_END:
        _caret = _codePoints.size();
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_ESCAPE:
        // Returns without touching the field again, since an end-edit listener may have destroyed
        // it.
        Unfocus();
        return true;
    default:
        return false;
    }
    _focusTime = Time::RealtimeSinceStartup();
    Show();
    return true;
}

void TextInput::Changed() {
    // Must come before Show and the listeners, which read _text. Listeners get the member itself,
    // so if one changes the text, those after it hear the newer one.
    _text = EncodeUtf8(_codePoints);
    _focusTime = Time::RealtimeSinceStartup();  // the caret stays lit while typing
    Show();
    Handle<Component> self(this);
    auto listeners = _changed;
    for (auto& l : listeners) {
        if (l) l(_text);
        if (!self) return;
    }
}

// The caret is a child of the label's node, so it shifts along with the text when the label
// slides.
Node* TextInput::CaretNode() {
    Label* label = TextComponent.Get();
    if (!label || !label->GetNode()) return nullptr;
    Node* parent = label->GetNode();
    // Found by name each time: a copied field brings its own caret along.
    if (Node* caret = parent->Find("Caret")) return caret;
    Node* caret = parent->CreateChild("Caret");
    caret->SetActive(false);
    auto* image = caret->AddComponent<Image>();
    image->RaycastTarget = false;
    return caret;
}

void TextInput::Show() {
    Label* label = TextComponent.Get();
    if (label) {
        label->RichText = false;  // what the player types is shown as typed, never read as tags
        label->Text = _text;
    }
    if (Label* placeholder = Placeholder.Get())
        if (Node* n = placeholder->GetNode()) n->SetActive(_text.empty());
    // Only a focused field creates a caret; otherwise an existing one is just looked up to be
    // hidden.
    Node* caret = IsFocused() ? CaretNode() : (label ? label->GetNode()->Find("Caret") : nullptr);
    if (!caret) return;
    if (!IsFocused() || !label) {
        caret->SetActive(false);
        return;
    }
    const float height = static_cast<float>(label->AppliedFontSize()) * 1.15f;
    caret->SetSize({CaretWidth, height});
    const Rect r = label->GetNode()->LocalRect();
    const float x = label->CaretX(_caret);
    // Has to run before the clamp, which uses the new _scroll. With a box from 0 to 200, a shift
    // of -50 and a caret 4 wide, the centre stays within 52 to 248. The inner max keeps the bounds
    // in order when the box is narrower than the caret.
    KeepCaretInView(*label, x);
    // Just after x, but never outside the field's box (seen through the viewport's shift).
    const float centre =
        std::clamp(x + CaretWidth / 2, r.X - _scroll + CaretWidth / 2,
                   std::max(r.X - _scroll + CaretWidth / 2, r.X + r.W - _scroll - CaretWidth / 2));
    caret->SetLocalPosition({centre, r.Y + r.H / 2, 0});
    if (auto* image = caret->GetComponent<Image>()) image->SetColor(label->GetColor());
    Update(0);
}

void TextInput::KeepCaretInView(Label& label, float caretX) {
    Node* text = label.GetNode();
    Node* view = text->Parent();
    if (!view || !view->GetComponent<RectMask>()) return;
    const Rect r = text->LocalRect();  // the label fills the viewport; its x is the shift
    const float margin = CaretWidth + 2;
    const float left = label.TextLeft(), right = label.TextRight();
    // For a width of 200 and a margin of 6, text up to 188 wide counts as fitting.
    if (right - left <= r.W - 2 * margin) {
        _scroll = 0;  // it all fits: as the alignment puts it
    } else {
        // Typing at the end: the text's far end in view, where the newest characters are (on
        // the right of a left-to-right line, on the left of a right-to-left one; digits typed
        // after Arabic words stand left of the caret). Then the caret in view, and no more empty
        // room beside the text than the margin.
        if (_caret >= _codePoints.size()) {
            auto rendered = label.Rendered();
            const bool rtl =
                rendered && !rendered->Layout.Lines.empty() && rendered->Layout.Lines[0].RightToLeft;
            // Left to right, with the box at 0, width 200, margin 6 and text from 0 to 300, the
            // shift is 200 - 6 - 300 = -106.
            _scroll = rtl ? r.X + margin - left : r.X + r.W - margin - right;
        }
        const float at = caretX + _scroll;
        if (at > r.X + r.W - margin) _scroll -= at - (r.X + r.W - margin);
        // In that example a caret at 50 appears at -56, so the shift grows by 62 to -44 and the
        // caret lands on the margin.
        if (at < r.X + margin) _scroll += r.X + margin - at;
        // These two limits hold the shift between -106 and 6 in the example. They cannot cross,
        // because this branch only handles text wider than the room between the margins.
        _scroll = std::min(_scroll, r.X + margin - left);
        _scroll = std::max(_scroll, r.X + r.W - margin - right);
    }
    const Vec2 p = text->AnchoredPosition();
    if (std::fabs(p.X - _scroll) > 0.01f) text->SetAnchoredPosition({_scroll, p.Y});
}

void TextInput::Update(float) {
    Label* label = TextComponent.Get();
    Node* caret = label ? label->GetNode()->Find("Caret") : nullptr;
    if (!caret) return;
    bool lit = false;
    if (IsFocused() && CaretBlinkSeconds > 0) {
        const double since = Time::RealtimeSinceStartup() - _focusTime;
        // Lit in the first half of each period: at 0.53 seconds, 1.2 seconds after the last edit
        // or caret move is 0.14 into the second period, so lit.
        lit = std::fmod(std::max(0.0, since), 2.0 * CaretBlinkSeconds) < CaretBlinkSeconds;
    }
    caret->SetActive(lit);
}

void TextInput::Awake() {
    Show();
}

void TextInput::OnDisable() {
    Unfocus();
}

void TextInput::OnDestroy() {
    // Only gives up the focus, without redrawing or telling end-edit listeners.
    if (IsFocused()) FocusedField().Reset();
}

void TextInput::OnPointerClick(const PointerEvent&) {
    if (Interactable && IsActiveAndEnabled()) Focus();
}

void TextInput::Load(const nlohmann::json& j) {
    // The limit and content type are read before the text, which is filtered and cut by them. A
    // negative limit becomes 0, meaning none. Value listeners are not called.
    CharacterLimit = std::max(0, j.value("characterLimit", 0));
    ContentType =
        j.value("contentType", std::string("standard")) == "digits" ? Content::Digits : Content::Standard;
    Interactable = j.value("interactable", true);
    if (auto it = j.find("text"); it != j.end() && it->is_string()) {
        std::u32string filtered = Filter(DecodeUtf8(it->get<std::string>()));
        if (CharacterLimit > 0 && filtered.size() > static_cast<std::size_t>(CharacterLimit))
            filtered.resize(static_cast<std::size_t>(CharacterLimit));
        _codePoints = filtered;
        _text = EncodeUtf8(_codePoints);
        _caret = _codePoints.size();
    }
}

void TextInput::BindRefs(const TemplateRefs& refs) {
    if (refs.Has("TextComponent")) TextComponent = Handle<Label>(refs.Get<Label>("TextComponent"));
    if (refs.Has("Placeholder")) Placeholder = Handle<Label>(refs.Get<Label>("Placeholder"));
}

}  // namespace engine
