/*
 * Opens a panel from its name and a text argument, reporting failure as false plus a reason. Open
 * prefers an opener registered through Add; for other names it consults Names, which scans the
 * template folders, and then goes through Show to the UI manager. Registration must come first,
 * since both the table and the scan depend on it.
 */
#include "game/screens/PanelOpeners.h"

#include "engine/resources/Resources.h"
#include "engine/scene/Template.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <any>
#include <filesystem>
#include <set>
#include <system_error>

std::map<std::string, PanelOpeners::Entry>& PanelOpeners::Table() {
    static std::map<std::string, Entry> table;  // filled once, at start-up, by the screens
    return table;
}

void PanelOpeners::Add(const std::string& panel, Opener opener, std::string sample) {
    // Adding a panel again replaces its earlier opener and sample.
    Table()[panel] = {std::move(opener), std::move(sample)};
}

std::string PanelOpeners::SampleArg(const std::string& panel) {
    auto it = Table().find(panel);
    return it == Table().end() ? std::string() : it->second.Sample;
}

bool PanelOpeners::Show(const std::string& panel, std::any obj, std::string& error) {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        error = "no panel manager";
        return false;
    }
    // An open panel is refused here, so its current argument is left alone.
    if (ui->IsOpen(panel)) {
        error = panel + " is open already";
        return false;
    }
    if (!ui->ShowPanel(panel, std::move(obj))) {
        error = "the panel manager could not open " + panel;
        return false;
    }
    return true;
}

std::vector<std::string> PanelOpeners::Names() {
    // The set sorts the names and merges a template found under several roots.
    std::set<std::string> names;
    for (const auto& root : engine::Resources::Roots()) {
        // With an error code, a root lacking the folder ends its own loop instead of throwing, and
        // the next root is still scanned.
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(root / UIManager::PanelPathPrefix, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const auto& file = it->path();
            if (file.extension() == ".json" && engine::ComponentRegistry::Has(file.stem().string()))
                names.insert(file.stem().string());
        }
    }
    return {names.begin(), names.end()};
}

bool PanelOpeners::Open(const std::string& panel, const std::string& arg, std::string& error) {
    auto it = Table().find(panel);
    // A registered opener judges its own argument, and its name is not checked against the
    // templates.
    if (it != Table().end()) return it->second.Open(arg, error);
    const auto names = Names();
    if (std::find(names.begin(), names.end(), panel) == names.end()) {
        error = "no panel " + panel + "; the panels are:";
        for (const auto& name : names)
            error += " " + name;
        return false;
    }
    // Without an opener nothing could interpret the argument, so it is refused rather than
    // dropped.
    if (!arg.empty()) {
        error = panel + " takes no argument";
        return false;
    }
    return Show(panel, {}, error);
}
