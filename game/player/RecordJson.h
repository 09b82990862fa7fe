// Reading and writing the player's records as JSON. Stored records and service answers are
// outside input: a missing key or an explicit null keeps the field's default, a value of the
// wrong type keeps the default and logs one error line, keys no field has are ignored. What a
// reading dropped or reset is counted by the ReadReport in scope, so that the owner of a stored
// record can keep the text it came from.
#pragma once

#include "engine/log/Log.h"
#include "engine/text/NumberText.h"
#include "engine/text/Utf8.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace game {

// A float written with its shortest exact form (0.1f is stored as 0.1, not 0.100000001490116).
inline double FloatForJson(float value) {
    if (!std::isfinite(value)) return 0.0;  // JSON has no NaN or infinity; never written by the game
    return engine::ReadNumber(engine::NumberText(value)).value_or(value);
}

namespace detail {

// The escape of each ASCII byte: empty when it is copied as is.
struct Escape {
    char Text[7];
    unsigned char Size;
};
inline constexpr auto Escapes = [] {
    constexpr char Hex[] = "0123456789abcdef";
    std::array<Escape, 128> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = {{'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 0xF]}, 6};
    table['\b'] = {{'\\', 'b'}, 2};
    table['\t'] = {{'\\', 't'}, 2};
    table['\n'] = {{'\\', 'n'}, 2};
    table['\f'] = {{'\\', 'f'}, 2};
    table['\r'] = {{'\\', 'r'}, 2};
    table['"'] = {{'\\', '"'}, 2};
    table['\\'] = {{'\\', '\\'}, 2};
    return table;
}();

}  // namespace detail

// Appends `text` as a JSON string (quotes included), escaped as nlohmann::json writes it. Broken
// UTF-8 becomes U+FFFD, one per bad byte, so the output is always readable JSON. This runs over
// the whole saved board on every save, hence runs of plain bytes copied in one go.
inline void AppendJsonString(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size() + text.size() / 4 + 2);
    out += '"';
    size_t plain = 0;  // start of the current run of bytes copied as they are
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            const detail::Escape& escape = detail::Escapes[c];
            if (!escape.Size) {
                ++i;
                continue;
            }
            out.append(text.data() + plain, i - plain);
            out.append(escape.Text, escape.Size);
        } else if (size_t n = engine::Utf8::SequenceAt(text, i)) {
            i += n;
            continue;
        } else {
            out.append(text.data() + plain, i - plain);
            out.append("\xEF\xBF\xBD", 3);  // a byte that starts no well-formed character
        }
        plain = ++i;
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

// Counts the values that readings dropped or reset while it is alive, nested records included
// (they are read through their own from_json). The innermost report in scope counts.
class ReadReport {
public:
    ReadReport() : _outer(Current()) { Current() = this; }
    ~ReadReport() { Current() = _outer; }
    ReadReport(const ReadReport&) = delete;
    ReadReport& operator=(const ReadReport&) = delete;

    int Changes = 0;  // values dropped, reset to their default or brought into range

    static void Note(int changes = 1) {
        if (ReadReport* report = Current()) report->Changes += changes;
    }

private:
    static ReadReport*& Current() {
        thread_local ReadReport* current = nullptr;
        return current;
    }
    ReadReport* _outer;
};

template <class Json> class RecordReader {
public:
    // Whether an error line may quote a value the record holds: never for the payee's record.
    enum class Values { Shown, Hidden };

    RecordReader(const Json& object, std::string_view record, Values values = Values::Shown)
        : _object(object), _record(record), _values(values) {}

    void Read(const char* key, int32_t& field) {
        if (const Json* v = Find(key)) {
            if (auto n =
                    Integer(*v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
                field = static_cast<int32_t>(*n);
            else
                Wrong(key, *v, "a 32-bit integer", std::to_string(field));
        }
    }
    void Read(const char* key, int64_t& field) {
        if (const Json* v = Find(key)) {
            if (auto n =
                    Integer(*v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()))
                field = *n;
            else
                Wrong(key, *v, "an integer", std::to_string(field));
        }
    }
    void Read(const char* key, float& field) {
        if (const Json* v = Find(key)) {
            if (auto n = Float(*v))
                field = *n;
            else
                Wrong(key, *v, "a number", std::to_string(field));
        }
    }
    void Read(const char* key, bool& field) {
        if (const Json* v = Find(key)) {
            if (v->is_boolean())
                field = v->template get<bool>();
            else
                Wrong(key, *v, "true or false", field ? "true" : "false");
        }
    }
    void Read(const char* key, std::string& field) {
        if (const Json* v = Find(key)) {
            if (v->is_string())
                field = v->template get_ref<const std::string&>();
            else
                Wrong(key, *v, "a string", "\"" + field + "\"");
        }
    }
    void Read(const char* key, std::optional<std::string>& field) {
        if (const Json* v = Find(key)) {
            if (v->is_string())
                field = v->template get_ref<const std::string&>();
            else
                Wrong(key, *v, "a string", field ? "\"" + *field + "\"" : "null");
        }
    }
    void Read(const char* key, std::vector<int32_t>& field) {
        ReadList(key, field, "integers", [](const Json& e) -> std::optional<int32_t> {
            auto n = Integer(e, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
            return n ? std::optional<int32_t>(static_cast<int32_t>(*n)) : std::nullopt;
        });
    }
    void Read(const char* key, std::vector<std::string>& field) {
        ReadList(key, field, "strings", [](const Json& e) -> std::optional<std::string> {
            if (!e.is_string()) return std::nullopt;
            return e.template get_ref<const std::string&>();
        });
    }
    // A nested record: null leaves it absent; an object is read with the record's own from_json.
    template <class Record> void ReadRecord(const char* key, std::optional<Record>& field) {
        if (const Json* v = Find(key)) {
            if (v->is_object()) {
                Record record;
                from_json(*v, record);
                field = std::move(record);
            } else {
                Wrong(key, *v, "an object", field ? "the current one" : "null");
            }
        }
    }

private:
    const Json* Find(const char* key) const {
        auto it = _object.find(key);
        if (it == _object.end() || it->is_null()) return nullptr;
        return &*it;
    }

    static std::optional<int64_t> Integer(const Json& v, int64_t lo, int64_t hi) {
        if (v.is_number_unsigned()) {
            uint64_t u = v.template get<uint64_t>();
            if (u > static_cast<uint64_t>(hi)) return std::nullopt;
            return static_cast<int64_t>(u);
        }
        if (v.is_number_integer()) {
            int64_t n = v.template get<int64_t>();
            if (n < lo || n > hi) return std::nullopt;
            return n;
        }
        if (v.is_number_float()) {
            // 5.0 from a service that writes every number as a float still means 5.
            double d = v.template get<double>();
            // hi + 1.0 is exact for 32 bits and rounds to 2^63 for 64 bits: both are the first value out.
            if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) ||
                d >= static_cast<double>(hi) + 1.0)
                return std::nullopt;
            return static_cast<int64_t>(d);
        }
        return std::nullopt;
    }

    static std::optional<float> Float(const Json& v) {
        if (!v.is_number()) return std::nullopt;
        double d = v.template get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            return std::nullopt;
        return static_cast<float>(d);
    }

    template <class T, class Convert>
    void ReadList(const char* key, std::vector<T>& field, const char* what, Convert convert) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) {
            Wrong(key, *v, std::string("a list of ") + what, "the current list");
            return;
        }
        std::vector<T> list;
        size_t dropped = 0;
        for (const auto& element : *v) {
            if (auto value = convert(element))
                list.push_back(std::move(*value));
            else
                ++dropped;
        }
        if (dropped) {
            ReadReport::Note(static_cast<int>(dropped));
            engine::Log::Error(std::string(_record) + ": \"" + key + "\" should hold " + what + "; dropped " +
                               std::to_string(dropped) + " entries that are not");
        }
        field = std::move(list);
    }

    void Wrong(const char* key, const Json& v, std::string_view expected, std::string_view keeping) {
        ReadReport::Note();
        const bool shown = _values == Values::Shown;
        engine::Log::Error(std::string(_record) + ": \"" + key + "\" is " + TypeName(v, shown) + ", not " +
                           std::string(expected) + "; keeping " +
                           (shown ? std::string(keeping) : std::string("its default")));
    }

    static std::string TypeName(const Json& v, bool shown) {
        if (v.is_number()) return shown ? "the number " + v.dump() : "a number";
        if (v.is_string()) return "a string";
        if (v.is_boolean()) return "a bool";
        if (v.is_array()) return "a list";
        if (v.is_object()) return "an object";
        return v.type_name();
    }

    const Json& _object;
    std::string_view _record;
    Values _values;
};

}  // namespace game
