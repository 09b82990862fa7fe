// Base of every endpoint of the game service: its path, and the sending of a request record
// (base members filled in, written for the wire, posted with retries to base URL + path).
#pragma once

#include "game/net/AnswerReader.h"
#include "game/net/C2SBase.h"
#include "game/net/HttpManager.h"
#include "game/net/InFlightRequest.h"

#include <functional>
#include <memory>
#include <string>

class InfoBase {
public:
    virtual ~InfoBase() = default;

    // The game service's base URL, set by the request facade when it makes the endpoint object
    // (RequestManager::BaseUrl at that moment).
    std::string BaseUrl;

    // The endpoint's path under the base URL; empty in the base.
    virtual std::string Url() const { return ""; }
    // The request changes money or counts at the service: all its attempts carry one request
    // id, so that the service answers a repeat with its first answer instead of doing it twice.
    virtual bool ChangesAccount() const { return false; }

    // Sends `obj` (a plain C2SBase when null) and hands the raw answer to `callback`.
    void Request(std::shared_ptr<C2SBase> obj, HttpManager::Callback callback);
    // Sends a kept request again exactly as it first went (path, body, request id, sign-code).
    static void Send(const std::string& baseUrl, const InFlightRequest& kept, HttpManager::Callback callback);

    // The request body as it goes out: base members set from the player record and the host.
    static std::string BuildBody(C2SBase& obj);

    // Reads a non-empty answer text as the record T; null (and one error line) when it is not a
    // JSON object. Used by every answer and by the fuzz targets.
    template <class T> static std::shared_ptr<T> Parse(std::string_view text, const std::string& context) {
        auto object = AnswerReader::ParseObject(text, context);
        if (!object) return nullptr;
        auto answer = std::make_shared<T>();
        AnswerReader reader(*object, context);
        answer->Read(reader);
        return answer;
    }

protected:
    std::string Context() const { return "answer from " + Url(); }

    // Triples cleared since the last report (the delta endpoints' "req-val").
    static int32_t RemoveTimesDelta();
    // Each triple is reported at most once: the mark moves when the report is handed over,
    // whatever becomes of it.
    static void MarkRemoveTimesReported();

    // The plain answer handling: nothing for no or empty answer, else the parsed record after
    // its Init(), whatever its outcome code.
    template <class T>
    void RequestAnswer(std::shared_ptr<C2SBase> obj, std::function<void(std::shared_ptr<T>)> callback) {
        Request(std::move(obj), AnswerHandler<T>(Context(), std::move(callback)));
    }
    template <class T>
    static HttpManager::Callback AnswerHandler(std::string context,
                                               std::function<void(std::shared_ptr<T>)> callback) {
        return [callback = std::move(callback), context = std::move(context)](const std::string* text,
                                                                              const auto*) {
            std::shared_ptr<T> answer;
            if (text && !text->empty()) answer = Parse<T>(*text, context);
            if (answer) answer->Init();
            if (callback) callback(answer);
        };
    }

    // A new request of this endpoint to keep in flight: its body, a new request id and the
    // sign-code of its first attempt. The caller keeps it and saves, then sends it.
    InFlightRequest NewKept(const char* kind, C2SBase& obj);
    // Keeps `kept` and the player record in one save: both are on disk before it is sent.
    static void KeepWithRecord(const InFlightRequest& kept);
};
