#include "service/src/RequestMemory.h"

#include <algorithm>
#include <charconv>

namespace service {
namespace {

constexpr const char* SuccessCode = "SUC-CODE";
constexpr int Base = 36;             // numbers in the stored text: short, and digits and letters only
constexpr size_t SignCodeChars = 8;  // one remembered sign-code: 32 bits of its digest in hex

std::string Number(uint64_t value) {
    char buffer[16];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, Base).ptr;
    return std::string(buffer, end);
}

bool ReadNumber(std::string_view text, uint64_t& value) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, Base);
    return error == std::errc() && end == text.data() + text.size();
}

// The next field of a line, up to a space; `rest` moves past it.
std::string_view Field(std::string_view& rest) {
    size_t space = rest.find(' ');
    std::string_view field = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return field;
}

std::string Dump(const RequestMemory::Json& json) {
    return json.dump(-1, ' ', false, RequestMemory::Json::error_handler_t::replace);
}

bool IsString(const RequestMemory::Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string();
}

}  // namespace

uint64_t RequestMemory::Digest(std::string_view a, std::string_view b) {
    // FNV-1a over both parts with a separator between them.
    uint64_t hash = 0xcbf29ce484222325ULL;
    auto add = [&](unsigned char byte) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    };
    for (char ch : a)
        add(static_cast<unsigned char>(ch));
    add(0);
    for (char ch : b)
        add(static_cast<unsigned char>(ch));
    return hash;
}

// Short digests keep the row small: 48 bits tell a player's last requests apart (two of 256 ids
// share one with odds of about 1 in 10^10), and 32 bits tell another body from the same one.
uint64_t RequestMemory::KeyOf(std::string_view requestId) {
    return Digest(requestId) >> 16;
}

uint64_t RequestMemory::BodyOf(std::string_view endpoint, std::string_view body) {
    return Digest(endpoint, body) >> 32;
}

std::string RequestMemory::Compact(const Json& answer, int64_t made) {
    // The envelope is the same on every answer of the service; only what varies is kept.
    auto keysAre = [&](std::initializer_list<const char*> keys) {
        if (!answer.is_object() || answer.size() != keys.size()) return false;
        auto it = answer.begin();
        for (const char* key : keys)
            if ((it++).key() != key) return false;
        return IsString(answer, "bizMsg") && IsString(answer, "bizCode") && answer["Time"] == made;
    };
    if (keysAre({"bizMsg", "bizCode", "Time", "bizResp"}) && answer["bizMsg"] == "" &&
        answer["bizCode"] == SuccessCode)
        return std::string(1, '=').append(Dump(answer["bizResp"]));
    if (keysAre({"bizMsg", "bizCode", "Time"})) {
        const std::string& code = answer["bizCode"].get_ref<const std::string&>();
        const std::string& message = answer["bizMsg"].get_ref<const std::string&>();
        if (!code.empty() && code != SuccessCode && code.find_first_of(" \n") == std::string::npos &&
            message.find('\n') == std::string::npos)
            return std::string(1, '!').append(code).append(1, ' ').append(message);
    }
    return Dump(answer);  // anything else whole (a JSON text has no line break outside its strings)
}

RequestMemory::Json RequestMemory::Decompact(std::string_view compact, int64_t made) {
    Json answer = Json::object();
    if (!compact.empty() && compact.front() == '=') {
        Json payload = Json::parse(compact.begin() + 1, compact.end(), nullptr, false);
        if (payload.is_discarded()) return Json(Json::value_t::discarded);
        answer["bizMsg"] = "";
        answer["bizCode"] = SuccessCode;
        answer["Time"] = made;
        answer["bizResp"] = std::move(payload);
        return answer;
    }
    if (!compact.empty() && compact.front() == '!') {
        std::string_view rest = compact.substr(1);
        std::string_view code = Field(rest);
        answer["bizMsg"] = std::string(rest);
        answer["bizCode"] = std::string(code);
        answer["Time"] = made;
        return answer;
    }
    return Json::parse(compact.begin(), compact.end(), nullptr, false);
}

std::string RequestMemory::Encode(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& e : entries) {
        text += Number(e.Key);
        text += ' ';
        text += Number(e.Body);
        text += ' ';
        text += Number(static_cast<uint64_t>(std::max<int64_t>(0, e.Made)));
        text += ' ';
        text += e.Answer;
        text += '\n';
    }
    return text;
}

std::vector<RequestMemory::Entry> RequestMemory::Decode(std::string_view text) {
    std::vector<Entry> entries;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        Entry e;
        uint64_t made = 0;
        if (!ReadNumber(Field(line), e.Key) || !ReadNumber(Field(line), e.Body) ||
            !ReadNumber(Field(line), made) || line.empty() ||
            (line.front() != '=' && line.front() != '!' && line.front() != '{'))
            continue;
        e.Made = static_cast<int64_t>(made);
        e.Answer = std::string(line);
        entries.push_back(std::move(e));
    }
    return entries;
}

RequestMemory RequestMemory::Load(SqlConnection& sql, int64_t playerId, int keep, int64_t seconds,
                                  int64_t now) {
    // The player's own row is locked already, so nothing else changes this one meanwhile.
    SqlRows rows = sql.Query("SELECT answers FROM request_memory WHERE player_id = $1", {playerId});
    return Read(rows.Empty() ? std::string() : rows.Text(0, 0), playerId, keep, seconds, now);
}

RequestMemory RequestMemory::Read(std::string_view text, int64_t playerId, int keep, int64_t seconds,
                                  int64_t now) {
    RequestMemory memory;
    memory._playerId = playerId;
    memory._keep = std::max(1, keep);
    memory._now = now;
    memory._since = now - seconds;
    memory._entries = Decode(text);
    std::erase_if(memory._entries, [&](const Entry& e) { return e.Made < memory._since; });
    return memory;
}

std::optional<RequestMemory::Recalled>
RequestMemory::Recall(std::string_view requestId, std::string_view endpoint, std::string_view body) const {
    const uint64_t key = KeyOf(requestId);
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
        if (it->Key != key) continue;
        Json answer = Decompact(it->Answer, it->Made);
        if (answer.is_discarded()) return std::nullopt;  // cannot happen with what Keep writes
        return Recalled{it->Body == BodyOf(endpoint, body), std::move(answer)};
    }
    return std::nullopt;
}

void RequestMemory::Keep(StoreSession& s, std::string_view requestId, std::string_view endpoint,
                         std::string_view body, const Json& answer) {
    _entries.push_back(Entry{KeyOf(requestId), BodyOf(endpoint, body), _now, Compact(answer, _now)});
    if (_entries.size() > size_t(_keep)) _entries.erase(_entries.begin(), _entries.end() - _keep);
    s.KeepAnswers(_playerId, Encode(_entries));
}

bool RequestMemory::RememberSignCode(SqlConnection& sql, int64_t playerId, std::string_view code, int keep) {
    static constexpr char Hex[] = "0123456789abcdef";
    const uint64_t digest = Digest(code);
    std::string mine(SignCodeChars, '0');
    for (size_t i = 0; i < SignCodeChars; ++i)
        mine[i] = Hex[(digest >> (4 * i)) & 15];
    SqlRows rows = sql.Query("SELECT codes FROM sign_code_memory WHERE player_id = $1", {playerId});
    std::string codes = rows.Empty() ? std::string() : rows.Text(0, 0);
    codes.resize(codes.size() / SignCodeChars * SignCodeChars);  // a torn tail would shift every code
    for (size_t at = 0; at < codes.size(); at += SignCodeChars)
        if (codes.compare(at, SignCodeChars, mine) == 0) return false;
    codes += mine;
    const size_t most = size_t(std::max(1, keep)) * SignCodeChars;
    if (codes.size() > most) codes.erase(0, codes.size() - most);
    sql.Exec("INSERT INTO sign_code_memory (player_id, codes) VALUES ($1, $2)"
             " ON CONFLICT (player_id) DO UPDATE SET codes = $2",
             {playerId, codes});
    return true;
}

}  // namespace service
