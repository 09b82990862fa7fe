// The browser game's files served beside the protocol (--web DIR), over real loopback HTTP:
// types, the packed forms a client takes, revalidation, the page's security headers, and paths
// that try to leave the folder.
#include "service/src/StaticSite.h"
#include "service/src/GameService.h"
#include "tests/service/ServiceFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Replaces any earlier content. The temporary stream closes at the end of its statement, so the
// bytes are in the file before the caller's next request.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// One request as written, on a socket of its own (no client library to tidy the path up).
std::string RawRequest(int port, const std::string& requestLine) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // An empty result means no connection or no bytes at all; callers must check for it before
    // searching the answer.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(fd);
        return {};
    }
    // Bounds each recv to five seconds, so a service that never answers ends the read loop instead
    // of hanging the test.
    timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // The caller passes method, path and version without a line end. "Connection: close" asks the
    // service to end the stream after its answer, which is what stops the loop below.
    std::string request = requestLine + "\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    (void)!::send(fd, request.data(), request.size(), 0);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return answer;
}

// Runs a service over a small site folder. The secret file and the database sit beside that folder
// in _dir, so a path climbing one level out of the site would reach real files.
class StaticSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = servicetest::FreshDir("site");
        site = _dir / "site";
        Write(site / "index.html", "<!doctype html><title>game</title>");
        // The packed files hold plain marker text, not compressed data, so a body shows which file
        // was sent. This relies on the client not decompressing, as set below.
        Write(site / "index.html.br", "BROTLI-OF-INDEX");
        Write(site / "index.html.gz", "GZIP-OF-INDEX");
        // The explicit length of 8 is needed because the text starts with a zero byte; without it
        // the string would be empty.
        Write(site / "game.wasm", std::string("\0asm\1\0\0\0", 8));
        Write(site / "game.data", "DATA");
        Write(site / "page.js", "'use strict';");
        Write(site / "fonts" / "cjk-ja.otf", "OTTO");
        Write(site / ".hidden", "not for players");
        Write(_dir / "outside.txt", "SECRET OUTSIDE THE SITE");
        // The link's own name lies inside the site and only its target is outside, so checking the
        // request path alone would not catch it.
        fs::create_symlink(_dir / "outside.txt", site / "link.txt");
        options.DbPath = (_dir / "service.db").string();
        options.WebDir = site.string();
        ASSERT_TRUE(service.Start(options)) << service.LastError();
        client = std::make_unique<httplib::Client>("127.0.0.1", service.Port());
        client->set_decompress(false);  // the packed forms as they travel
    }
    // The client goes first, then the service, and the folder last, because the running service
    // uses the database and site files in it.
    void TearDown() override {
        client.reset();
        service.Stop();
        fs::remove_all(_dir);
    }

    fs::path site;
    service::GameService::Options options;
    service::GameService service;
    std::unique_ptr<httplib::Client> client;

private:
    fs::path _dir;
};

TEST_F(StaticSiteTest, FilesGoOutWithTheirTypesAndThePagesHeaders) {
    struct Case {
        const char* Path;
        const char* Type;
        // Null skips the comparison: game.wasm begins with a zero byte, so a C string cannot hold
        // its expected body.
        const char* Body;
    } cases[] = {
        {"/", "text/html; charset=utf-8", "<!doctype html><title>game</title>"},
        {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>game</title>"},
        {"/game.wasm", "application/wasm", nullptr},
        {"/game.data", "application/octet-stream", "DATA"},
        {"/page.js", "text/javascript; charset=utf-8", "'use strict';"},
        {"/fonts/cjk-ja.otf", "font/otf", "OTTO"},
    };
    for (const auto& c : cases) {
        // Asking for identity keeps the packed siblings of index.html out of this test, so the
        // plain body can be compared.
        auto res = client->Get(c.Path, {{"Accept-Encoding", "identity"}});
        ASSERT_TRUE(res) << c.Path;
        EXPECT_EQ(res->status, 200) << c.Path;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.Type) << c.Path;
        if (c.Body) {
            EXPECT_EQ(res->body, c.Body) << c.Path;
        }
        EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff") << c.Path;
        EXPECT_EQ(res->get_header_value("Content-Security-Policy"), service::StaticSite::Policy) << c.Path;
        // "no-cache" lets a browser keep the file but makes it ask again before each use; the ETag
        // checked next is what it asks with.
        EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache") << c.Path;
        EXPECT_FALSE(res->get_header_value("ETag").empty()) << c.Path;
    }
    // The protocol's paths are not files: GET on an endpoint is still refused as before.
    auto endpoint = client->Get("/goods/inter/app/reg/data");
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->status, 405);
    auto missing = client->Get("/nothing-here.js");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

// The second row shows that br wins even when gzip is listed first. In the fourth, q=0 means the
// client refuses br, so merely finding "br" in the header is not enough.
TEST_F(StaticSiteTest, AClientGetsThePackedFormItTakesAndNothingPackedTwice) {
    struct Case {
        const char* Accept;
        const char* Encoding;  // "" = none
        const char* Body;
    } cases[] = {
        {"br, gzip", "br", "BROTLI-OF-INDEX"},
        {"gzip, deflate, br", "br", "BROTLI-OF-INDEX"},
        {"gzip", "gzip", "GZIP-OF-INDEX"},
        {"br;q=0, gzip", "gzip", "GZIP-OF-INDEX"},
        {"identity", "", "<!doctype html><title>game</title>"},
    };
    for (const auto& c : cases) {
        auto res = client->Get("/index.html", {{"Accept-Encoding", c.Accept}});
        ASSERT_TRUE(res) << c.Accept;
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.Encoding) << c.Accept;
        EXPECT_EQ(res->body, c.Body) << c.Accept;
        // Vary is expected on the plain answer too, so that a shared cache keeps the forms apart
        // and never hands a packed body to a client that can't read it.
        EXPECT_EQ(res->get_header_value("Vary"), "Accept-Encoding") << c.Accept;
        // get_header_value returns only the first value, so a second Content-Encoding would show
        // up only in this count.
        EXPECT_EQ(res->get_header_value_count("Content-Encoding"), std::string(c.Encoding).empty() ? 0u : 1u);
    }
}

TEST_F(StaticSiteTest, AnUnchangedFileIsRevalidatedWithoutItsBytes) {
    auto first = client->Get("/game.data", {{"Accept-Encoding", "identity"}});
    ASSERT_TRUE(first);
    const std::string etag = first->get_header_value("ETag");
    auto again = client->Get("/game.data", {{"If-None-Match", etag}, {"Accept-Encoding", "identity"}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    // A new build of the file is a new tag.
    Write(site / "game.data", "NEW DATA, LONGER");
    // Sends the old tag after the file grew from 4 to 16 bytes, with the service still running:
    // the change must be noticed without a restart.
    auto changed = client->Get("/game.data", {{"If-None-Match", etag}, {"Accept-Encoding", "identity"}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "NEW DATA, LONGER");
    // The packed and the plain form are different answers with different tags.
    auto packed = client->Get("/index.html", {{"Accept-Encoding", "br"}});
    auto plain = client->Get("/index.html", {{"Accept-Encoding", "identity"}});
    ASSERT_TRUE(packed && plain);
    // With a shared tag, a client holding the packed bytes could be told 304 when it asked for the
    // plain form.
    EXPECT_NE(packed->get_header_value("ETag"), plain->get_header_value("ETag"));
}

TEST_F(StaticSiteTest, PathsThatLeaveTheFolderOrHideFindNothing) {
    // The encoded rows spell the same characters: %2e is a dot, %2F a slash, %5c a backslash and
    // %00 a zero byte. "/fonts/../../outside.txt" would climb from fonts to the site and then to
    // _dir, where the file exists. "/fonts/./cjk-ja.otf" points at a servable file, yet its dot
    // segment is refused as well.
    const char* requests[] = {
        "GET /../outside.txt HTTP/1.1",
        "GET /%2e%2e/outside.txt HTTP/1.1",
        "GET /fonts/../../outside.txt HTTP/1.1",
        "GET /fonts/%2E%2E%2F%2E%2E%2Foutside.txt HTTP/1.1",
        "GET /..%5coutside.txt HTTP/1.1",
        "GET /link.txt HTTP/1.1",  // a link out of the folder
        "GET /.hidden HTTP/1.1",
        "GET /fonts/./cjk-ja.otf HTTP/1.1",
        "GET /index.html%00.png HTTP/1.1",
        "GET //etc/passwd HTTP/1.1",
    };
    for (const char* line : requests) {
        std::string answer = RawRequest(service.Port(), line);
        // Without this, an empty answer would pass the three searches for leaked text below.
        ASSERT_FALSE(answer.empty()) << line;
        EXPECT_EQ(answer.rfind("HTTP/1.1 404", 0), 0u) << line << "\n" << answer.substr(0, 200);
        EXPECT_EQ(answer.find("SECRET"), std::string::npos) << line;
        EXPECT_EQ(answer.find("not for players"), std::string::npos) << line;
        EXPECT_EQ(answer.find("root:"), std::string::npos) << line;
    }
}

// Checks the path mapping alone, with no service or files on disk. Empty segments are dropped, so
// "//fonts//a.otf" gives "fonts/a.otf", and a trailing slash gets index.html. A path must start
// with a slash. "/a/../b" is refused although it would stay inside the folder: a ".." segment is
// rejected, not resolved.
TEST(StaticSite, RequestPathsMapToFilesInsideTheFolderOnly) {
    struct Case {
        const char* Path;
        const char* File;  // "" = refused
    } cases[] = {
        {"/", "index.html"},
        {"/index.html", "index.html"},
        {"/fonts/a.otf", "fonts/a.otf"},
        {"//fonts//a.otf", "fonts/a.otf"},
        {"/fonts/", "fonts/index.html"},
        {"", ""},
        {"index.html", ""},
        {"/../x", ""},
        {"/a/../b", ""},
        {"/./a", ""},
        {"/.git/config", ""},
        {"/a\\..\\b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(service::StaticSite::RelativePath(c.Path), c.File) << '"' << c.Path << '"';
    // Kept out of the table because a C string would end at the zero byte and test "/a" instead;
    // the length of 4 passes all the bytes.
    EXPECT_EQ(service::StaticSite::RelativePath(std::string("/a\0b", 4)), "");
}

// The error must mention the --web option, so whoever starts the service knows which setting to
// correct.
TEST(StaticSite, ANonFolderIsRefusedAtStart) {
    service::GameService service;
    service::GameService::Options options;
    options.WebDir = "/nonexistent/site";
    EXPECT_FALSE(service.Start(options));
    EXPECT_NE(service.LastError().find("--web"), std::string::npos) << service.LastError();
}

}  // namespace
