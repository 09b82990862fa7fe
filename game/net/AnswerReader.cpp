/*
 * Copies typed values out of a JSON answer into record fields and gathers what did not fit into
 * one list. Each Read looks its key up with Find, and on a value of the wrong type notes the
 * mismatch instead of touching the field. Nested readers add to the same list under a dotted
 * prefix, and the outermost reader logs it when destroyed. The JSON object is held by reference,
 * so it must outlive its reader.
 */
#include "game/net/AnswerReader.h"

#include "engine/log/Log.h"
#include "engine/text/JsonDepth.h"

#include <cmath>
#include <limits>

namespace {

std::string Excerpt(std::string_view text) {
    constexpr std::size_t Max = 120;
    std::string out(text.substr(0, Max));
    // Control characters become blanks, so that a line break inside an answer cannot split the log
    // line.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (text.size() > Max) out += "...";
    return out;
}

std::string Describe(const nlohmann::json& v) {
    // A number is shown with its value, because it may be refused for its range or its fraction
    // and not for its type.
    if (v.is_number()) return "the number " + v.dump();
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "a bool";
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    return v.type_name();
}

std::optional<int64_t> Integer(const nlohmann::json& v, int64_t lo, int64_t hi) {
    // Must come before the next check, since is_number_integer is true for unsigned values as
    // well.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        // Compared as unsigned before the cast, because 2^63 would turn negative as an int64_t.
        // The lower bound needs no check while callers pass a lo of zero or less.
        if (u > static_cast<uint64_t>(hi)) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) {
        int64_t n = v.get<int64_t>();
        if (n < lo || n > hi) return std::nullopt;
        return n;
    }
    if (v.is_number_float()) {
        // A service that writes every number as a float still means 5 by 5.0.
        double d = v.get<double>();
        // The upper bound is hi + 1 with >=, because the largest int64_t has no exact double and
        // rounds up to 2^63, which must be refused before the cast. For 32 bits, 2147483647.0
        // passes and 2147483648.0 does not; 5.5 fails the floor test.
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) ||
            d >= static_cast<double>(hi) + 1.0)
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

}  // namespace

AnswerReader::AnswerReader(const nlohmann::json& object, std::string context)
    : _object(object), _context(std::move(context)), _problems(std::make_shared<std::vector<std::string>>()) {
}

// Shares the parent's problem list and extends its prefix: key "a" under the prefix "bizResp."
// gives "bizResp.a.".
AnswerReader::AnswerReader(const nlohmann::json& object, AnswerReader& parent, std::string_view key)
    : _object(object), _context(parent._context), _prefix(parent._prefix + std::string(key) + "."),
      _problems(parent._problems), _owner(false) {}

AnswerReader::~AnswerReader() {
    // Nested readers end before their parent and stay silent, or the same problems would be logged
    // more than once.
    if (!_owner || _problems->empty()) return;
    std::string line = _context + ": ";
    for (std::size_t i = 0; i < _problems->size(); ++i)
        line += (i ? "; " : "") + (*_problems)[i];
    engine::Log::Error(line);
}

const nlohmann::json* AnswerReader::Find(const char* key) const {
    auto it = _object.find(key);
    // A null counts as a missing key, so neither is reported as a problem.
    if (it == _object.end() || it->is_null()) return nullptr;
    return &*it;
}

void AnswerReader::Wrong(const char* key, const nlohmann::json& value, std::string_view expected) {
    // A text under "count" inside "bizResp" gives: "bizResp.count" is a string, not a 32-bit
    // integer; left out.
    _problems->push_back("\"" + _prefix + key + "\" is " + Describe(value) + ", not " +
                         std::string(expected) + "; left out");
}

void AnswerReader::Problem(std::string text) {
    _problems->push_back(std::move(text));
}

void AnswerReader::Read(const char* key, std::string& field) {
    if (const nlohmann::json* v = Find(key)) {
        if (v->is_string())
            field = v->get_ref<const std::string&>();
        else
            Wrong(key, *v, "a text");
    }
}

void AnswerReader::Read(const char* key, std::optional<std::string>& field) {
    if (const nlohmann::json* v = Find(key)) {
        if (v->is_string())
            field = v->get_ref<const std::string&>();
        else
            Wrong(key, *v, "a text");
    }
}

void AnswerReader::Read(const char* key, int32_t& field) {
    if (const nlohmann::json* v = Find(key)) {
        if (auto n = Integer(*v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
            field = static_cast<int32_t>(*n);
        else
            Wrong(key, *v, "a 32-bit integer");
    }
}

void AnswerReader::Read(const char* key, int64_t& field) {
    if (const nlohmann::json* v = Find(key)) {
        if (auto n = Integer(*v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()))
            field = *n;
        else
            Wrong(key, *v, "an integer");
    }
}

void AnswerReader::Read(const char* key, std::optional<std::vector<std::string>>& field) {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (!v->is_array()) {
        Wrong(key, *v, "a list of texts");
        return;
    }
    std::vector<std::string> list;
    list.reserve(v->size());
    std::size_t dropped = 0;
    for (const auto& entry : *v) {
        if (entry.is_string())
            list.push_back(entry.get_ref<const std::string&>());
        else
            ++dropped;
    }
    if (dropped)
        Problem("\"" + _prefix + key + "\" holds " + std::to_string(dropped) +
                " entries that are not texts; skipped");
    // The field is set even when every entry was dropped: it then holds an empty list, which
    // differs from the unchanged field of a missing key.
    field = std::move(list);
}

std::optional<nlohmann::json> AnswerReader::ParseObject(std::string_view text, std::string_view context) {
    if (engine::JsonDeeperThan(text)) {
        engine::Log::Error(std::string(context) + ": the answer is " + engine::TooDeepReason + ": \"" +
                           Excerpt(text) + "\"");
        return std::nullopt;
    }
    // The last argument turns exceptions off, so bad text comes back as a discarded value, tested
    // next.
    nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        engine::Log::Error(std::string(context) + ": the answer is not JSON: \"" + Excerpt(text) + "\"");
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        engine::Log::Error(std::string(context) + ": the answer is " + Describe(parsed) +
                           ", not a JSON object: \"" + Excerpt(text) + "\"");
        return std::nullopt;
    }
    return parsed;
}
