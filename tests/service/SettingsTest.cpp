// Reading the economy settings file: a partial file overrides only what it names, and every
// mistake (unknown key, wrong type, value out of range) is refused with its name.
#include "service/src/EconomySettings.h"

#include <gtest/gtest.h>

namespace {

using service::EconomySettings;

// The text names two top-level keys and two keys inside Config, so the test covers the merge at
// both levels.
TEST(EconomySettingsTest, PartialFileOverridesOnlyWhatItNames) {
    EconomySettings settings;
    std::string error;
    ASSERT_TRUE(EconomySettings::FromJsonText(
        R"({"WithdrawThreshold": 25, "GoldPerTripleStart": 1.5, "Config": {"FPOP1": -1, "RA1": "x"}})",
        settings, error))
        << error;
    EXPECT_EQ(settings.WithdrawThreshold, 25.0);
    EXPECT_EQ(settings.GoldPerTripleStart, 1.5);
    EXPECT_EQ(settings.Config.FPOP1, -1);
    EXPECT_EQ(settings.Config.RA1, "x");
    // The text doesn't name VCount or RankingSize, so both must keep their defaults. VCount lies
    // inside Config, which the text does name, so a partial Config is merged key by key, not
    // swapped in whole.
    EXPECT_EQ(settings.Config.VCount, 10);
    EXPECT_EQ(settings.RankingSize, 20);
    EXPECT_EQ(settings.ConfigAnswer()["FPOP1"], -1);
}

// One top-level field and one Config field are moved off their defaults first; otherwise a reader
// that ignored its input would pass too.
TEST(EconomySettingsTest, DefaultsWrittenOutReadBackUnchanged) {
    EconomySettings changed;
    changed.WinnerGoldMax = 900;
    changed.Config.InitCoin = 7;
    EconomySettings read;
    std::string error;
    ASSERT_TRUE(EconomySettings::FromJsonText(changed.ToJsonText(), read, error)) << error;
    EXPECT_EQ(read.ToJsonText(), changed.ToJsonText());
}

TEST(EconomySettingsTest, MistakesAreRefusedByName) {
    struct Case {
        const char* Text;
        const char* Named;
    };
    // 3000000000 is refused because it exceeds 2147483647, the largest 32-bit signed int. The last
    // two texts, an array and a cut-off object, offer no key to blame, so their error must contain
    // "object" instead.
    const Case cases[] = {
        {R"({"WithdrawTreshold": 5})", "WithdrawTreshold"},
        {R"({"Config": {"VCOUNT": 5}})", "VCOUNT"},
        {R"({"RankingSize": "20"})", "RankingSize"},
        {R"({"RankingSize": 2.5})", "RankingSize"},
        {R"({"Config": {"InitCoin": 3000000000}})", "InitCoin"},
        {R"({"Config": {"RA1": 1}})", "RA1"},
        {R"({"Config": []})", "Config"},
        {R"({"GoldPerTripleMin": 2})", "GoldPerTripleMin"},
        {R"({"WinnerLinesPerAnswer": 61})", "WinnerLinesPerAnswer"},
        {R"({"WithdrawThreshold": -3})", "WithdrawThreshold"},
        {R"([1, 2])", "object"},
        {R"({"RankingSize": )", "object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EconomySettings settings;
        std::string error;
        EXPECT_FALSE(EconomySettings::FromJsonText(c.Text, settings, error));
        EXPECT_NE(error.find(c.Named), std::string::npos) << error;
        // Comparing the written-out text checks every setting ToJsonText writes, without listing
        // fields here.
        EXPECT_EQ(settings.ToJsonText(), EconomySettings().ToJsonText());  // untouched on failure
    }
}

}  // namespace
