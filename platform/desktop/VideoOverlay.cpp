/*
 * Shows a pretend video over the game and reports once how it ended. Show creates the node, sets
 * the times and builds the picture; Update then redraws the countdown and progress bar until the
 * deadline passes. The Skip and Fail buttons and the deadline all lead to Finish, which removes
 * the overlay and calls the callback. Build and Refresh are tied together by the child names
 * "Countdown" and "Fill".
 */
#include "platform/desktop/VideoOverlay.h"

#include "engine/render/Graphic.h"
#include "engine/render/Sprite.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <cmath>
#include <string>
#include <utility>

namespace platform {
namespace {

// A plain coloured rectangle, centred on its position unless the pivot is changed. It lets touches
// through; the buttons switch that on again for themselves.
engine::Image* Box(engine::Node& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size,
                   engine::Color color) {
    engine::Node* node = parent.CreateChild(name);
    node->SetSize(size);
    node->SetLocalPosition({position.X, position.Y, 0});
    auto* image = node->AddComponent<engine::Image>();
    image->SetColor(color);
    image->RaycastTarget = false;
    return image;
}

constexpr float TrackW = 800, TrackH = 28, TrackY = -220;  // the progress bar, design pixels
constexpr float ButtonW = 400, ButtonH = 150;              // Skip and Fail, design pixels

engine::Label* Text(engine::Node& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size,
                    const std::string& text, int fontSize, bool bold = false) {
    engine::Node* node = parent.CreateChild(name);
    node->SetSize(size);
    node->SetLocalPosition({position.X, position.Y, 0});
    auto* label = node->AddComponent<engine::Label>();
    label->Text = text;
    label->FontSize = fontSize;
    label->Bold = bold;
    label->Alignment = engine::TextAlign::Center;
    label->Language = "en";
    return label;
}

// The bars of a test card stand in for the advertisement's picture.
constexpr engine::Color BarColors[] = {
    {0.75f, 0.75f, 0.75f}, {0.75f, 0.75f, 0.f}, {0.f, 0.75f, 0.75f}, {0.f, 0.75f, 0.f},
    {0.75f, 0.f, 0.75f},   {0.75f, 0.f, 0.f},   {0.f, 0.f, 0.75f},
};

}  // namespace

VideoOverlay* VideoOverlay::Show(engine::Node& parent, bool rewarded, double seconds,
                                 std::function<void(End)> onEnd) {
    engine::Node* node = parent.CreateChild(NodeName);
    node->StretchToParent();
    auto* canvas = node->AddComponent<engine::Canvas>();
    canvas->SortingOrder = SortingOrder;
    auto* overlay = node->AddComponent<VideoOverlay>();
    overlay->_rewarded = rewarded;
    // A negative length becomes 0, and such a video ends at its first Update.
    overlay->_seconds = seconds < 0 ? 0 : seconds;
    // A fixed end in real time, so uneven frame steps do not add up to an error in the length.
    overlay->_deadline = engine::Time::RealtimeSinceStartup() + overlay->_seconds;
    overlay->_onEnd = std::move(onEnd);
    // Build reads _rewarded, and Refresh reads the times and finds the children Build makes, so
    // both come after the fields and in this order. The first Refresh fills the countdown before
    // anything is drawn.
    overlay->Build();
    overlay->Refresh();
    return overlay;
}

void VideoOverlay::Build() {
    engine::Node& root = *GetNode();
    // The dim backdrop takes every touch, so nothing behind the video can be tapped.
    engine::Node* dim = root.CreateChild("Dim");
    dim->StretchToParent();
    auto* backdrop = dim->AddComponent<engine::Image>();
    backdrop->SetColor({0.03f, 0.03f, 0.05f, 0.94f});
    backdrop->RaycastTarget = true;

    constexpr float PictureW = 960, PictureH = 540, PictureY = 330;
    Box(root, "Picture", {0, PictureY}, {PictureW, PictureH}, {0.f, 0.f, 0.f});
    constexpr int Bars = sizeof BarColors / sizeof BarColors[0];
    // Seven bars share the 960 width, about 137.1 each. Their centres run from -411.4 to 411.4, so
    // the outer edges meet the picture's at -480 and 480.
    const float barW = PictureW / Bars;
    for (int i = 0; i < Bars; ++i) {
        float x = -PictureW / 2 + barW * (i + 0.5f);
        // The bars reach from y 200 to 600 and the strip below from 60 to 200, which together fill
        // the picture's height of 540 around 330.
        Box(root, "Bar" + std::to_string(i + 1), {x, PictureY + 70}, {barW, 400}, BarColors[i]);
        // The lower strip mirrors the bars, darker.
        engine::Color c = BarColors[Bars - 1 - i];
        Box(root, "Strip" + std::to_string(i + 1), {x, PictureY - 200}, {barW, 140},
            {c.R * 0.35f, c.G * 0.35f, c.B * 0.35f});
    }

    Text(root, "Title", {0, 720}, {1000, 120}, _rewarded ? "Rewarded video" : "Video", 72, true);
    Text(root, "Countdown", {0, -70}, {600, 200}, "", 150, true);
    Text(root, "Hint", {0, -320}, {1000, 80},
         _rewarded ? "The reward comes when the video ends" : "The game goes on when the video ends", 40)
        ->SetColor({0.7f, 0.7f, 0.75f});
    Box(root, "Track", {0, TrackY}, {TrackW, TrackH}, {0.25f, 0.25f, 0.3f});
    // The bar grows from the track's left end.
    auto* fill = Box(root, "Fill", {-TrackW / 2, TrackY}, {0, TrackH}, {1.f, 0.78f, 0.2f});
    // With the pivot at the left edge, a change of width moves only the right end. A centred pivot
    // would let the bar grow both ways from the track's left end.
    fill->GetNode()->SetPivot({0, 0.5f});

    // The game's pill buttons: the catalogue's picture stretched by its 9-slice, a bold white
    // caption with an outline in the button's dark tone, set a little above the middle because
    // the lower part of the picture is the button's lip. Without the picture (no generated
    // resources) a plain box of the tone stands in.
    auto button = [&](const char* name, const char* caption, engine::Vec2 position, const char* sprite,
                      engine::Color tone, engine::Color outline, End how) {
        auto* image = Box(root, name, position, {ButtonW, ButtonH}, tone);
        if (auto picture = engine::Sprite::Load(sprite)) {
            image->SetSprite(std::move(picture));
            image->ImageType = engine::Image::Type::Sliced;
            // White replaces the tone, which is meant for the plain box only.
            image->SetColor({1, 1, 1});
        }
        image->RaycastTarget = true;
        auto* b = image->GetNode()->AddComponent<engine::Button>();
        // Each button brings its own way of ending; Finish takes care of a second press.
        b->AddListener([this, how] { Finish(how); });
        auto* label =
            Text(*image->GetNode(), "Text", {0, 8}, {ButtonW - 60, ButtonH - 50}, caption, 60, true);
        label->OutlineColor = outline;
        label->OutlineWidth = 4;
        // The caption lies over the button and must not take the touches meant for it.
        label->RaycastTarget = false;
    };
    button("Skip", "Skip", {-230, -520}, "Atlas/UI/btn_green", {0.27f, 0.71f, 0.17f}, {0.18f, 0.49f, 0.12f},
           End::Skip);
    button("Fail", "Fail", {230, -520}, "Atlas/UI/btn_red", {0.92f, 0.23f, 0.29f}, {0.55f, 0.09f, 0.13f},
           End::Fail);
}

// Seconds left, never below 0, so neither the countdown nor the bar can run past its end.
double VideoOverlay::Remaining() const {
    double left = _deadline - engine::Time::RealtimeSinceStartup();
    return left > 0 ? left : 0;
}

void VideoOverlay::Refresh() {
    engine::Node& root = *GetNode();
    // Rounded up, so 2.1 seconds left show as "3 s" and "0 s" appears only when the time is up.
    if (auto* countdown = root.Find("Countdown"))
        if (auto* label = countdown->GetComponent<engine::Label>())
            label->Text = std::to_string(static_cast<int>(std::ceil(Remaining()))) + " s";
    if (auto* fill = root.Find("Fill")) {
        // With 0.75 of 3 seconds left, 0.75 has been played and the bar is 600 of 800 wide. A
        // length of 0 counts as fully played, which avoids dividing by it.
        const double played = _seconds > 0 ? 1 - Remaining() / _seconds : 1;
        fill->SetSize({static_cast<float>(TrackW * played), TrackH});
    }
}

void VideoOverlay::Update(float) {
    // The check keeps a finished overlay from drawing or reporting again if it is still updated
    // after Destroy.
    if (_done) return;
    Refresh();
    if (Remaining() <= 0) Finish(End::RanOut);
}

void VideoOverlay::Finish(End how) {
    if (_done) return;
    // Set before anything else happens, so a call that comes in during the rest of this method
    // returns at once.
    _done = true;
    GetNode()->Destroy();
    // The callback is moved to a local and called last, so the call does not depend on a member of
    // the overlay, whose node is already given up. By then the overlay counts as ended, and the
    // callback may start another video.
    auto onEnd = std::move(_onEnd);
    _onEnd = nullptr;
    if (onEnd) onEnd(how);
}

}  // namespace platform
