/*
 * Opens panels by name from a text argument. Open hands the text to the registered opener if there
 * is one, and otherwise goes through Show, which turns a refusal into a reason in `error`.
 */
#include "game/screens/PanelOpeners.h"

#include "game/ui/UIManager.h"

#include <any>

std::map<std::string, PanelOpeners::Entry>& PanelOpeners::Table() {
    // A local static is built on first use, so a screen may register during static initialisation,
    // whatever the order of the source files.
    static std::map<std::string, Entry> table;  // filled once, at start-up, by the screens
    return table;
}

void PanelOpeners::Add(const std::string& panel, Opener opener, std::string sample) {
    // Adding the same name again replaces the earlier opener and sample.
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

bool PanelOpeners::Open(const std::string& panel, const std::string& arg, std::string& error) {
    auto it = Table().find(panel);
    if (it != Table().end()) return it->second.Open(arg, error);
    // Without an opener nothing could interpret the text, so it is refused, not dropped.
    if (!arg.empty()) {
        error = panel + " takes no argument";
        return false;
    }
    return Show(panel, {}, error);
}
