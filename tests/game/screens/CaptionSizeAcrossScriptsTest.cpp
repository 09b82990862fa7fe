// A short caption in Arabic is drawn about as large as its English version in the same box:
// the Arabic face declares line room for marks stacked three high, and a box fitted to that
// room showed Arabic at two thirds of the English size. Each case is a label of a real panel
// template with its own box, size and shrink-to-fit, given the text it shows in the game.
#include "ScreenFixture.h"

#include "game/ui/UIManager.h"

#include "engine/scene/Template.h"
#include "engine/ui/Label.h"

namespace screentest {
namespace {

struct Caption {
    const char* Panel;
    const char* Path;  // the label under the panel's root
    int TextId;
    const char* Fill;  // for a "{0}" in the text ("" when it has none)
};

const Caption Captions[] = {
    {"PassLevelSuccessPanel", "main/Ribbon/Title", 230, ""},  // "Level complete!"
    {"PassLevelSuccessPanel", "main/Level", 16, "3"},         // "Level 3"
    {"GoldGetPanel", "main/Title/Text", 270, ""},
    {"GoldGetPanel", "main/Level", 16, "3"},
    {"GoldGetPanel", "main/PlayerData/Figure1/Caption", 340, ""},
    {"GoldGetPanel", "main/PlayerData/Figure3/Caption", 342, ""},
    {"UserInfoPanel", "main/InputName/Caption", 277, ""},
    {"UserInfoPanel", "main/GetBtn/Text", 203, ""},
    {"MainPanel", "Bottom/Tools/UndoBtn/Name", 218, ""},
    {"MainPanel", "Bottom/Tools/RefreshBtn/Name", 219, ""},
    {"SettingPanel", "main/MusicRow/Label", 310, ""},
};

class CaptionSizeAcrossScripts : public ScreenFixture {
protected:
    // The size the caption is drawn at in the language of `country`.
    static int AppliedSize(const Caption& c, const char* country, const char* language) {
        SetCountry(country, language);
        const engine::Node* source = engine::Templates::Load(std::string("panels/") + c.Panel);
        if (!source) return -1;
        auto tree = engine::Node::CloneTree(*source);
        engine::Node* node = tree->Find(c.Path);
        auto* label = node ? node->GetComponent<engine::Label>() : nullptr;
        if (!label) return -1;
        std::string text = TableManager::GetTextById(c.TextId);
        if (*c.Fill) text = UIManager::FillPlaceholders(text, std::vector<std::string>{c.Fill});
        label->SetText(text);
        EXPECT_TRUE(label->BestFit) << c.Path << " is no auto-fitting box";
        EXPECT_LE(label->Rendered()->Layout.Height, node->LocalRect().H + 1) << c.Path << " in " << language;
        return label->AppliedFontSize();
    }
};

TEST_F(CaptionSizeAcrossScripts, ArabicShowsAtNearlyTheEnglishSize) {
    for (const Caption& c : Captions) {
        SCOPED_TRACE(std::string(c.Panel) + "/" + c.Path);
        const int english = AppliedSize(c, "US", "en");
        const int arabic = AppliedSize(c, "SA", "ar");
        const int urdu = AppliedSize(c, "PK", "ur");
        ASSERT_GT(english, 0);
        EXPECT_GE(arabic * 100, english * 85) << "English " << english << " px, Arabic " << arabic << " px";
        EXPECT_GE(urdu * 100, english * 85) << "English " << english << " px, Urdu " << urdu << " px";
    }
}

}  // namespace
}  // namespace screentest
