/*
 * Collects the payee's details for a payout channel and stores them in the player's data. Init
 * fills the fields from the stored record and picks the opening channel; from then on each toggle
 * change goes through ChannelChanged to ApplyRules, which decides what is asked for. Get checks
 * the entries by those same flags, writes the record, moves on to the confirming panel and saves.
 */
#include "game/rewards/UserInfoPanel.h"

#include "game/player/UserInfo.h"
#include "game/rewards/ChannelPictures.h"
#include "game/rewards/logic/WithdrawalRules.h"
#include "game/ui/UIUtil.h"

#include "engine/render/TextLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Rules = WithdrawalRules;

void UserInfoPanel::BindRefs(const engine::TemplateRefs& refs) {
    GetBtn = Bind<engine::Button>(refs, "GetBtn");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    ChannelInfoBtn = Bind<engine::Button>(refs, "ChannelInfoBtn");
    InputName = Bind<engine::TextInput>(refs, "InputName");
    InputEmail = Bind<engine::TextInput>(refs, "InputEmail");
    InputAreaNumber = Bind<engine::TextInput>(refs, "InputAreaNumber");
    InputNumber = Bind<engine::TextInput>(refs, "InputNumber");
    // Cleared first, so binding again does not list the toggles twice.
    Toggles.clear();
    for (int i = 0; i < Rules::MaxChannels; ++i) {
        // The fields are named from 1 while channels count from 0: "Toggle1" is channel 0. A
        // toggle's place in the list is its channel, so the names in the template must run without
        // a gap.
        const std::string field = "Toggle" + std::to_string(i + 1);
        if (refs.Has(field)) Toggles.push_back(Bind<engine::Toggle>(refs, field));
    }
}

void UserInfoPanel::Init() {
    BasePanel::Init();
    Wire(GetBtn.Get(), [this] { Get(); });
    Wire(CloseBtn.Get(), [this] { Close(); });
    Wire(ChannelInfoBtn.Get(), [] { ShowPanel("ChannelInfoPanel"); });

    // What a field takes: numbers in digits only (the template's content type), each within
    // what a payee needs and the service stores.
    for (auto [input, limit] :
         {std::pair{InputName.Get(), Rules::NameLimit}, std::pair{InputEmail.Get(), Rules::EmailLimit},
          std::pair{InputNumber.Get(), Rules::NumberLimit}})
        if (input) input->CharacterLimit = limit;

    auto& ctx = Ctx();
    const auto& stored = ctx.User().UserInfo;
    const int count = UserInfo::GetTypeCount(ctx.CountryCode());
    // With no stored record the rules get no earlier channel and choose the opening one from the
    // country's channel count alone.
    _getType = Rules::OpeningChannel(stored ? std::optional<int>(stored->GetType) : std::nullopt, count);
    if (stored) {
        if (auto* name = InputName.Get()) name->SetText(stored->Name);
        if (auto* email = InputEmail.Get()) email->SetText(stored->Email);
        if (auto* number = InputNumber.Get()) number->SetText(stored->Number);
    }
    // For display only: Get does not read this field back, and the stored number goes without the
    // area code.
    if (auto* area = InputAreaNumber.Get()) area->SetText(std::string("+").append(ctx.PhoneAreaNumber()));
    // The toggles must be set before ApplyRules, which takes each check mark from its toggle's
    // state.
    SetToggles();
    ApplyRules();
}

void UserInfoPanel::SetToggles() {
    auto& ctx = Ctx();
    const std::string country = ctx.CountryCode();
    const int count = UserInfo::GetTypeCount(country);
    const auto views = Rules::Toggles(count, _getType, ChannelPictures::Code(country));
    // The shown cards sit centred in a row, in reading order (the first on the right in Arabic
    // and Urdu), as far apart as the template has them.
    float spacing = 0;
    // Measured before the loop moves anything. With fewer than two toggles it stays 0 and a single
    // card sits in the middle.
    if (Toggles.size() >= 2 && Toggles[0] && Toggles[1])
        spacing = Toggles[1]->GetNode()->LocalPosition().X - Toggles[0]->GetNode()->LocalPosition().X;
    const float direction = engine::IsRightToLeftLanguage(engine::Label::DefaultLanguage()) ? -1.f : 1.f;
    for (std::size_t i = 0; i < Toggles.size() && i < views.size(); ++i) {
        engine::Toggle* toggle = Toggles[i].Get();
        if (!toggle) continue;
        UIUtil::SetObjectActive(toggle->GetNode(), views[i].Shown);
        if (!views[i].Shown) continue;
        const engine::Vec3 at = toggle->GetNode()->LocalPosition();
        // Centres the shown cards around 0. With a spacing of 200, three cards go to -200, 0 and
        // 200, and two go to -100 and 100; right to left the signs swap, so the first of three is
        // at 200.
        const float x = direction * spacing * (static_cast<float>(i) - static_cast<float>(count - 1) / 2);
        toggle->GetNode()->SetLocalPosition({x, at.Y, at.Z});
        toggle->SetIsOn(views[i].On, false);
        if (engine::Node* background = toggle->GetNode()->Find("Background")) {
            ChannelPictures::Put(background->GetComponent<engine::Image>(), views[i].Picture);
            ChannelPictures::PutCaption(
                background,
                Rules::ChannelCaption(UserInfo::IsEmail(country, static_cast<int>(i)), static_cast<int>(i)));
        }
        toggle->AddListener(WhileOpen<bool>([this](bool) { ChannelChanged(); }));
    }
}

// Reads the toggles' whole state instead of the one that changed, then lets the rules pick the
// channel.
void UserInfoPanel::ChannelChanged() {
    std::vector<bool> on;
    // A missing or hidden toggle still adds an entry, as off, so that positions in the list go on
    // matching channel numbers.
    for (auto& t : Toggles)
        on.push_back(t && t->GetNode()->ActiveSelf() && t->IsOn());
    _getType = Rules::ChosenChannel(on, UserInfo::GetTypeCount(Ctx().CountryCode()));
    ApplyRules();
}

// Has to run after every change of _getType, since Get validates with the two flags set here.
void UserInfoPanel::ApplyRules() {
    const std::string country = Ctx().CountryCode();
    _isEmail = UserInfo::IsEmail(country, _getType);
    _isName = UserInfo::IsName(country, _getType);
    // The name is always asked for; the e-mail or the number, as the channel pays.
    UIUtil::SetObjectActive(NodeOf(InputEmail.Get()), _isEmail);
    // Hides the parent and not just the input, so whatever shares that parent goes with it.
    UIUtil::SetObjectActive(ParentOf(InputNumber.Get()), !_isEmail);  // the number with its area code
    for (auto& t : Toggles)
        if (t)
            if (engine::Node* check = t->GetNode()->Find("Check")) UIUtil::SetObjectActive(check, t->IsOn());
}

void UserInfoPanel::Get() {
    // A field the template lacks reads as empty text, which the entry check then judges like any
    // other.
    auto text = [](const engine::Handle<engine::TextInput>& input) {
        return input ? input->Text() : std::string();
    };
    const std::string name = text(InputName), email = text(InputEmail), number = text(InputNumber);
    // The rules return 0 when the entries pass; any other value is the text id of the tip to show,
    // and then nothing is stored and the panel stays open.
    if (int tip = Rules::EntryTip({_isName, _isEmail}, name, email, number)) {
        PopTip(tip);
        return;
    }
    auto& ctx = Ctx();
    // A new record as the fields stand (the hidden one too); earlier other-channel details go.
    UserInfo payee;
    payee.Name = name;
    payee.Number = number;
    payee.Email = email;
    payee.GetType = _getType;
    // Replaces the whole record before the next panel opens, so the new details are already in the
    // player's data by then.
    ctx.User().UserInfo = payee;
    ShowPanel("UserInfoSurePanel");
    Close();
    ctx.Save();
}
