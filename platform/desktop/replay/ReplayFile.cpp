// Reading a recording: the whole file checked as outside input, the first wrong line named.
#include "platform/desktop/replay/ReplayFile.h"

#include "platform/desktop/replay/Base64.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <set>

namespace platform {
namespace {

using Json = nlohmann::json;

// Succeeds only when the whole text is one number: "12x" stops at the x and fails, as do an empty
// text, a leading space and a value too large for Int. By then `out` may already hold 12, so use
// it only after true.
template <class Int> bool ParseInt(std::string_view text, Int& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also reads "inf" and "nan", so the finite test is needed before a caller compares
    // the value with a range.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Splits "kind rest" at the first space.
std::pair<std::string_view, std::string_view> Head(std::string_view line) {
    // Without a space the whole line is the kind and the rest is empty. Both parts are views, so
    // they live no longer than the text they were cut from. Of two spaces in a row, the second
    // stays at the front of the rest.
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return {line, {}};
    return {line.substr(0, space), line.substr(space + 1)};
}

// Gives null for an absent key and for a mistyped one alike. The pointer leads into `o`, which
// must outlive its use.
const Json* Member(const Json& o, const char* key, Json::value_t type) {
    auto it = o.find(key);
    if (it == o.end()) return nullptr;
    // The library stores a literal 5 as an unsigned integer and -5 as a signed one, so an exact
    // comparison of types would refuse one of them; is_number_integer takes both.
    if (type == Json::value_t::number_integer) return it->is_number_integer() ? &*it : nullptr;
    // Whole numbers pass as well here: "videoSeconds":3 is as good as 3.5.
    if (type == Json::value_t::number_float) return it->is_number() ? &*it : nullptr;
    return it->type() == type ? &*it : nullptr;
}

bool ReadString(const Json& o, const char* key, std::string& out, std::string& why, bool required = true) {
    const Json* v = Member(o, key, Json::value_t::string);
    if (!v) {
        if (!required && o.find(key) == o.end()) return true;
        why = std::string("\"") + key + "\" is missing or not text";
        return false;
    }
    out = v->get<std::string>();
    return true;
}

// Stops at the first bad field with the reason in `why`, leaving `out` partly filled. Keys it does
// not ask for are ignored.
bool ReadHeader(const Json& h, ReplayHeader& out, std::string& why) {
    if (!h.is_object()) {
        why = "the header is not a JSON object";
        return false;
    }
    // The seed travels as text and is parsed as an unsigned 64-bit number, so 18446744073709551615
    // is read exactly, while "-1" fails because from_chars takes no minus sign for an unsigned
    // type.
    std::string seed;
    if (!ReadString(h, "seed", seed, why)) return false;
    if (!ParseInt(seed, out.Seed)) {
        why = "\"seed\" is not a whole number";
        return false;
    }
    if (!ReadString(h, "service", out.ServiceUrl, why) || !ReadString(h, "country", out.Country, why) ||
        !ReadString(h, "ara", out.Ara, why) || !ReadString(h, "videoOutcome", out.VideoOutcome, why) ||
        !ReadString(h, "deviceCode", out.DeviceCode, why) ||
        !ReadString(h, "installCode", out.InstallCode, why))
        return false;
    if (out.ServiceUrl.empty()) {
        why = "\"service\" is empty";
        return false;
    }
    if (out.VideoOutcome != "complete" && out.VideoOutcome != "error") {
        why = "\"videoOutcome\" is complete or error";
        return false;
    }
    const Json* seconds = Member(h, "videoSeconds", Json::value_t::number_float);
    const Json* clock = Member(h, "clock", Json::value_t::number_integer);
    const Json* window = Member(h, "window", Json::value_t::boolean);
    const Json* review = Member(h, "openStoreOnReview", Json::value_t::boolean);
    const Json* store = Member(h, "store", Json::value_t::object);
    if (!seconds || !clock || !window || !review || !store) {
        why = "\"videoSeconds\", \"clock\", \"window\", \"openStoreOnReview\" or \"store\" is missing or "
              "mistyped";
        return false;
    }
    out.VideoSeconds = seconds->get<double>();
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!(out.VideoSeconds >= 0 && out.VideoSeconds <= 600)) {
        why = "\"videoSeconds\" is not 0 to 600";
        return false;
    }
    out.ClockMs = clock->get<std::int64_t>();
    const Json* screen = Member(h, "screen", Json::value_t::array);
    // The element count has to be tested before the indexing, which needs both elements to be
    // there. The bounds also make the narrowing to 32 bits below lossless.
    if (!screen || screen->size() != 2 || !(*screen)[0].is_number_integer() ||
        !(*screen)[1].is_number_integer() || (*screen)[0].get<std::int64_t>() < 1 ||
        (*screen)[0].get<std::int64_t>() > 16384 || (*screen)[1].get<std::int64_t>() < 1 ||
        (*screen)[1].get<std::int64_t>() > 16384) {
        why = "\"screen\" is not [width, height] in pixels";
        return false;
    }
    out.ScreenWidth = static_cast<std::int32_t>((*screen)[0].get<std::int64_t>());
    out.ScreenHeight = static_cast<std::int32_t>((*screen)[1].get<std::int64_t>());
    out.Window = window->get<bool>();
    out.OpenStoreOnReview = review->get<bool>();
    // Only an absent key means off; one that is there with another type is refused.
    out.HideGold = false;
    if (auto it = h.find("hideGold"); it != h.end()) {
        if (!it->is_boolean()) {
            why = "\"hideGold\" is not true or false";
            return false;
        }
        out.HideGold = it->get<bool>();
    }
    out.Store.clear();
    // The library keeps an object's members sorted, so the pairs come out in key order whatever
    // their order on the line, as the Store field promises.
    for (auto it = store->begin(); it != store->end(); ++it) {
        if (!it.value().is_string()) {
            why = "stored setting \"" + it.key() + "\" is not text";
            return false;
        }
        out.Store.emplace_back(it.key(), it.value().get<std::string>());
    }
    return true;
}

// Reads "t" first, since the kind decides which other fields are required. Fields the kind has no
// use for are not looked at and keep their ReplayInput defaults.
bool ReadInput(const Json& e, ReplayInput& out, std::string& why) {
    std::string type;
    if (!e.is_object() || !ReadString(e, "t", type, why)) {
        // ReadString gives a reason only if it ran. For a value that is no object, which includes
        // the result of parsing broken JSON, `why` is still empty here.
        if (why.empty()) why = "the event is not a JSON object";
        return false;
    }
    static const std::pair<const char*, ReplayInput::Kind> kinds[] = {
        {"down", ReplayInput::Kind::MouseDown},   {"up", ReplayInput::Kind::MouseUp},
        {"move", ReplayInput::Kind::MouseMove},   {"fdown", ReplayInput::Kind::FingerDown},
        {"fmove", ReplayInput::Kind::FingerMove}, {"fup", ReplayInput::Kind::FingerUp},
        {"text", ReplayInput::Kind::Text},        {"key", ReplayInput::Kind::Key},
        {"pause", ReplayInput::Kind::Pause},      {"resize", ReplayInput::Kind::Resize},
    };
    bool known = false;
    for (const auto& [name, kind] : kinds)
        if (type == name) {
            out.What = kind;
            known = true;
        }
    if (!known) {
        why = "unknown event \"" + type + "\"";
        return false;
    }
    // The limit is tested on the double, before narrowing, so 1e300 is refused instead of being
    // converted to a float that cannot hold it.
    auto number = [&](const char* key, float& v) {
        const Json* n = Member(e, key, Json::value_t::number_float);
        if (!n || !std::isfinite(n->get<double>()) || std::fabs(n->get<double>()) > 1e6) {
            why = std::string("event \"") + key + "\" is missing or out of range";
            return false;
        }
        v = n->get<float>();
        return true;
    };
    // The range is tested on the 64-bit value, so 2147483648 is refused rather than turned
    // negative by the cast; 1.5 already fails on its type.
    auto integer = [&](const char* key, std::int32_t& v) {
        const Json* n = Member(e, key, Json::value_t::number_integer);
        if (!n || n->get<std::int64_t>() < INT32_MIN || n->get<std::int64_t>() > INT32_MAX) {
            why = std::string("event \"") + key + "\" is missing or not a whole number";
            return false;
        }
        v = static_cast<std::int32_t>(n->get<std::int64_t>());
        return true;
    };
    // Zero is accepted here, unlike in the header's screen, whose sides start at 1.
    auto size = [&] {
        if (!integer("w", out.Width) || !integer("h", out.Height)) return false;
        if (out.Width < 0 || out.Width > 16384 || out.Height < 0 || out.Height > 16384) {
            why = "event \"w\" or \"h\" is not a size in pixels";
            return false;
        }
        return true;
    };
    switch (out.What) {
    case ReplayInput::Kind::MouseDown:
    case ReplayInput::Kind::MouseUp:
    case ReplayInput::Kind::MouseMove: {
        const Json* touch = Member(e, "touch", Json::value_t::boolean);
        if (!touch) {
            why = "event \"touch\" is missing";
            return false;
        }
        out.Touch = touch->get<bool>();
        // The chain stops at the first bad field, so `why` names that one. A move needs no "b",
        // and Button then keeps its default of 1.
        return number("x", out.X) && number("y", out.Y) && size() &&
               (out.What == ReplayInput::Kind::MouseMove || integer("b", out.Button));
    }
    case ReplayInput::Kind::FingerDown:
    case ReplayInput::Kind::FingerMove:
    case ReplayInput::Kind::FingerUp:
        return number("x", out.X) && number("y", out.Y);
    case ReplayInput::Kind::Text:
        return ReadString(e, "text", out.Text, why);
    case ReplayInput::Kind::Key:
        return integer("key", out.Key);
    case ReplayInput::Kind::Resize:
        return size();
    case ReplayInput::Kind::Pause: {
        const Json* paused = Member(e, "paused", Json::value_t::boolean);
        if (!paused) {
            why = "event \"paused\" is missing";
            return false;
        }
        out.Paused = paused->get<bool>();
        return true;
    }
    }
    return false;
}

}  // namespace

// Compares the whole first word, so "tap 3 4" passes and "taps" does not; the arguments are not
// checked. The list is part of the file format: Parse refuses any other command, so removing a
// name makes recordings that use it unreadable.
bool ReplayFile::IsInputCommand(std::string_view line) {
    const auto [cmd, rest] = Head(line);
    for (const char* name : {"tap", "tapxy", "tapcell", "type", "host", "video", "clock", "show"})
        if (cmd == name) return true;
    return false;
}

// Reads the version line, the header and then entries until the lines run out, checking each
// against what came before: ids sent, ids answered, frames counted. It empties `out` first and
// fills it as it goes, so after a false it may hold the entries before the bad line. A log without
// an "end" still succeeds, so a caller that needs the closing record must look for it.
bool ReplayFile::Parse(std::string_view text, ReplayLog& out, std::string& error) {
    out = {};
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    // Hands out views into `text`. Blank lines are counted too, so that error messages give the
    // line's real place in the file. A line feed at the very end starts no further line.
    auto nextLine = [&](std::string_view& line) {
        if (at >= text.size()) return false;
        const auto end = text.find('\n', at);
        // A last line without its line feed was cut off while it was written (the recording
        // stopped short): everything before it still plays.
        if (end == std::string_view::npos && lineNumber >= 2) return false;
        line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        // Lets files with CR LF endings parse the same; otherwise the last number of "f 0.016
        // 16\r" would fail.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        return true;
    };
    // Returns false so that a check can report and leave in one statement. The number is that of
    // the line last handed out, or 0 before the first.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    // Load tests the size before reading; this covers text passed in directly. The shift turns
    // bytes into MiB: 512 << 20 gives back 512.
    if (text.size() > MaxBytes) return fail("the file is over " + std::to_string(MaxBytes >> 20) + " MiB");
    std::string_view line;
    if (!nextLine(line)) return fail("the file is empty");
    const auto [magic, version] = Head(line);
    int v = 0;
    if (magic != ReplayFile::Magic || !ParseInt(version, v))
        return fail("not a shelfmatch replay (it starts \"" + std::string(line.substr(0, 40)) + "\")");
    if (v != Version)
        return fail("replay format " + std::to_string(v) + " is not supported (this build reads " +
                    std::to_string(Version) + ")");
    if (!nextLine(line)) return fail("the header is missing");
    std::string why;
    // With no callback and exceptions off, broken JSON yields a discarded value instead of a
    // throw. It is not an object, so ReadHeader refuses it; the entries below rely on the same
    // behaviour.
    if (!ReadHeader(Json::parse(line, nullptr, false), out.Header, why)) return fail(why);

    std::set<std::int64_t> requests;  // ids sent
    std::set<std::int64_t> answered;  // ids answered
    bool framesSeen = false;
    bool ended = false;
    while (nextLine(line)) {
        // Skipped before the test for "end", so blank lines may still follow it.
        if (line.empty()) continue;
        if (ended) return fail("nothing may follow \"end\"");
        const auto [kind, rest] = Head(line);
        // A new event for every line, so the fields of other kinds keep their defaults and events
        // can be compared as a whole.
        ReplayEvent e;
        if (kind == "f") {
            e.What = ReplayEvent::Kind::Frames;
            std::string_view parts[3];
            std::size_t n = 0;
            std::string_view r = rest;
            // For "0.016 16 3" this fills three parts. A fourth word leaves `r` non-empty after
            // the loop and is refused; with only two parts, Count stays 1.
            while (!r.empty() && n < 3) {
                const auto [p, tail] = Head(r);
                parts[n++] = p;
                r = tail;
            }
            if (n < 2 || !r.empty()) return fail("a frame line is \"f DT CLOCK [COUNT]\"");
            if (!ParseFloat(parts[0], e.Dt) || e.Dt < 0 || e.Dt > 1)
                return fail("the frame time is not 0 to 1 s");
            // The step may be negative, for a wall clock that was set back. The limit is 36,500
            // days in milliseconds.
            if (!ParseInt(parts[1], e.ClockDeltaMs) || std::llabs(e.ClockDeltaMs) > 3'153'600'000'000LL)
                return fail("the clock step is not a whole number of ms within a century");
            if (n == 3 && (!ParseInt(parts[2], e.Count) || e.Count < 1 || e.Count > MaxFrames))
                return fail("the frame count is not 1 to " + std::to_string(MaxFrames));
            // A run stays one event with its Count. Since Count is at most MaxFrames and the total
            // is tested after each run, the sum stays within twice MaxFrames and cannot overflow.
            out.FrameCount += e.Count;
            if (out.FrameCount > MaxFrames) return fail("more than " + std::to_string(MaxFrames) + " frames");
            framesSeen = true;
        } else if (kind == "a" || kind == "q") {
            const auto [id, json] = Head(rest);
            if (!ParseInt(id, e.Id) || e.Id < 0) return fail("a request number is a whole number from 0");
            const Json body = Json::parse(json, nullptr, false);
            if (kind == "q") {
                e.What = ReplayEvent::Kind::Request;
                // Ids run without gaps from 0, so the number of requests read so far is the id the
                // next one must have.
                if (e.Id != static_cast<std::int64_t>(requests.size()))
                    return fail("request " + std::to_string(e.Id) + " out of order");
                const Json* service =
                    body.is_object() ? Member(body, "service", Json::value_t::boolean) : nullptr;
                // The request's "body" goes into e.Json, as e.Body belongs to answers. Testing
                // `service` first keeps ReadString away from a value that is no object; `why` is
                // then empty and the general message is used.
                if (!service || !ReadString(body, "url", e.Url, why) ||
                    !ReadString(body, "method", e.Method, why) || !ReadString(body, "body", e.Json, why))
                    return fail(why.empty() ? "a request is {\"url\",\"method\",\"body\",\"service\"}" : why);
                e.ToService = service->get<bool>();
                requests.insert(e.Id);
            } else {
                e.What = ReplayEvent::Kind::Answer;
                // An answer belongs to the frame just begun, so there must be one. With the two
                // tests below, an answer needs an earlier request and a request takes at most one;
                // a request left unanswered is accepted.
                if (!framesSeen) return fail("an answer before the first frame");
                if (!requests.count(e.Id))
                    return fail("an answer to request " + std::to_string(e.Id) + ", never sent");
                if (!answered.insert(e.Id).second)
                    return fail("request " + std::to_string(e.Id) + " answered twice");
                if (body.is_null() && json == "null") {
                    // A failure is an absent body, which differs from an empty one, {"text":""}.
                    e.Body.reset();
                } else if (body.is_object() && body.size() == 1 &&
                           Member(body, "text", Json::value_t::string)) {
                    // Indexing a const object requires the key to exist, which Member has just
                    // established. The size test refuses an object holding both "text" and
                    // "base64".
                    e.Body = body["text"].get<std::string>();
                } else if (body.is_object() && body.size() == 1 &&
                           Member(body, "base64", Json::value_t::string)) {
                    std::string bytes;
                    if (!Base64::Decode(body["base64"].get<std::string>(), bytes))
                        return fail("an answer's base64 is broken");
                    e.Body = std::move(bytes);
                } else {
                    return fail("an answer is {\"text\":...}, {\"base64\":...} or null");
                }
            }
        } else if (kind == "c") {
            e.What = ReplayEvent::Kind::Command;
            e.Line = std::string(rest);
            if (!IsInputCommand(e.Line))
                return fail("\"" + e.Line.substr(0, 40) + "\" is not a command that feeds the game");
        } else if (kind == "e") {
            e.What = ReplayEvent::Kind::Input;
            if (!ReadInput(Json::parse(rest, nullptr, false), e.Input, why)) return fail(why);
        } else if (kind == "end") {
            e.What = ReplayEvent::Kind::End;
            const Json end = Json::parse(rest, nullptr, false);
            const Json* frames =
                end.is_object() ? Member(end, "frames", Json::value_t::number_integer) : nullptr;
            if (!frames || !ReadString(end, "record", e.Record, why))
                return fail(why.empty() ? "the end is {\"frames\":N,\"record\":...}" : why);
            e.Frames = frames->get<std::int64_t>();
            // Runs add up by their counts: a line of 3 frames and one of 1 need "frames":4. This
            // catches frame lines lost or added in the middle of the file.
            if (e.Frames != out.FrameCount)
                return fail("the end counts " + std::to_string(e.Frames) + " frames, the file holds " +
                            std::to_string(out.FrameCount));
            ended = true;
        } else {
            return fail("unknown entry \"" + std::string(kind.substr(0, 20)) + "\"");
        }
        out.Events.push_back(std::move(e));
    }
    return true;
}

// Tests the size before reading, so an oversized file is refused without allocating memory for it.
bool ReplayFile::Load(const std::filesystem::path& file, ReplayLog& out, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read " + file.string() + ": " + ec.message();
        return false;
    }
    if (size > MaxBytes) {
        error = file.string() + " is over " + std::to_string(MaxBytes >> 20) + " MiB";
        return false;
    }
    // Binary mode keeps the bytes as they are, so the count from file_size holds; translated line
    // endings could deliver fewer and make the read fail.
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // One test covers a file that does not open and one that shrank since its size was taken. An
    // empty file passes, as reading zero bytes succeeds, and is refused by Parse.
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
        error = "cannot read " + file.string();
        return false;
    }
    if (!Parse(text, out, error)) {
        // Parse's reason starts with "line N:", so the message reads "FILE line N: why".
        error = file.string() + " " + error;
        return false;
    }
    return true;
}

}  // namespace platform
