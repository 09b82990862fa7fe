/*
 * Gives the opened ticker its modal look and takes it away again. Set creates the dim on the first
 * opening and keeps it for later ones, swaps the background's sprite and colour, and stores the
 * close callback. That callback doubles as the open mark: while it is set, Update refits the dim
 * each frame and calls it once another panel is open.
 */
#include "game/rewards/TickerBackdrop.h"

#include "game/ui/UIManager.h"

#include "engine/render/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {
constexpr const char* DimName = "ModalDim";
constexpr const char* GroundSprite = "Atlas/UI/panel_inner";
}  // namespace

void TickerBackdrop::Set(engine::Node& ticker, engine::Node* bg, bool shown, std::function<void()> close) {
    engine::Node* dim = ticker.Find(DimName);
    // Closing a ticker that was never opened leaves it untouched.
    if (!dim && !shown) return;
    if (!dim) {
        dim = ticker.CreateChild(DimName);
        // First among the children, so the dim is drawn behind the ticker's own lines.
        dim->SetAsFirstSibling();
        auto* image = dim->AddComponent<engine::Image>();
        image->SetColor(Dim);
        dim->AddComponent<engine::Button>();
        dim->AddComponent<TickerBackdrop>();
    }
    auto* self = dim->GetComponent<TickerBackdrop>();
    if (auto* button = dim->GetComponent<engine::Button>()) {
        // The dim outlives each opening, so without this the listeners would pile up.
        button->RemoveAllListeners();
        engine::Handle<TickerBackdrop> handle(self);
        button->AddListener([handle] {
            if (handle && handle->_close) handle->_close();
        });
    }
    self->_close = shown ? std::move(close) : nullptr;
    dim->SetActive(shown);

    // Drawn above the rest of the main screen while open.
    auto* canvas = ticker.GetComponent<engine::Canvas>();
    if (!canvas && shown) canvas = ticker.AddComponent<engine::Canvas>();
    if (canvas) {
        // The canvas stays after closing; only its override is switched off, which puts the ticker
        // back into the normal drawing order.
        canvas->SortingOrder = SortingOrder;
        canvas->OverrideSorting = shown;
    }

    auto* ground = bg ? bg->GetComponent<engine::Image>() : nullptr;
    // The look is saved only once per opening. A second Set while open would otherwise save the
    // modal look as the original.
    if (ground && shown && !self->_kept) {
        self->_bg = bg;
        self->_bgSprite = ground->GetSprite();
        self->_bgColor = ground->GetColor();
        self->_kept = true;
        ground->SetSprite(engine::Sprite::Load(GroundSprite));
        ground->SetColor(Ground);
    } else if (ground && !shown && self->_kept) {
        // Its alpha is the ticker's own business (it fades it itself).
        ground->SetSprite(self->_bgSprite);
        ground->SetColor({self->_bgColor.R, self->_bgColor.G, self->_bgColor.B, ground->Alpha()});
        self->_kept = false;
    }
    if (shown) self->Cover();
}

void TickerBackdrop::Cover() {
    engine::Node* dim = GetNode();
    engine::Node* ticker = dim ? dim->Parent() : nullptr;
    if (!ticker) return;
    const engine::Vec3 scale = ticker->LossyScale();
    // A ticker scaled to zero would make the sizes below divide by zero.
    if (scale.X == 0 || scale.Y == 0) return;
    const engine::Vec2 canvas = engine::FrameLoop::Instance().CanvasSize();
    const float k = engine::FrameLoop::RootScale;
    dim->SetLocalScale(1.f);
    // Dividing by the ticker's scale cancels it out: a canvas 1080 wide under a scale of 0.5 needs
    // a width of 2160 times RootScale.
    dim->SetSize({canvas.X * k / scale.X, canvas.Y * k / scale.Y});
    dim->SetWorldPosition({0, 0, dim->WorldPosition().Z});
}

void TickerBackdrop::Update(float) {
    if (!_close) return;
    Cover();  // the screen may have changed shape
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    for (const std::string& panel : ui->OpenPanels())
        if (panel != "MainPanel") {
            // Called through a copy, because closing may lead back to Set, which clears _close
            // while it would still be running.
            auto close = _close;
            close();
            return;
        }
}
