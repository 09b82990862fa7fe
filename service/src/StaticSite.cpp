/*
 * Maps a request path to a regular file under one folder and fills in the HTTP answer for it. Open
 * must succeed first, since it stores the canonical root that Answer checks real paths against.
 * Answer cleans the path with RelativePath, resolves it on disk, picks a packed form the client
 * takes, derives an ETag from that form's size and time, and then either replies 304 or reads the
 * bytes. A false return leaves the reply to the caller.
 */
#include "service/src/StaticSite.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

namespace service {
namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Whether the client takes `coding` ("br", "gzip") by its Accept-Encoding (a q of 0 refuses).
bool Accepts(const httplib::Request& req, const std::string& coding) {
    std::stringstream list(req.get_header_value("Accept-Encoding"));
    std::string item;
    while (std::getline(list, item, ',')) {
        std::string name = item.substr(0, item.find(';'));
        // An item of blanks alone ends up empty: the first erase removes it all, and in the second
        // npos + 1 wraps to 0.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name != coding && name != "*") continue;
        auto q = item.find("q=");
        // Skips the two characters of "q=" and reads the number: "br;q=0" refuses, "gzip;q=0.5"
        // accepts. An item without a q is accepted.
        if (q != std::string::npos && std::strtod(item.c_str() + q + 2, nullptr) <= 0) return false;
        return true;
    }
    return false;
}

bool ReadWhole(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// One If-None-Match value matches `etag` (weak comparison, "*" matches all).
bool Matches(const std::string& header, const std::string& etag) {
    std::stringstream list(header);
    std::string item;
    while (std::getline(list, item, ',')) {
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        // Dropping the weak mark makes W/"1000-100-0" equal to "1000-100-0".
        if (item.rfind("W/", 0) == 0) item.erase(0, 2);
        if (item == "*" || item == etag) return true;
    }
    return false;
}

}  // namespace

bool StaticSite::Open(const std::string& dir, std::string& error) {
    std::error_code ec;
    // Resolves links in the root once, so Answer can compare it with canonical file paths as plain
    // text. A folder that does not exist sets ec.
    fs::path root = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(root, ec)) {
        error = "--web " + dir + ": not a folder that can be read";
        return false;
    }
    _root = root;
    return true;
}

const char* StaticSite::TypeOf(const std::string& name) {
    struct Type {
        const char* Ending;
        const char* Mime;
    };
    static const Type types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".ttc", "font/collection"},
    };
    for (const Type& t : types)
        if (EndsWith(name, t.Ending)) return t.Mime;
    return "application/octet-stream";  // the data package and anything else
}

std::string StaticSite::RelativePath(const std::string& requestPath) {
    if (requestPath.empty() || requestPath[0] != '/') return {};
    if (requestPath.find('\0') != std::string::npos || requestPath.find('\\') != std::string::npos) return {};
    std::vector<std::string> parts;
    std::stringstream segments(requestPath.substr(1));
    std::string segment;
    while (std::getline(segments, segment, '/')) {
        // Skipping empty segments turns "//a///b" into "a/b". The result never starts with a
        // slash, which matters because appending an absolute path to _root would replace the root.
        if (segment.empty()) continue;
        if (segment[0] == '.') return {};  // ".", "..", and hidden names
        parts.push_back(segment);
    }
    // "/" becomes "index.html" and "/docs/" becomes "docs/index.html", while "/docs" stays "docs"
    // and is turned down in Answer if it is a folder.
    if (requestPath.back() == '/') parts.push_back("index.html");
    std::string rel;
    for (const auto& p : parts)
        rel += (rel.empty() ? "" : "/") + p;
    return rel;
}

bool StaticSite::Answer(const httplib::Request& req, httplib::Response& res) const {
    if (_root.empty()) return false;
    const std::string rel = RelativePath(req.path);
    if (rel.empty()) return false;
    std::error_code ec;
    // Links are followed, but what they lead to must still lie inside the folder.
    fs::path file = fs::canonical(_root / rel, ec);
    if (ec || !fs::is_regular_file(file, ec)) return false;
    // The added slash keeps siblings out: with root "/srv/web", the file "/srv/web-old/a" would
    // otherwise pass the prefix test.
    const std::string fileText = file.string(), rootText = _root.string() + "/";
    if (fileText.compare(0, rootText.size(), rootText) != 0) return false;

    // The brotli or gzip form beside it, when the client takes it.
    fs::path body = file;
    std::string coding;
    // Brotli is tried first, so it wins whenever the client takes both, whatever their q values.
    for (const char* c : {"br", "gzip"}) {
        fs::path packed = file;
        // Appends to the whole name, so "app.js" gives "app.js.br" or "app.js.gz".
        packed += std::string(".") + (std::string(c) == "br" ? "br" : "gz");
        if (Accepts(req, c) && fs::is_regular_file(packed, ec)) {
            body = packed;
            coding = c;
            break;
        }
    }
    struct stat st {};
    if (::stat(body.c_str(), &st) != 0) return false;
    char tag[80];
    // Built from the form actually sent, in hex: 4096 bytes changed at second 256 exactly, as
    // brotli, gives "1000-100-0-br". The suffix keeps the tags of the plain and packed forms
    // apart.
    std::snprintf(tag, sizeof tag, "\"%llx-%llx-%llx%s%s\"", static_cast<unsigned long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_mtim.tv_sec),
                  static_cast<unsigned long long>(st.st_mtim.tv_nsec), coding.empty() ? "" : "-",
                  coding.c_str());
    const std::string etag = tag;

    // Set before the If-None-Match test so that a 304 carries these headers too.
    res.set_header("ETag", etag);
    res.set_header("Cache-Control", "no-cache");
    // Needed on the plain form as well, or a shared cache could hand one client's form to another
    // that cannot read it.
    res.set_header("Vary", "Accept-Encoding");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Security-Policy", Policy);
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Cross-Origin-Opener-Policy", "same-origin");
    res.set_header("Permissions-Policy", "camera=(), microphone=(), geolocation=()");
    if (req.has_header("If-None-Match") && Matches(req.get_header_value("If-None-Match"), etag)) {
        res.status = 304;
        return true;
    }
    std::string content;
    // Read before the status and Content-Encoding are set, so a failed read leaves both untouched
    // for the caller.
    if (!ReadWhole(body, content)) return false;
    if (!coding.empty()) res.set_header("Content-Encoding", coding);
    res.status = 200;
    // cpp-httplib compresses text/* answers itself for a client that takes it, on top of the
    // file's own brotli or gzip. It only looks for a lower-case "text/"; media types are
    // case-insensitive, so the packed form goes out as "Text/..." and is left alone.
    std::string type = TypeOf(rel);
    // The type comes from the requested name, not the packed one, so "app.js.br" still goes out as
    // JavaScript.
    if (!coding.empty() && type.rfind("text/", 0) == 0) type[0] = 'T';
    res.set_content(std::move(content), type);
    return true;
}

}  // namespace service
