// Stored settings: a string key-value store kept in the player's data directory. Set/Delete
// change the values at once in memory; Save() makes them durable in one commit, so a crash or
// power cut at any moment leaves either the old or the new values. The values are read once, at
// Open: the game is the store's only writer. One backend per platform, chosen by the build: a
// SQLite file on the desktop (SqliteSettingsStore.cpp), one entry of the browser's local storage
// in the browser game (BrowserSettingsStore.cpp), where the file path only names the entry.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SettingsStore {
public:
    static constexpr const char* FileName = "settings.db";

    // $XDG_DATA_HOME/shelfmatch, else ~/.local/share/shelfmatch (the current folder as a last resort).
    static std::filesystem::path DefaultDataDir();

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) `dataDir`/settings.db. See Open for what happens when it cannot be used.
    bool OpenInDir(const std::filesystem::path& dataDir);

    // Opens (or creates) the database at `file`. Returns true when that file is in use.
    // A file that exists but cannot be read as a store is moved aside to
    // "<file>.unreadable-<stamp>" (never overwritten) and a fresh store is made at `file`; if even
    // that fails (or a browser refuses the page its storage), the store lives in memory for this
    // run. Each of those cases logs one error line and returns false; the store is usable in
    // every case.
    bool Open(const std::filesystem::path& file);

    // A store that lives only in memory (nothing is kept after the process ends).
    void OpenInMemory();

    void Close();  // drops unsaved changes
    bool IsOpen() const { return _open; }
    bool IsInMemory() const { return _inMemory; }
    const std::filesystem::path& Path() const { return _path; }  // the file in use; empty in memory

    std::optional<std::string> Get(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool Has(std::string_view key) const;
    std::vector<std::string> Keys() const;  // sorted
    void Set(std::string_view key, std::string_view value);
    void Delete(std::string_view key);

    // Writes every change since the last Save in one durable commit. Returns false (and logs one
    // error line) when the commit failed; the changes stay pending and the next Save retries them.
    bool Save();
    bool HasUnsavedChanges() const { return !_dirty.empty(); }

private:
    struct Backend;  // the open file or storage entry
    // What the backend does: forget the open file, and write the values of the keys in _dirty
    // (false with the reason in `error`).
    void CloseBackend();
    bool WriteDirty(std::string& error);

    std::filesystem::path _path;
    bool _open = false;
    bool _inMemory = false;
    std::map<std::string, std::string, std::less<>> _values;
    std::set<std::string, std::less<>> _dirty;  // keys changed (or deleted) since the last Save
    std::unique_ptr<Backend> _backend;          // (last: made and dropped by the backend's file)
};

}  // namespace engine
