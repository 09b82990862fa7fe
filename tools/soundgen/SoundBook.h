// Every sound effect the game plays, by the name the game asks for ("Click_Button",
// "Goods_Combo_03", ...): short mono takes, faded in and out so they start and stop without a
// click, and brought to one loudness so that no effect jumps out.
#pragma once

#include "tools/soundgen/Synth.h"

#include <string>
#include <vector>

namespace soundgen {

class SoundBook {
public:
    // The names of all effects, in a fixed order.
    static std::vector<std::string> Names();
    // The finished take of one effect (empty take for an unknown name).
    static Take Make(const std::string& name);

    // The pitch of combo step n (1..11): steps climb the major scale from C5.
    static double ComboHz(int step);

private:
    static Take ClickButton();
    static Take ClickGoods();
    static Take PropsUndoRemove();
    static Take PropsShuffle();
    static Take Combo(int step);
    static Take GetCoin();
    static Take ChallengeSuccess();
    static Take ChallengeFailed();
    static Take LevelChanges();
    static Take SpecialPanels();
};

}  // namespace soundgen
