// The browser game's files, served beside the protocol on the same origin (`--web DIR`), so the
// page talks to the service that served it without any cross-origin request.
//
// Only regular files inside the folder are served, by GET or HEAD: a path with "." or ".."
// segments, a hidden name, a backslash or a NUL byte is refused, and a file whose real path
// (links followed) leaves the folder is not found. "/" is index.html. Each answer carries the
// file's type (application/wasm for the game), a strong ETag (If-None-Match answers 304),
// "Cache-Control: no-cache" (the page's service worker keeps the files; the browser only asks
// whether they changed) and the page's security headers. A client that takes brotli or gzip gets
// FILE.br or FILE.gz when the build put one beside the file.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <string>

namespace service {

class StaticSite {
public:
    // The folder to serve; false with `error` when it is not a readable folder.
    bool Open(const std::string& dir, std::string& error);

    // Answers a GET or HEAD for `req.path`; false when there is no such file (the caller
    // answers 404 its own way).
    bool Answer(const httplib::Request& req, httplib::Response& res) const;

    // The type a file is served with, by its name's ending.
    static const char* TypeOf(const std::string& name);
    // The file under the folder that a request path names, or empty when the path is refused.
    static std::string RelativePath(const std::string& requestPath);

    static constexpr const char* Policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
                                          "style-src 'self'; img-src 'self' data: blob:; "
                                          "connect-src 'self'; worker-src 'self'; manifest-src 'self'; "
                                          "media-src 'self' blob:; object-src 'none'; "
                                          "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

private:
    std::filesystem::path _root;  // canonical
};

}  // namespace service
