/*
 * Answers from one cache slot shared through InfoCache while its content is fresh, and otherwise
 * asks the service and refills the slot.
 */
#include "game/net/GoldRewardInfo.h"

#include "game/core/TimeUtils.h"
#include "game/net/InfoCache.h"

std::shared_ptr<GoldRewardS2C>& GoldRewardInfo::S2C() {
    return InfoCache::Instance().GoldReward;
}

void GoldRewardInfo::Request(Callback callback) {
    // An age of exactly 60 seconds still counts as fresh; at 61 the service is asked.
    if (auto cached = S2C(); cached && TimeUtils::Instance().TimeSeconds() - cached->Time <= MaxAgeSeconds) {
        if (callback) callback(cached);
        return;
    }
    // The callback holds its own context and no pointer to this object.
    InfoBase::Request(
        nullptr, [callback = std::move(callback), context = Context()](const std::string* text, const auto*) {
            std::shared_ptr<GoldRewardS2C> answer;
            if (text && !text->empty()) answer = Parse<GoldRewardS2C>(*text, context);
            if (answer) {
                S2C() = answer;
                answer->Time = TimeUtils::Instance().TimeSeconds();
                answer->Init();
            }
            if (callback) callback(answer);
        });
}
