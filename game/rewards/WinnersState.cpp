/*
 * Builds a JSON report of the winner lines: the store's contents and reading position, then the
 * tickers found by walking the scene. It reads state and changes none, and without a scene the
 * ticker list is empty.
 */
#include "game/rewards/WinnersState.h"

#include "game/net/PMDInfo.h"
#include "game/rewards/PMD.h"
#include "game/rewards/PMDPro.h"

#include "engine/scene/Node.h"

namespace {

// The topmost node is left out of the path: a node C under B under the root A gives "B/C". The
// root itself gives its own name.
std::string PathOf(const engine::Node& n) {
    std::string path = n.Name();
    for (const engine::Node* p = n.Parent(); p && p->Parent(); p = p->Parent())
        path = p->Name() + "/" + path;
    return path;
}

nlohmann::json Line(engine::Node* line, engine::Label* text) {
    // A missing line is reported as null, so the lines after it keep their places in the array.
    if (!line || !text) return nullptr;
    return {{"name", line->Name()},
            {"shown", line->ActiveInHierarchy()},
            {"y", line->LocalPosition().Y},
            {"text", text->Text}};
}

}  // namespace

nlohmann::json WinnersState::Of(engine::Node* scene) {
    nlohmann::json lines = nlohmann::json::array();
    for (const PMDS2CData& line : PMDInfo::PMD2CDatas())
        lines.push_back({{"Player", line.Player}, {"Times", line.Times}, {"Count", line.Count}});
    nlohmann::json tickers = nlohmann::json::array();
    if (scene)
        scene->Visit([&](engine::Node& n) {
            nlohmann::json shown = nlohmann::json::array();
            // A component that hasn't started is passed over, and its node is reported only if it
            // also carries a started one of the other kind.
            if (auto* strip = n.GetComponent<PMD>(); strip && strip->IsStarted()) {
                for (engine::Label* text : {strip->Text1.Get(), strip->Text2.Get()})
                    shown.push_back(Line(text ? text->GetNode() : nullptr, text));
            } else if (auto* ticker = n.GetComponent<PMDPro>(); ticker && ticker->IsStarted()) {
                for (auto& line : ticker->Texts) {
                    // Here the handle is to the line's node, and the label sits on its child named
                    // "Text"; in the strip above the handle is to the label itself.
                    engine::Node* text = line ? line->Find("Text") : nullptr;
                    shown.push_back(Line(line.Get(), text ? text->GetComponent<engine::Label>() : nullptr));
                }
            } else {
                return;
            }
            tickers.push_back({{"path", PathOf(n)},
                               {"main", n.GetComponent<PMDPro>() != nullptr},
                               {"active", n.ActiveInHierarchy()},
                               {"lines", shown}});
        });
    return {{"index", PMDInfo::Index()}, {"lines", lines}, {"tickers", tickers}};
}
