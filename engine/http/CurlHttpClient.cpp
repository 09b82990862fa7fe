/*
 * Runs HTTP requests on one worker thread that drives a libcurl multi handle, so callers do not
 * wait for the network. Send checks the request, wraps it in a Transfer, queues it under the mutex
 * and wakes the worker. The worker loop in Run takes the queue, starts each transfer, pumps
 * libcurl and turns finished transfers into responses. Results and start failures alike go back
 * through Deliver, which posts the completion to the main thread queue.
 */
#include "engine/http/HttpClient.h"

#include "engine/time/MainThreadQueue.h"

#include <curl/curl.h>

#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::once_flag g_curlInit;

// Compares ASCII letters without case. Both strings must end together: "Content" against
// "Content-Type" leaves the loop at '-' and gives false.
bool SameHeaderName(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

void Deliver(HttpClient::Completion done, HttpResponse response) {
    auto shared = std::make_shared<HttpResponse>(std::move(response));
    MainThreadQueue::Instance().Post([done = std::move(done), shared] {
        if (done) done(*shared);
    });
}

HttpResponse Failure(std::string error) {
    HttpResponse r;
    r.Error = std::move(error);
    return r;
}

// One request from queue to answer. libcurl keeps pointers to this object, its error buffer, the
// body and the header list without copying them, so a Transfer stays on the heap at one address
// until its easy handle is cleaned up.
struct Transfer {
    HttpRequest Request;
    HttpClient::Completion Done;
    std::string CaFile;
    CURL* Easy = nullptr;
    curl_slist* HeaderList = nullptr;
    std::string Received;
    bool TooLarge = false;  // the body passed Request.MaxResponseBytes; the transfer was stopped
    char ErrorText[CURL_ERROR_SIZE] = {};

    static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        // Received never exceeds the limit, so the subtraction cannot wrap. With a limit of 100
        // and 90 bytes held, a block of 10 fits and one of 16 stops the transfer.
        if (n > t->Request.MaxResponseBytes - t->Received.size()) {
            t->TooLarge = true;
            return 0;  // anything but n makes libcurl stop the transfer with a write error
        }
        t->Received.append(data, n);
        return n;
    }

    ~Transfer() {
        if (Easy) curl_easy_cleanup(Easy);
        curl_slist_free_all(HeaderList);
    }

    // Prepares the easy handle; false when libcurl refuses an option.
    bool Setup() {
        Easy = curl_easy_init();
        if (!Easy) return false;
        // After the first refused option the remaining ones are skipped, and Setup returns false.
        bool ok = true;
        auto set = [&](CURLoption option, auto value) {
            ok = ok && curl_easy_setopt(Easy, option, value) == CURLE_OK;
        };
        set(CURLOPT_URL, Request.Url.c_str());
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_ERRORBUFFER, ErrorText);
        set(CURLOPT_WRITEFUNCTION, &Transfer::WriteBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(this));
        // An announced length over the limit fails before the body is read.
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Request.MaxResponseBytes));
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!CaFile.empty()) set(CURLOPT_CAINFO, CaFile.c_str());
        // Zero or less sets no time limit. Rounding up matters because libcurl reads 0 as no
        // limit: 0.0004 s becomes 1 ms, where truncation would give 0.
        if (Request.TimeoutSeconds > 0)
            set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(Request.TimeoutSeconds * 1000.0)));

        const std::string& method = Request.Method;
        if (method == "HEAD") {
            set(CURLOPT_NOBODY, 1L);
        } else if (method == "GET" && Request.Body.empty()) {
            set(CURLOPT_HTTPGET, 1L);
        } else {
            // The body is sent as it stands; an empty body goes out as Content-Length: 0.
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Request.Body.size()));
            set(CURLOPT_POSTFIELDS, Request.Body.data());
            // Replaces only the method word and keeps the POST way of sending a body, which serves
            // PUT as well as a GET that carries a body.
            if (method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        bool hasContentType = false;
        for (const auto& [name, value] : Request.Headers) {
            if (SameHeaderName(name, "Content-Type")) hasContentType = true;
            // "Name;" is libcurl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            HeaderList = curl_slist_append(HeaderList, line.c_str());
        }
        // libcurl would otherwise label a body as form data and hold large bodies for a
        // 100-continue round trip the game service never asks for.
        if (!hasContentType) HeaderList = curl_slist_append(HeaderList, "Content-Type:");
        HeaderList = curl_slist_append(HeaderList, "Expect:");
        set(CURLOPT_HTTPHEADER, HeaderList);
        return ok && HeaderList;
    }

    HttpResponse Outcome(CURLcode result) {
        HttpResponse r;
        long status = 0;
        curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &status);
        r.Status = status;
        // Tested before the general error, since a transfer stopped by WriteBody would otherwise
        // be reported as a plain write error.
        if (TooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            r.Error = "the answer is longer than " + std::to_string(Request.MaxResponseBytes) + " bytes";
            return r;
        }
        if (result != CURLE_OK) {
            r.Error = ErrorText[0] ? std::string(ErrorText) : std::string(curl_easy_strerror(result));
            return r;
        }
        // Bytes must be copied before Received is moved into Text. An HTTP error such as 404 keeps
        // its body too, with "HTTP 404" as the error.
        r.Bytes.assign(Received.begin(), Received.end());
        r.Text = std::move(Received);
        if (status >= 400)
            r.Error = "HTTP " + std::to_string(status);
        else
            r.Ok = true;
        return r;
    }
};

}  // namespace

// State shared by the main thread (Send) and the worker; the multi handle is driven only by
// the worker, except for curl_multi_wakeup, which libcurl allows from any thread.
struct HttpClient::Backend {
    // Guards Stopping, Incoming and CaFile. Multi is set before the worker starts and needs no
    // lock.
    std::mutex Mutex;
    bool Stopping = false;
    std::vector<std::unique_ptr<Transfer>> Incoming;
    std::string CaFile;
    CURLM* Multi = nullptr;
    std::thread Worker;

    void Run();
};

HttpClient::HttpClient() : _backend(std::make_shared<Backend>()) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _backend->Multi = curl_multi_init();
    _backend->Worker = std::thread([backend = _backend.get()] { backend->Run(); });
}

// The order matters: the wakeup ends the worker's poll early, and the multi handle is freed only
// once the join proves that nobody uses it. Requests still queued or running are dropped without
// calling their completions.
HttpClient::~HttpClient() {
    {
        std::lock_guard lock(_backend->Mutex);
        _backend->Stopping = true;
    }
    curl_multi_wakeup(_backend->Multi);
    if (_backend->Worker.joinable()) _backend->Worker.join();
    curl_multi_cleanup(_backend->Multi);
}

void HttpClient::SetCaFile(std::string path) {
    std::lock_guard lock(_backend->Mutex);
    _backend->CaFile = std::move(path);
}

std::string HttpClient::CaFile() const {
    std::lock_guard lock(_backend->Mutex);
    return _backend->CaFile;
}

void HttpClient::Send(HttpRequest request, Completion done) {
    if (std::string problem = request.HeaderProblem(); !problem.empty()) {
        Deliver(std::move(done), Failure(problem));
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->Request = std::move(request);
    transfer->Done = std::move(done);
    {
        std::lock_guard lock(_backend->Mutex);
        if (_backend->Stopping) {
            Deliver(std::move(transfer->Done), Failure("HTTP client stopped"));
            return;
        }
        // Each request takes the path current when it is sent, so a later SetCaFile does not
        // affect it.
        transfer->CaFile = _backend->CaFile;
        _backend->Incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(_backend->Multi);
}

void HttpClient::Backend::Run() {
    CURLM* multi = Multi;
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(Mutex);
            if (Stopping) break;
            // Swapping the queue out keeps the lock short; setup and network work run without it.
            incoming.swap(Incoming);
        }
        for (auto& t : incoming) {
            if (!t->Setup() || curl_multi_add_handle(multi, t->Easy) != CURLM_OK) {
                Deliver(std::move(t->Done), Failure("could not start a request to " + t->Request.Url));
                continue;
            }
            CURL* easy = t->Easy;
            active.emplace(easy, std::move(t));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active.find(msg->easy_handle);
            if (it == active.end()) continue;
            // Read before the handle is removed, because removal invalidates msg.
            CURLcode result = msg->data.result;
            curl_multi_remove_handle(multi, it->first);
            std::unique_ptr<Transfer> t = std::move(it->second);
            active.erase(it);
            Deliver(std::move(t->Done), t->Outcome(result));
        }
        // Sleeps until a socket is ready, a libcurl timer is due, a wakeup arrives or one second
        // passes. A wakeup sent before the poll begins still makes it return at once.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Handles leave the multi handle before clear() destroys their transfers.
    for (auto& [easy, t] : active)
        curl_multi_remove_handle(multi, easy);
    active.clear();
    std::lock_guard lock(Mutex);
    Incoming.clear();
}

}  // namespace engine
