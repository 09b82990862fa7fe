// Writing a recording: each entry's line, and the writer that puts them down as the session runs.
#include "platform/desktop/replay/ReplayFile.h"

#include "platform/desktop/replay/Base64.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace platform {
namespace {

using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

// The JSON text of a string that may not be UTF-8: {"text":...} or {"base64":...}.
std::string BodyJson(const std::string& body) {
    try {
        // dump() throws on bytes that are not valid UTF-8, so trying it is the check itself.
        return OJson{{"text", body}}.dump();
    } catch (const nlohmann::json::exception&) {
        return OJson{{"base64", Base64::Encode(body)}}.dump();
    }
}

// Nine significant digits bring a float back exactly: 1/60 as a float is written 0.0166666675.
std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string InputJson(const ReplayInput& in) {
    OJson j;
    switch (in.What) {
    case ReplayInput::Kind::MouseDown:
    case ReplayInput::Kind::MouseUp:
        j = {{"t", in.What == ReplayInput::Kind::MouseDown ? "down" : "up"},
             {"b", in.Button},
             {"touch", in.Touch},
             {"x", in.X},
             {"y", in.Y},
             {"w", in.Width},
             {"h", in.Height}};
        break;
    case ReplayInput::Kind::MouseMove:
        j = {{"t", "move"}, {"touch", in.Touch}, {"x", in.X}, {"y", in.Y}, {"w", in.Width}, {"h", in.Height}};
        break;
    case ReplayInput::Kind::Resize:
        j = {{"t", "resize"}, {"w", in.Width}, {"h", in.Height}};
        break;
    case ReplayInput::Kind::FingerDown:
    case ReplayInput::Kind::FingerMove:
    case ReplayInput::Kind::FingerUp: {
        const char* t = in.What == ReplayInput::Kind::FingerDown   ? "fdown"
                        : in.What == ReplayInput::Kind::FingerMove ? "fmove"
                                                                   : "fup";
        j = {{"t", t}, {"x", in.X}, {"y", in.Y}};
        break;
    }
    case ReplayInput::Kind::Text:
        j = {{"t", "text"}, {"text", in.Text}};
        break;
    case ReplayInput::Kind::Key:
        j = {{"t", "key"}, {"key", in.Key}};
        break;
    case ReplayInput::Kind::Pause:
        j = {{"t", "pause"}, {"paused", in.Paused}};
        break;
    }
    // Compact output escapes line breaks inside strings, so the entry stays on one line. Bytes
    // that are not UTF-8 become the replacement character here, where BodyJson would keep them
    // exactly.
    return j.dump(-1, ' ', false, OJson::error_handler_t::replace);
}
}  // namespace

std::string ReplayFile::HeaderLine(const ReplayHeader& h) {
    Json store = Json::object();  // in key order, as it reads back
    for (const auto& [key, value] : h.Store)
        store[key] = value;
    // The seed is a decimal string while the clock is a number. "screen" comes out as an array
    // such as [1080,1920].
    OJson j = {{"seed", std::to_string(h.Seed)},
               {"service", h.ServiceUrl},
               {"country", h.Country},
               {"ara", h.Ara},
               {"videoSeconds", h.VideoSeconds},
               {"videoOutcome", h.VideoOutcome},
               {"openStoreOnReview", h.OpenStoreOnReview},
               {"hideGold", h.HideGold},
               {"window", h.Window},
               {"deviceCode", h.DeviceCode},
               {"installCode", h.InstallCode},
               {"clock", h.ClockMs},
               {"screen", {h.ScreenWidth, h.ScreenHeight}},
               {"store", store}};
    return j.dump(-1, ' ', false, OJson::error_handler_t::replace);
}

// The first word tells the entries apart. No line break is added here; Write and
// ReplayWriter::Line put it on.
std::string ReplayFile::EntryLine(const ReplayEvent& e) {
    switch (e.What) {
    case ReplayEvent::Kind::Frames: {
        // Three frames with Dt 0.5 and ClockDeltaMs 500 give "f 0.5 500 3"; a single one gives "f
        // 0.5 500", so a missing count means 1.
        std::string line = "f " + Number(e.Dt) + " " + std::to_string(e.ClockDeltaMs);
        if (e.Count > 1) line += " " + std::to_string(e.Count);
        return line;
    }
    case ReplayEvent::Kind::Answer:
        // No body gives "a 7 null", which stays distinct from an empty body, "a 7 {"text":""}".
        return "a " + std::to_string(e.Id) + " " + (e.Body ? BodyJson(*e.Body) : std::string("null"));
    case ReplayEvent::Kind::Request: {
        OJson j = {{"url", e.Url}, {"method", e.Method}, {"body", e.Json}, {"service", e.ToService}};
        return "q " + std::to_string(e.Id) + " " + j.dump(-1, ' ', false, OJson::error_handler_t::replace);
    }
    case ReplayEvent::Kind::Command:
        // Written without quoting, so the entry is one line only as long as the command holds no
        // line break.
        return "c " + e.Line;
    case ReplayEvent::Kind::Input:
        return "e " + InputJson(e.Input);
    case ReplayEvent::Kind::End: {
        OJson j = {{"frames", e.Frames}, {"record", e.Record}};
        return "end " + j.dump(-1, ' ', false, OJson::error_handler_t::replace);
    }
    }
    return {};
}

// Gives the layout ReplayWriter streams out, from the same line functions, but takes the events as
// they are: equal frames are not merged here.
std::string ReplayFile::Write(const ReplayLog& log) {
    std::string text =
        std::string(ReplayFile::Magic) + " " + std::to_string(Version) + "\n" + HeaderLine(log.Header) + "\n";
    for (const auto& e : log.Events)
        text += EntryLine(e) + "\n";
    return text;
}

bool ReplayWriter::Open(const std::filesystem::path& file, const ReplayHeader& header, std::string& error) {
    // Binary mode keeps '\n' a single byte on every platform. An ofstream that is already open
    // refuses a second open, so Close has to come before reopening.
    _out.open(file, std::ios::binary | std::ios::trunc);
    if (!_out) {
        error = "cannot write the recording " + file.string();
        return false;
    }
    Line(std::string(ReplayFile::Magic) + " " + std::to_string(ReplayFile::Version));
    Line(ReplayFile::HeaderLine(header));
    _out.flush();
    return true;
}

void ReplayWriter::Line(const std::string& line) {
    if (!_out.is_open()) return;
    _out << line << '\n';
}

// Writes the pending run of equal frames as one entry and empties it. What stays at ReplayEvent's
// default, which has to be Frames for an "f" line to come out.
void ReplayWriter::FlushRun() {
    if (_runCount == 0) return;
    ReplayEvent e;
    e.Dt = _runDt;
    e.ClockDeltaMs = _runClock;
    e.Count = _runCount;
    Line(ReplayFile::EntryLine(e));
    _runCount = 0;
}

// Counts equal frames instead of writing each. With dt 0.5 and clock steps 500, 500, 501, the
// third call writes "f 0.5 500 2" and starts a new run at 501. The current run is only in memory
// until a different frame, another entry or Close writes it.
void ReplayWriter::Frame(float dt, std::int64_t clockDeltaMs) {
    if (_runCount > 0 && (dt != _runDt || clockDeltaMs != _runClock)) FlushRun();
    _runDt = dt;
    _runClock = clockDeltaMs;
    ++_runCount;
}

void ReplayWriter::Entry(const ReplayEvent& e, bool flush) {
    // The frames counted so far happened before this entry, so their line must go first to keep
    // the order of the session.
    FlushRun();
    Line(ReplayFile::EntryLine(e));
    if (flush) _out.flush();
}

void ReplayWriter::Request(std::int64_t id, const std::string& url, const std::string& method,
                           const std::string& body, bool toService) {
    ReplayEvent e;
    e.What = ReplayEvent::Kind::Request;
    e.Id = id;
    e.Url = url;
    e.Method = method;
    e.Json = body;
    e.ToService = toService;
    // Not flushed: the line may wait in the stream's buffer until a flushing entry, such as an
    // answer or a command, or Close pushes it out.
    Entry(e, false);
}

void ReplayWriter::Answer(std::int64_t id, const std::string* body) {
    ReplayEvent e;
    e.What = ReplayEvent::Kind::Answer;
    e.Id = id;
    if (body) e.Body = *body;
    Entry(e, true);
}

void ReplayWriter::Command(const std::string& line) {
    ReplayEvent e;
    e.What = ReplayEvent::Kind::Command;
    e.Line = line;
    Entry(e, true);
}

void ReplayWriter::Input(const ReplayInput& input) {
    ReplayEvent e;
    e.What = ReplayEvent::Kind::Input;
    e.Input = input;
    Entry(e, false);
}

void ReplayWriter::End(std::int64_t frames, const std::string& record) {
    ReplayEvent e;
    e.What = ReplayEvent::Kind::End;
    e.Frames = frames;
    e.Record = record;
    Entry(e, true);
}

void ReplayWriter::Close() {
    // The last run has no later entry to push it out, so it must be written while the file is
    // still open.
    FlushRun();
    if (_out.is_open()) _out.close();
}

}  // namespace platform
