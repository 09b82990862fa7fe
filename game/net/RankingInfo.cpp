/*
 * Serves the ranking from InfoCache once an answer is there, and otherwise sends the request and
 * fills that cache when a usable answer arrives. Name making is passed on to PlayerName.
 */
#include "game/net/RankingInfo.h"

#include "game/net/InfoCache.h"
#include "game/net/PlayerName.h"

void RankingInfo::Request(Callback callback) {
    if (auto cached = InfoCache::Instance().Ranking) {
        if (callback) callback(cached);
        return;
    }
    InfoBase::Request(
        nullptr, [callback = std::move(callback), context = Context()](const std::string* text, const auto*) {
            std::shared_ptr<RankingS2C> answer;
            if (text && !text->empty()) answer = Parse<RankingS2C>(*text, context);
            if (answer) {
                // The cache and the caller share one object, so the rows Init builds next also
                // serve later requests.
                InfoCache::Instance().Ranking = answer;
                answer->Init();
            }
            if (callback) callback(answer);
        });
}

std::string RankingInfo::GetPlayerName() {
    return PlayerName::Next();
}

std::string RankingInfo::MakePlayerName(char l1, char l2, int d1, int d2, int k) {
    return PlayerName::Make(l1, l2, d1, d2, k);
}
