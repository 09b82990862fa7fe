// The winners ticker's lines. Every successful answer appends its lines to the winners store;
// past 60 lines the oldest 30 go and the ticker's reading position moves back with them.
#pragma once

#include "game/net/InfoBase.h"
#include "game/net/PMDS2C.h"

#include <vector>

class PMDInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<PMDS2C>)>;
    static constexpr std::size_t MaxLines = 60;   // the store holds at most this many after an answer
    static constexpr std::size_t DropLines = 30;  // dropped from the front each time it is passed

    std::string Url() const override { return "/inter/shelves/pop/list"; }
    // Always sends. Calls back once: the answer when it is a success with a list, else null.
    void Request(Callback callback);

    static std::vector<PMDS2CData>& PMD2CDatas();  // the winners store
    static int& Index();                           // the ticker's next line in PMD2CDatas
    static std::shared_ptr<PMDS2C>& LastAnswer();  // the last answer, success or not

    // Appends lines to the store, then trims it to MaxLines, 30 at a time, moving Index back
    // by as much (not below 0).
    static void AddLines(const std::vector<PMDS2CData>& lines);
};
