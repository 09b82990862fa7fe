/*
 * Answers from InfoCache when it holds a configuration; otherwise posts the region and caches the
 * parsed answer.
 */
#include "game/net/ConfigInfo.h"

#include "game/net/ConfigC2S.h"
#include "game/net/InfoCache.h"
#include "game/player/UserManager.h"

void ConfigInfo::Request(Callback callback) {
    if (auto cached = InfoCache::Instance().Config) {
        if (callback) callback(cached);
        return;
    }
    auto obj = std::make_shared<ConfigC2S>();
    obj->req_ara = UserManager::Instance().Ara;
    // Captures the context text instead of this, so the ConfigInfo object need not outlive the
    // request.
    InfoBase::Request(
        obj, [callback = std::move(callback), context = Context()](const std::string* text, const auto*) {
            std::shared_ptr<ConfigS2CData> config;
            if (text && !text->empty()) {
                if (auto object = AnswerReader::ParseObject(*text, context)) {
                    config = std::make_shared<ConfigS2CData>();
                    from_json(*object, *config);
                    // Cached before the callback runs, so a request made inside it is answered at
                    // once.
                    InfoCache::Instance().Config = config;
                }
            }
            if (callback) callback(config);
        });
}
