// Reads one service answer into its record. Answers are outside input: a missing key or a null
// keeps the field's default, a value of the wrong type keeps the default, and everything that
// was wrong with one answer is written as one error line when the reader is done.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AnswerReader {
public:
    // `context` names the answer in the error line, e.g. "answer from /inter/shelves/rod/topn".
    AnswerReader(const nlohmann::json& object, std::string context);
    ~AnswerReader();  // writes the error line, if anything was wrong
    AnswerReader(const AnswerReader&) = delete;
    AnswerReader& operator=(const AnswerReader&) = delete;

    void Read(const char* key, std::string& field);
    void Read(const char* key, std::optional<std::string>& field);
    void Read(const char* key, int32_t& field);
    void Read(const char* key, int64_t& field);
    // A list of texts; entries that are not texts are dropped (and reported).
    void Read(const char* key, std::optional<std::vector<std::string>>& field);

    // A nested record: an object is read with Record::Read(AnswerReader&) into a present field.
    template <class Record> void ReadRecord(const char* key, std::optional<Record>& field) {
        const nlohmann::json* v = Find(key);
        if (!v) return;
        if (!v->is_object()) {
            Wrong(key, *v, "an object");
            return;
        }
        AnswerReader nested(*v, *this, key);
        Record record;
        record.Read(nested);
        field = std::move(record);
    }

    // Something wrong that the caller found itself (a malformed list entry).
    void Problem(std::string text);
    bool HasProblems() const { return !_problems->empty(); }

    // Parses `text` as a JSON object; nothing (and one error line) when it is not one.
    static std::optional<nlohmann::json> ParseObject(std::string_view text, std::string_view context);

private:
    AnswerReader(const nlohmann::json& object, AnswerReader& parent, std::string_view key);

    const nlohmann::json* Find(const char* key) const;
    void Wrong(const char* key, const nlohmann::json& value, std::string_view expected);

    const nlohmann::json& _object;
    std::string _context;
    std::string _prefix;  // "bizResp." inside a nested record
    std::shared_ptr<std::vector<std::string>> _problems;
    bool _owner = true;
};
