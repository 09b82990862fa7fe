// How each panel is opened by the game (its argument made from a word or number), so that a
// tour or a test can open any panel as the player's action would. Screens register theirs.
//
//   PanelOpeners::Open("DaoJuGetPanel", "2", error);   // the offer of the shuffle tool
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

class PanelOpeners {
public:
    // Opens `panel` from `arg`; false with the reason (unknown panel, bad argument, refused).
    using Opener = std::function<bool(const std::string& arg, std::string& error)>;

    // `sample`: an argument that opens the panel as a player typically sees it (for tours).
    static void Add(const std::string& panel, Opener opener, std::string sample = {});
    static std::string SampleArg(const std::string& panel);
    // A registered opener, or the panel shown with no argument. A name that is no panel is
    // refused with the list of those that are.
    static bool Open(const std::string& panel, const std::string& arg, std::string& error);
    // The panels there are: each template of the panels folder whose root is a panel class of
    // this build (the developers' test panel is not), sorted.
    static std::vector<std::string> Names();
    // Shows a panel by name with `obj`; false with the reason when the manager refused it.
    static bool Show(const std::string& panel, std::any obj, std::string& error);

private:
    struct Entry {
        Opener Open;
        std::string Sample;
    };
    static std::map<std::string, Entry>& Table();
};
