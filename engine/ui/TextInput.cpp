#include "engine/ui/TextInput.h"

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
Handle<TextInput>& FocusedField() {
    static Handle<TextInput> focused;
    return focused;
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

bool TextInput::IsFocused() const {
    return FocusedField().Get() == this;
}

void TextInput::Focus() {
    if (!Interactable || IsFocused()) return;
    if (TextInput* other = Focused()) other->Unfocus();
    FocusedField() = Handle<TextInput>(this);
    _caret = _codePoints.size();
    _focusTime = Time::RealtimeSinceStartup();
    Show();
}

void TextInput::Unfocus() {
    if (!IsFocused()) return;
    FocusedField().Reset();
    Show();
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
            if (c >= U'0' && c <= U'9') out.push_back(c);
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
    Node* caret = IsFocused() ? CaretNode() : (label ? label->GetNode()->Find("Caret") : nullptr);
    if (!caret) return;
    if (!IsFocused() || !label) {
        caret->SetActive(false);
        return;
    }
    const float height = static_cast<float>(label->FontSize) * 1.15f;
    caret->SetSize({CaretWidth, height});
    const Rect r = label->GetNode()->LocalRect();
    const float x = label->CaretX(_caret);
    caret->SetLocalPosition({x + CaretWidth / 2, r.Y + r.H / 2, 0});
    if (auto* image = caret->GetComponent<Image>()) image->SetColor(label->GetColor());
    Update(0);
}

void TextInput::Update(float) {
    Label* label = TextComponent.Get();
    Node* caret = label ? label->GetNode()->Find("Caret") : nullptr;
    if (!caret) return;
    bool lit = false;
    if (IsFocused() && CaretBlinkSeconds > 0) {
        const double since = Time::RealtimeSinceStartup() - _focusTime;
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
    if (IsFocused()) FocusedField().Reset();
}

void TextInput::OnPointerClick(const PointerEvent&) {
    if (Interactable && IsActiveAndEnabled()) Focus();
}

void TextInput::Load(const nlohmann::json& j) {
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
