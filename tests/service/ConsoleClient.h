// A browser's part in the operator console, for tests over real loopback HTTP: it keeps the
// console's cookies, signs in through the sign-in form, and sends each form with the form token
// of the page it last read (unless told not to).
#pragma once

#include <httplib.h>

#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace servicetest {

class ConsoleClient {
public:
    explicit ConsoleClient(int port) : _http("127.0.0.1", port) { _http.set_read_timeout(30, 0); }

    using Fields = std::vector<std::pair<std::string, std::string>>;

    httplib::Result Get(const std::string& path) {
        auto result = _http.Get(path.c_str(), Headers());
        Keep(result);
        return result;
    }
    // Posts a form; with `withToken` the form token of the last page read goes along.
    httplib::Result Post(const std::string& path, Fields fields, bool withToken = true) {
        if (withToken) fields.emplace_back("csrf", Csrf);
        std::string body;
        for (const auto& [name, value] : fields) {
            if (!body.empty()) body += "&";
            body += Encode(name) + "=" + Encode(value);
        }
        auto result = _http.Post(path.c_str(), Headers(), body, "application/x-www-form-urlencoded");
        Keep(result);
        return result;
    }
    // The sign-in form at "/", then the queue it leads to. True when signed in.
    bool SignIn(const std::string& name, const std::string& password) {
        if (!Get("/")) return false;
        auto result = Post("/signin", {{"name", name}, {"password", password}});
        if (!result || result->status != 303 || result->get_header_value("Location") != "/queue")
            return false;
        auto queue = Get("/queue");
        return queue && queue->status == 200;
    }

    std::string Csrf;  // the form token of the last page read

private:
    static std::string Encode(const std::string& text) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char ch : text) {
            if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
                out += char(ch);
            } else {
                out += '%';
                out += hex[ch >> 4];
                out += hex[ch & 15];
            }
        }
        return out;
    }
    httplib::Headers Headers() const {
        std::string cookies;
        for (const auto& [name, value] : _cookies) {
            if (!cookies.empty()) cookies += "; ";
            cookies += name + "=" + value;
        }
        if (cookies.empty()) return {};
        return {{"Cookie", cookies}};
    }
    void Keep(const httplib::Result& result) {
        if (!result) return;
        auto range = result->headers.equal_range("Set-Cookie");
        for (auto it = range.first; it != range.second; ++it) {
            const std::string& line = it->second;
            size_t eq = line.find('='), semi = line.find(';');
            std::string name = line.substr(0, eq), value = line.substr(eq + 1, semi - eq - 1);
            if (line.find("Max-Age=0") != std::string::npos || value.empty())
                _cookies.erase(name);
            else
                _cookies[name] = value;
        }
        std::smatch token;
        if (std::regex_search(result->body, token, std::regex(R"re(name="csrf" value="([0-9a-f]+)")re")))
            Csrf = token[1];
    }

    httplib::Client _http;
    std::map<std::string, std::string> _cookies;
};

}  // namespace servicetest
