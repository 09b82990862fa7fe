/*
 * Fetches ticker lines and appends them to a store that outlives the request object, because
 * store, reading position and last answer live in InfoCache. An answer is parsed and remembered
 * first; on success its Init builds the lines, and AddLines then copies them in.
 */
#include "game/net/PMDInfo.h"

#include "game/net/InfoCache.h"

#include <algorithm>

std::vector<PMDS2CData>& PMDInfo::PMD2CDatas() {
    return InfoCache::Instance().PMD2CDatas;
}
int& PMDInfo::Index() {
    return InfoCache::Instance().Index;
}
std::shared_ptr<PMDS2C>& PMDInfo::LastAnswer() {
    return InfoCache::Instance().LastPMD;
}

void PMDInfo::AddLines(const std::vector<PMDS2CData>& lines) {
    std::vector<PMDS2CData>& store = PMD2CDatas();
    store.insert(store.end(), lines.begin(), lines.end());
    // One answer may bring more than 30 lines; keep cutting until the store is back in bounds.
    while (store.size() > MaxLines) {
        store.erase(store.begin(), store.begin() + DropLines);
        // With 95 stored lines and Index 40, two passes leave 35 lines: Index goes to 10, then 10
        // - 30 is held at 0.
        Index() = std::max(0, Index() - static_cast<int>(DropLines));
    }
}

void PMDInfo::Request(Callback callback) {
    InfoBase::Request(
        nullptr, [callback = std::move(callback), context = Context()](const std::string* text, const auto*) {
            std::shared_ptr<PMDS2C> answer;
            if (text && !text->empty()) answer = Parse<PMDS2C>(*text, context);
            std::shared_ptr<PMDS2C> handed;
            if (answer) {
                LastAnswer() = answer;
                if (answer->IsSuccess()) {
                    answer->Init();
                    if (answer->list) {
                        AddLines(*answer->list);
                        handed = answer;
                    }
                }
            }
            if (callback) callback(handed);
        });
}
