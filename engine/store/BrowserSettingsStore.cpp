// The browser's backend of SettingsStore: the whole store is one JSON text in one entry of the
// page's local storage, {"format":1,"values":{key: value, ...}}, written whole by each Save.
// One entry keeps a Save all or nothing, and local storage is written at once (synchronously),
// so what was saved is there for the next start of the page, as far as the browser keeps its
// storage (see the README). The file path of Open only names the entry.
//
// A browser may refuse the storage altogether (site data blocked, some private windows) or
// refuse a write (quota): the store then lives in memory for this run, and IsInMemory() says so.
#include "engine/store/SettingsStore.h"

#include "engine/log/Log.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr int StoreFormat = 1;

// The entry's text as "V<text>", "N" when there is none, or "E<why>" when the browser refuses
// its storage. Freed by the caller.
// clang-format off
EM_JS(char*, sm_storage_read, (const char* key), {
    let answer;
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        answer = text === null ? "N" : "V" + text;
    } catch (e) {
        answer = "E" + ((e && e.name) || "Error") + ": " + ((e && e.message) || String(e));
    }
    return allocateUTF8(answer);
});

// Writes (or, with a null text, removes) the entry. 0, or the browser's reason (freed by the caller).
EM_JS(char*, sm_storage_write, (const char* key, const char* text), {
    try {
        if (text) window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        else window.localStorage.removeItem(UTF8ToString(key));
        return 0;
    } catch (e) {
        return allocateUTF8(((e && e.name) || "Error") + ": " + ((e && e.message) || String(e)));
    }
});
// clang-format on

std::string Take(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

// "" when the write went through, else why not.
std::string Write(const std::string& key, const char* text) {
    return Take(sm_storage_write(key.c_str(), text));
}

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", std::gmtime(&now));
    return text;
}

}  // namespace

struct SettingsStore::Backend {
    std::string Key;  // the local storage entry
};

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    Close();
}

void SettingsStore::CloseBackend() {
    _backend.reset();
}

fs::path SettingsStore::DefaultDataDir() {
    return "/shelfmatch";
}

bool SettingsStore::Open(const fs::path& file) {
    Close();
    const std::string key = "shelfmatch:" + file.generic_string();
    const std::string read = Take(sm_storage_read(key.c_str()));
    if (read.empty() || read[0] == 'E') {
        Log::Error("SettingsStore: the browser refuses its storage (" +
                   (read.empty() ? "no answer" : read.substr(1)) +
                   "); settings of this run are kept in memory only");
        OpenInMemory();
        return false;
    }
    if (read[0] == 'N') {
        // Some private windows read but refuse every write: find out now, not at the first save.
        const std::string probe = key + ":probe";
        std::string refused = Write(probe, "1");
        if (refused.empty()) refused = Write(probe, nullptr);
        if (!refused.empty()) {
            Log::Error("SettingsStore: the browser refuses to keep '" + key + "' (" + refused +
                       "); settings of this run are kept in memory only");
            OpenInMemory();
            return false;
        }
    } else {
        const std::string text = read.substr(1);
        auto j = nlohmann::json::parse(text, nullptr, false);
        const auto values = j.is_object() && j.value("format", 0) >= 1 ? j.find("values") : j.end();
        if (values == j.end() || !values->is_object()) {
            // Kept beside the entry for a later look; the game starts over with a fresh store.
            const std::string aside = key + ".unreadable-" + Stamp();
            std::string refused = Write(aside, text.c_str());
            Log::Error(
                "SettingsStore: '" + key + "' is not a store this game wrote; " +
                (refused.empty() ? "kept it as '" + aside + "'" : "could not keep it (" + refused + ")") +
                " and started a fresh store");
        } else {
            for (const auto& [name, value] : values->items())
                if (value.is_string()) _values.emplace(name, value.get<std::string>());
        }
    }
    _backend = std::make_unique<Backend>();
    _backend->Key = key;
    _path = file;
    _open = true;
    Log::Dev("SettingsStore: browser storage '" + key + "' with " + std::to_string(_values.size()) +
             " values");
    return true;
}

bool SettingsStore::WriteDirty(std::string& error) {
    if (!_backend) {
        error = ": the store is not open";
        return false;
    }
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : _values)
        values[key] = value;
    nlohmann::json whole = {{"format", StoreFormat}, {"values", std::move(values)}};
    const std::string text = whole.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string refused = Write(_backend->Key, text.c_str());
    if (!refused.empty()) {
        error = ": " + refused;
        return false;
    }
    return true;
}

}  // namespace engine
