/*
 * Holds the settings in a map and leaves durable storage to the platform's backend. Set and Delete
 * change the map at once and note the key in _dirty; Save calls WriteDirty and forgets those keys
 * only once it succeeds. One of the Open calls has to come before Save.
 */
#include "engine/store/SettingsStore.h"

#include "engine/log/Log.h"

namespace engine {

void SettingsStore::Close() {
    CloseBackend();
    _values.clear();
    _dirty.clear();
    _path.clear();
    _open = false;
    _inMemory = false;
}

void SettingsStore::OpenInMemory() {
    Close();
    _open = true;
    _inMemory = true;
}

bool SettingsStore::OpenInDir(const std::filesystem::path& dataDir) {
    return Open(dataDir / FileName);
}

std::optional<std::string> SettingsStore::Get(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = _values.find(key);
    return it == _values.end() ? std::string(fallback) : it->second;
}

bool SettingsStore::Has(std::string_view key) const {
    return _values.find(key) != _values.end();
}

std::vector<std::string> SettingsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values)
        keys.push_back(key);
    return keys;
}

// Setting a key to the value it already has marks nothing, so it causes no write.
void SettingsStore::Set(std::string_view key, std::string_view value) {
    auto it = _values.find(key);
    if (it == _values.end())
        _values.emplace(std::string(key), std::string(value));
    else if (it->second == value)
        return;
    else
        it->second.assign(value);
    _dirty.emplace(key);
}

void SettingsStore::Delete(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    // A key in _dirty but no longer in _values is how a backend recognises a deletion.
    _dirty.emplace(key);
}

bool SettingsStore::Save() {
    if (!_open) {
        Log::Error("SettingsStore: Save called before the store was opened; nothing written");
        return false;
    }
    // There is nothing to write, but clearing the keys makes HasUnsavedChanges report false as
    // after a real save.
    if (_inMemory) {
        _dirty.clear();
        return true;
    }
    if (_dirty.empty()) return true;
    std::string error;
    if (!WriteDirty(error)) {
        Log::Error("SettingsStore: saving to '" + _path.string() + "' failed" + error +
                   "; the changes stay pending");
        return false;
    }
    _dirty.clear();
    return true;
}

}  // namespace engine
