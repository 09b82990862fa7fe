/*
 * Serves the operator console over HTTP. The front door hands each request's stream to the Router,
 * which picks a handler by path; page handlers run inside Page, check the session and role with
 * Require, read or change the store in a transaction, and answer with markup from views. Posted
 * forms also have to carry the session's token, and sign-in, which has no session yet, uses a
 * short-lived cookie for the same purpose. New settings are saved only after a prediction for
 * exactly those values. Start registers the routes before it opens the door.
 */
#include "service/src/ConsoleServer.h"

#include "service/src/ConsoleData.h"
#include "service/src/ConsoleHtml.h"
#include "service/src/ConsoleViews.h"
#include "service/src/EconomyForecast.h"
#include "service/src/FrontDoor.h"
#include "service/src/Operators.h"
#include "service/src/PasswordHash.h"
#include "service/src/SavedEconomy.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>

namespace service {
namespace {

using Form = std::map<std::string, std::string, std::less<>>;

constexpr const char* SessionCookie = "smc_session";
// Holds the sign-in form's token while there is no session whose token could be used.
constexpr const char* SignInCookie = "smc_signin";
// Days are counted as whole UTC days since 1970, so dividing a time in seconds by this gives its
// day number.
constexpr int64_t SecondsPerDay = 86400;

// cpp-httplib's parsing and routing of one request that the front door has read whole.
class Router : public httplib::Server {
public:
    // process_request is protected in httplib::Server, so a derived class is needed to call it.
    // The Router never listens on a port itself; it only works on streams given to it.
    bool Serve(httplib::Stream& stream, bool close, bool& closed) {
        return process_request(stream, close, closed, nullptr);
    }
};

// Gives -1 for a character that is no hex digit, which lets Decoded test both digits before it
// uses them.
int Hex(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Undoes form encoding: "a%20b+c" becomes "a b c". A percent sign without two hex digits after it
// is kept as it stands, so "100%" survives.
std::string Decoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
            out += char(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
            // Skips the two digits; the loop's own step skips the percent sign.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The fields of a form posted as application/x-www-form-urlencoded (the only kind the console's
// forms send); the first of a repeated name counts.
Form FormOf(const httplib::Request& req) {
    // Splitting comes before decoding, so an encoded "&" or "=" inside a value does not split it.
    // From "a=1&b&c=2=3" come a = "1", b = "" and c = "2=3", because only the first equals sign of
    // a pair counts.
    Form form;
    std::string_view body = req.body;
    while (!body.empty()) {
        size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        size_t eq = pair.find('=');
        std::string key = Decoded(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : Decoded(pair.substr(eq + 1));
        // emplace leaves an existing entry alone, and that is how the first of a repeated name
        // wins.
        form.emplace(std::move(key), std::move(value));
    }
    return form;
}

// A missing field and an empty one look the same to the caller. The map's transparent comparison
// finds the name without making a string of it.
std::string Field(const Form& form, std::string_view name) {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

// Goes through each Cookie header and each "name=value" part of it, and returns the first match
// undecoded. The whole name is compared, so "smc_session2" is not taken for "smc_session". The
// result is empty when there is no such cookie.
std::string CookieOf(const httplib::Request& req, std::string_view name) {
    auto range = req.headers.equal_range("Cookie");
    for (auto it = range.first; it != range.second; ++it) {
        std::string_view all = it->second;
        while (!all.empty()) {
            size_t semi = all.find(';');
            std::string_view one = all.substr(0, semi);
            all = semi == std::string_view::npos ? std::string_view() : all.substr(semi + 1);
            // Browsers separate cookies with a semicolon and a space; with the space left on, only
            // the first name would match.
            while (!one.empty() && one.front() == ' ')
                one.remove_prefix(1);
            size_t eq = one.find('=');
            if (eq != std::string_view::npos && one.substr(0, eq) == name)
                return std::string(one.substr(eq + 1));
        }
    }
    return {};
}

// Turns "2023-11-14" into day number 19675. The length check demands the zeros in front of
// one-digit months and days, and other text gives nullopt, which lets the caller choose its own
// default.
std::optional<int64_t> DayFromText(const std::string& text) {
    int y = 0, m = 0, d = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12 ||
        d < 1 || d > 31 || y < 1970 || y > 9999)
        return std::nullopt;
    // tm counts years from 1900 and months from 0. timegm reads the fields as UTC, where mktime
    // would use the machine's own time zone and could land on the neighbouring day.
    std::tm when{};
    when.tm_year = y - 1900;
    when.tm_mon = m - 1;
    when.tm_mday = d;
    return int64_t(timegm(&when)) / SecondsPerDay;
}

// Accepts digits only, with no sign or spaces. 18 digits are at most 999999999999999999, which
// fits an int64_t, so the multiplication below cannot overflow.
std::optional<int64_t> IdFrom(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t id = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        id = id * 10 + (ch - '0');
    }
    return id;
}

}  // namespace

struct ConsoleServer::Impl {
    Context Ctx;
    Router Routes;
    // Declared after Routes and therefore destroyed before it, since the door's callback uses
    // Routes.
    std::unique_ptr<FrontDoor> Door;
    EconomyForecast Forecast;
    // Keeps log lines from request threads from being written at the same moment.
    std::mutex LogMutex;
    // Stays 0 until Start has run.
    int Port = 0;

    explicit Impl(Context context) : Ctx(std::move(context)) {}

    // ---- answers

    void Secure(httplib::Response& res) {
        // Scripts and styles may come only from the console's own address, so inline ones in a
        // page are blocked; a page that needs more script or style has to get it from the two
        // asset routes. Forms may post only to the console, and no site may show it in a frame.
        res.set_header("Content-Security-Policy",
                       "default-src 'none'; style-src 'self'; script-src 'self'; "
                       "img-src 'self' data:; form-action 'self'; frame-ancestors 'none'; "
                       "base-uri 'none'");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("X-Frame-Options", "DENY");
        res.set_header("Referrer-Policy", "no-referrer");
        // Pages show data for a signed-in operator, so browsers and proxies are told to keep no
        // copy.
        res.set_header("Cache-Control", "no-store");
    }
    void Html(httplib::Response& res, int status, std::string page) {
        Secure(res);
        res.status = status;
        res.set_content(std::move(page), "text/html; charset=utf-8");
    }
    void Redirect(httplib::Response& res, const std::string& to) {
        Secure(res);
        // With 303 the browser fetches the new address with GET, so reloading the page after a
        // form does not post the form again.
        res.status = 303;
        res.set_header("Location", to);
    }
    // HttpOnly hides the cookie from page scripts, and SameSite=Strict keeps browsers from sending
    // it with requests that start on other sites. Secure is added only under TLS, because over
    // plain HTTP the browser would not send the cookie back. A maxAge of 0 deletes the cookie. The
    // value is written as it is and must not contain a semicolon.
    std::string Cookie(const char* name, const std::string& value, int64_t maxAge) const {
        return std::string(name) + "=" + value + "; Path=/; HttpOnly; SameSite=Strict" +
               (Ctx.Tls ? "; Secure" : "") + "; Max-Age=" + std::to_string(maxAge);
    }

    // ---- who is asking

    std::optional<Operators::Session> Who(const httplib::Request& req) {
        std::string token = CookieOf(req, SessionCookie);
        // A visitor without a cookie is answered without opening a transaction.
        if (token.empty()) return std::nullopt;
        return Ctx.Store.Transaction([&](StoreSession& s) { return Operators::Find(s, token, Ctx.Clock()); });
    }
    // The signed-in operator with at least `least`, or an answer already given (to the sign-in
    // page, or "not allowed"). With a `form`, it must carry the session's form token too.
    std::optional<Operators::Session> Require(const httplib::Request& req, httplib::Response& res,
                                              Operators::Role least, const Form* form = nullptr) {
        // The checks go from session to form token to role. When nullopt comes back, the response
        // is already filled, and the caller must return without touching it.
        auto who = Who(req);
        if (!who) {
            Redirect(res, "/");
            return std::nullopt;
        }
        if (form && !PasswordHash::SameText(Field(*form, "csrf"), who->Csrf)) {
            Html(res, 403,
                 views::Refused(*who, "This form has no valid security token: it expired or did not come "
                                      "from this console. Reload the page and try again."));
            return std::nullopt;
        }
        // Relies on the roles being declared in order of rising rights.
        if (who->Role < least) {
            Html(res, 403,
                 views::Refused(*who, "Your role (" + std::string(Operators::RoleName(who->Role)) +
                                          ") does not allow this; it needs " + Operators::RoleName(least) +
                                          "."));
            return std::nullopt;
        }
        return who;
    }
    // A posted form (read into `form`) of a signed-in operator with at least `least`.
    std::optional<Operators::Session> RequirePost(const httplib::Request& req, httplib::Response& res,
                                                  Operators::Role least, Form& form) {
        // The form is read before the checks because Require compares its "csrf" field. Passing
        // the form on is what turns that comparison on, so handlers that change something should
        // come through here.
        form = FormOf(req);
        return Require(req, res, least, &form);
    }

    // ---- pages

    void SignInPage(const httplib::Request& req, httplib::Response& res, int status,
                    const std::string& notice) {
        // Each showing of the page gets a new token, put both in the cookie and in the form;
        // SignIn accepts the post only when the two agree. The cookie lasts 1800 seconds, half an
        // hour.
        std::string token = PasswordHash::RandomHex(24);
        res.set_header("Set-Cookie", Cookie(SignInCookie, token, 1800));
        // After a failed attempt the name is filled in again from the posted form. On a plain GET
        // the body is empty, and so is the name.
        Html(res, status, views::SignIn(token, Field(FormOf(req), "name"), notice));
    }

    void SignIn(const httplib::Request& req, httplib::Response& res) {
        Form form = FormOf(req);
        std::string cookie = CookieOf(req, SignInCookie);
        // The test for an empty cookie matters: without it, a post with neither cookie nor field
        // would compare two empty texts and pass.
        if (cookie.empty() || !PasswordHash::SameText(cookie, Field(form, "csrf")))
            return SignInPage(req, res, 403,
                              "The sign-in form expired or did not come from this console. Try again.");
        int64_t now = Ctx.Clock();
        auto result = Operators::Check(Ctx.Store, Field(form, "name"), Field(form, "password"), now);
        if (result.Outcome == Operators::SignIn::Locked)
            return SignInPage(req, res, 403,
                              "This account is locked after " + std::to_string(Operators::LockAfter) +
                                  " failed sign-ins in a row. Try again in " +
                                  std::to_string(Operators::LockSeconds / 60) + " minutes.");
        // An unknown name and a wrong password get the same answer, so the page does not reveal
        // which names exist.
        if (result.Outcome != Operators::SignIn::Accepted)
            return SignInPage(req, res, 401, "The name or the password is not right.");
        auto opened = Ctx.Store.Transaction(
            [&](StoreSession& s) { return Operators::Open(s, result.OperatorId, now); });
        res.set_header("Set-Cookie", Cookie(SessionCookie, opened.Token, Operators::SessionSeconds));
        // set_header adds a header and does not replace one of the same name, so both cookies
        // reach the browser: the new session, and the removal of the used sign-in token.
        res.set_header("Set-Cookie", Cookie(SignInCookie, "", 0));
        Redirect(res, "/queue");
    }

    // One page of payouts in one state, with the counts for the tabs. "before" is the id to
    // continue from; a missing or malformed one becomes 0.
    void Queue(const httplib::Request& req, httplib::Response& res) {
        auto who = Require(req, res, Operators::Role::Viewer);
        if (!who) return;
        std::string state = req.has_param("state") ? req.get_param_value("state") : "held";
        // An unknown state in the address falls back to the held payouts, so only these six words
        // get to the query and the page.
        if (state != "held" && state != "approved" && state != "paid" && state != "rejected" &&
            state != "requested" && state != "all")
            state = "held";
        int64_t before = IdFrom(req.get_param_value("before")).value_or(0);
        int64_t today = Ctx.Clock() / SecondsPerDay;
        views::QueueData data;
        data.State = state;
        Ctx.Store.Transaction([&](StoreSession& s) {
            data.Counts = ConsoleData::Counts(s.Sql());
            data.Rows = ConsoleData::Payouts(s.Sql(), state == "all" ? "" : state, before);
            std::vector<int64_t> players;
            // The players come from the rows just read, so the triples are fetched only for
            // players on this page. A player with several payouts is in the list several times.
            for (const auto& row : data.Rows)
                players.push_back(row.PlayerId);
            // Both ends are included, which makes 14 days: today and the 13 before it.
            data.Triples = ConsoleData::TriplesByDay(s.Sql(), players, today - 13, today);
        });
        Html(res, 200, views::Queue(*who, data, Ctx.Clock()));
    }

    // Shows a payout on a GET and also serves as the answer when Decide refuses a form; then the
    // status is 400 or 409 and the notice holds the reason. It checks the session itself, so it
    // needs no signed-in operator from its caller.
    void PayoutPage(const httplib::Request& req, httplib::Response& res, int64_t id, int status,
                    const std::string& notice, bool good) {
        auto who = Require(req, res, Operators::Role::Viewer);
        if (!who) return;
        views::PayoutData data;
        int64_t today = Ctx.Clock() / SecondsPerDay;
        bool found = Ctx.Store.Transaction([&](StoreSession& s) {
            auto payout = ConsoleData::FindPayout(s.Sql(), id);
            if (!payout) return false;
            data.Payout = *payout;
            // Runs in the same transaction as the payout and its audit trail, so the page is put
            // together from one reading of the store.
            FillPlayer(s, payout->PlayerId, today, data.Player);
            data.Trail = ConsoleData::Audit(s.Sql(), id, 0, 100);
            return true;
        });
        if (!found)
            return Html(res, 404, views::Missing(*who, "There is no payout " + std::to_string(id) + "."));
        std::string done = req.get_param_value("done");
        std::string shown = notice;
        // The word in the address is compared with three fixed ones before it is shown, so other
        // text from a link does not become a notice. "done=approved" for payout 7 reads "Payout 7
        // approved and paid."; "done=held" reads "Payout 7 held."
        if (shown.empty() && (done == "approved" || done == "held" || done == "rejected"))
            shown = "Payout " + std::to_string(id) + " " + done + (done == "approved" ? " and paid." : ".");
        // Without a notice from the caller, what is shown can only be the confirmation above, so
        // it counts as good news.
        Html(res, status, views::Payout(*who, data, shown, good || notice.empty(), Ctx.Clock()));
    }

    // Shared by the payout page and the player page, and always called inside their transaction.
    // When the player is not found, out keeps its defaults. The history covers 30 days including
    // today, and the payout list is asked for with a limit of 20.
    void FillPlayer(StoreSession& s, int64_t playerId, int64_t today, views::PlayerData& out) {
        auto player = ConsoleData::FindPlayer(s.Sql(), playerId);
        if (!player) return;
        out.Player = *player;
        out.History = ConsoleData::History(s.Sql(), playerId, today - 29, today);
        out.Payouts = ConsoleData::PlayerPayouts(s.Sql(), playerId, 20);
        out.Addresses = ConsoleData::PayoutAddresses(s.Sql(), playerId);
    }

    // Carries out a reviewer's decision. Each refusal shows the payout again with the reason, and
    // success redirects to the payout with the outcome in the address, where PayoutPage turns it
    // into a notice.
    void Decide(const httplib::Request& req, httplib::Response& res, int64_t id) {
        Form form;
        auto who = RequirePost(req, res, Operators::Role::Reviewer, form);
        if (!who) return;
        auto decision = Oversight::DecisionFromName(Field(form, "decision"));
        std::string reason = Field(form, "reason");
        // A text area sends its line breaks as "\r\n", hence both characters. A reason made only
        // of spaces and line breaks ends up empty and is refused below.
        while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\n' || reason.back() == '\r'))
            reason.pop_back();
        if (!decision) return PayoutPage(req, res, id, 400, "Choose approve, hold or reject.", false);
        if (reason.empty() || reason.size() > 500)
            return PayoutPage(req, res, id, 400, "A decision needs a reason (up to 500 characters).", false);
        int64_t now = Ctx.Clock();
        // The name comes from the session, not from the form, so an operator cannot decide under
        // another name.
        auto outcome = Ctx.Store.Transaction(
            [&](StoreSession& s) { return Ctx.Watch.Decide(s, id, *decision, who->Name, reason, now); });
        // The decision is not always possible when the form arrives, so the answer is a conflict
        // with the reason that Decide gave.
        if (!outcome.Done) return PayoutPage(req, res, id, 409, outcome.Why + ".", false);
        const char* done = *decision == Oversight::Decision::Approve ? "approved"
                           : *decision == Oversight::Decision::Hold  ? "held"
                                                                     : "rejected";
        Redirect(res, "/payouts/" + std::to_string(id) + "?done=" + done);
    }

    void Players(const httplib::Request& req, httplib::Response& res) {
        auto who = Require(req, res, Operators::Role::Viewer);
        if (!who) return;
        std::string query = req.get_param_value("q");
        std::string prefix;
        // Spaces are dropped and letters made small, so a pasted "AB 12" searches for "ab12", in
        // the form that the player addresses use. The cast is needed because tolower is undefined
        // for negative char values. The page still gets the query as typed.
        for (char ch : query)
            if (ch != ' ') prefix += char(std::tolower(static_cast<unsigned char>(ch)));
        std::vector<ConsoleData::Player> found;
        // A blank search shows the page with no results and does not ask the store for the empty
        // prefix.
        if (!prefix.empty())
            found =
                Ctx.Store.Transaction([&](StoreSession& s) { return ConsoleData::Search(s.Sql(), prefix); });
        Html(res, 200, views::Players(*who, query, found, Ctx.Clock()));
    }

    void PlayerPage(const httplib::Request& req, httplib::Response& res, const std::string& uuid) {
        auto who = Require(req, res, Operators::Role::Viewer);
        if (!who) return;
        views::PlayerData data;
        int64_t today = Ctx.Clock() / SecondsPerDay;
        bool found = Ctx.Store.Transaction([&](StoreSession& s) {
            auto player = ConsoleData::FindPlayer(s.Sql(), uuid);
            if (!player) return false;
            // Looks the player up again by number, because the lists are keyed by it and the
            // address has only the uuid.
            FillPlayer(s, player->Id, today, data);
            return true;
        });
        if (!found) return Html(res, 404, views::Missing(*who, "There is no player " + uuid + "."));
        Html(res, 200, views::Player(*who, data, Ctx.Clock()));
    }

    // The form starts with the saved values and no prediction, so a change has to go through
    // SaveSettings once before it can be saved.
    void Settings(const httplib::Request& req, httplib::Response& res) {
        auto who = Require(req, res, Operators::Role::Viewer);
        if (!who) return;
        LiveEconomy live = Ctx.Economy();
        views::SettingsData data;
        data.Version = live.Version;
        data.Saved = *live.Settings;
        data.Shown = *live.Settings;
        if (req.get_param_value("done") == "saved")
            data.Notice = "Saved as version " + std::to_string(live.Version) +
                          ". The game's next request gets the new economy.";
        Html(res, 200, views::Settings(*who, data));
    }

    // Handles both buttons of the settings form. A "save" is carried out only when the posted
    // digest matches the posted values; otherwise the answer is a prediction with its digest,
    // which the next post brings back.
    void SaveSettings(const httplib::Request& req, httplib::Response& res) {
        Form form;
        auto who = RequirePost(req, res, Operators::Role::Admin, form);
        if (!who) return;
        LiveEconomy live = Ctx.Economy();
        views::SettingsData data;
        data.Version = live.Version;
        data.Saved = *live.Settings;
        std::string error;
        EconomySettings proposed;
        if (!views::SettingsFromForm(form, data.Saved, proposed, error)) {
            data.Shown = data.Saved;
            // The texts as typed are handed back too, so a mistake in one field does not cost the
            // operator the others. Nothing has been saved at this point.
            data.Posted = form;
            data.Notice = error;
            data.NoticeBad = true;
            return Html(res, 400, views::Settings(*who, data));
        }
        data.Shown = proposed;
        // Stands for the exact set of values. Changing one setting changes the JSON text and with
        // it the digest, so an earlier prediction no longer matches.
        std::string digest = PasswordHash::Sha256Hex(proposed.ToJsonText());
        bool saving = Field(form, "do") == "save";
        if (saving && PasswordHash::SameText(Field(form, "predicted"), digest)) {
            // The version the operator's form was made from. Save gets it along with the new
            // values, and a result of 0 is treated as a change by someone else in the meantime. A
            // missing or malformed version ends the same way.
            auto seen = IdFrom(Field(form, "version"));
            int64_t now = Ctx.Clock();
            int64_t version = Ctx.Store.Transaction([&](StoreSession& s) {
                return seen ? SavedEconomy::Save(s, *seen, data.Saved, proposed, who->Name, now) : 0;
            });
            if (version > 0) return Redirect(res, "/settings?done=saved");
            data.Notice = "The settings were changed meanwhile (now version " +
                          std::to_string(Ctx.Economy().Version) +
                          "). Reload the page and make the change again.";
            data.NoticeBad = true;
            // The form goes back to the saved values, because the proposed ones were predicted
            // against settings that are no longer current.
            data.Shown = data.Saved;
            return Html(res, 409, views::Settings(*who, data));
        }
        // A prediction first (also when "save" came with a prediction made for other values).
        data.Predicted = digest;
        // Both sets go through the same forecast, so the page can show them side by side.
        data.Before = Forecast.Predict(data.Saved);
        data.After = Forecast.Predict(proposed);
        data.Changes = SavedEconomy::Changes(data.Saved, proposed);
        data.Notice = saving
                          ? "The values changed since the last prediction: here is the prediction for them. "
                            "Save again to apply them."
                          : "";
        Html(res, 200, views::Settings(*who, data));
    }

    // A missing or malformed day means today.
    void Day(const httplib::Request& req, httplib::Response& res) {
        auto who = Require(req, res, Operators::Role::Viewer);
        if (!who) return;
        int64_t day = DayFromText(req.get_param_value("day")).value_or(Ctx.Clock() / SecondsPerDay);
        // Has to come before the figures are read; counts still in memory would otherwise be
        // absent from the page.
        Ctx.Watch.Tally().Flush(Ctx.Store);  // this process's latest counts too
        auto figures =
            Ctx.Store.Transaction([&](StoreSession& s) { return ConsoleData::Figures(s.Sql(), day); });
        Html(res, 200, views::Day(*who, day, figures, Ctx.Clock()));
    }

    void Audit(const httplib::Request& req, httplib::Response& res) {
        auto who = Require(req, res, Operators::Role::Viewer);
        if (!who) return;
        int64_t before = IdFrom(req.get_param_value("before")).value_or(0);
        // nullopt asks for entries of all payouts, where PayoutPage passes one id.
        auto entries = Ctx.Store.Transaction(
            [&](StoreSession& s) { return ConsoleData::Audit(s.Sql(), std::nullopt, before); });
        Html(res, 200, views::AuditTrail(*who, entries));
    }

    // Builds the whole file in memory inside one transaction. The flag picks both the content and
    // the file name, so the two stay together.
    void Export(const httplib::Request& req, httplib::Response& res, bool payouts) {
        auto who = Require(req, res, Operators::Role::Viewer);
        if (!who) return;
        std::string csv = Ctx.Store.Transaction([&](StoreSession& s) {
            return payouts ? ConsoleData::PayoutsCsv(s.Sql()) : ConsoleData::AuditCsv(s.Sql());
        });
        Secure(res);
        // "attachment" makes the browser save the file under this name and not open it as a page.
        res.set_header("Content-Disposition",
                       std::string("attachment; filename=\"") + (payouts ? "payouts" : "audit") + ".csv\"");
        res.set_content(std::move(csv), "text/csv; charset=utf-8");
    }

    void Log(const httplib::Request& req, const httplib::Response& res,
             std::chrono::steady_clock::time_point start) {
        if (!Ctx.Verbose) return;
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard<std::mutex> lock(LogMutex);
        // path does not include the query, so search texts and other parameters stay out of the
        // log.
        std::fprintf(stderr, "shelfmatch-service: console %s %s %d %.2f ms\n", req.method.c_str(),
                     req.path.c_str(), res.status, ms);
    }

    // Every route runs through here: timing, the log line, and a failed database answered with a
    // page rather than a dropped connection.
    template <class F> httplib::Server::Handler Page(F&& f) {
        return [this, f](const httplib::Request& req, httplib::Response& res) {
            auto start = std::chrono::steady_clock::now();
            try {
                f(req, res);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "shelfmatch-service: console %s failed: %s\n", req.path.c_str(),
                             e.what());
                Html(res, 500, views::Trouble());
            }
            // The server's own time for the page, for the browser's developer tools and benchmarks.
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            char timing[48];
            std::snprintf(timing, sizeof timing, "page;dur=%.2f", ms);
            // Set before the wrapper returns, because the server sends the headers afterwards. It
            // is also set on the page for a failed request.
            res.set_header("Server-Timing", timing);
            Log(req, res, start);
        };
    }

    // Must run once, before the door opens, since requests look through these routes from then on.
    // A pattern has to match the whole path, and a path that fits none ends as a 404 in the error
    // handler below.
    void AddRoutes() {
        httplib::Server& server = Routes;
        // The console's forms are small; cpp-httplib refuses a body above 16384 bytes.
        server.set_payload_max_length(16 * 1024);
        server.Get("/", Page([this](const httplib::Request& req, httplib::Response& res) {
                       if (Who(req)) return Redirect(res, "/queue");
                       SignInPage(req, res, 200, "");
                   }));
        server.Post("/signin", Page([this](const auto& req, auto& res) { SignIn(req, res); }));
        // Signing out is a POST with the session's token, so a mere link cannot do it. The session
        // is closed in the store as well as in the browser; deleting only the cookie would leave
        // the token valid.
        server.Post("/signout", Page([this](const httplib::Request& req, httplib::Response& res) {
                        Form form;
                        auto who = RequirePost(req, res, Operators::Role::Viewer, form);
                        if (!who) return;
                        std::string token = CookieOf(req, SessionCookie);
                        Ctx.Store.Transaction([&](StoreSession& s) { Operators::Close(s, token); });
                        res.set_header("Set-Cookie", Cookie(SessionCookie, "", 0));
                        Redirect(res, "/");
                    }));
        server.Get("/queue", Page([this](const auto& req, auto& res) { Queue(req, res); }));
        // The pattern allows 1 to 18 digits, exactly what IdFrom accepts, so its result can be
        // used without a check. The two limits have to change together.
        server.Get(R"(/payouts/(\d{1,18}))",
                   Page([this](const httplib::Request& req, httplib::Response& res) {
                       PayoutPage(req, res, *IdFrom(req.matches[1]), 200, "", true);
                   }));
        server.Post(R"(/payouts/(\d{1,18})/decide)", Page([this](const httplib::Request& req, auto& res) {
                        Decide(req, res, *IdFrom(req.matches[1]));
                    }));
        server.Get("/players", Page([this](const auto& req, auto& res) { Players(req, res); }));
        // Only small hex digits match, so uuid reaches the page and the store in that form alone.
        server.Get(R"(/players/([0-9a-f]{1,128}))", Page([this](const httplib::Request& req, auto& res) {
                       PlayerPage(req, res, req.matches[1]);
                   }));
        server.Get("/settings", Page([this](const auto& req, auto& res) { Settings(req, res); }));
        server.Post("/settings", Page([this](const auto& req, auto& res) { SaveSettings(req, res); }));
        server.Get("/day", Page([this](const auto& req, auto& res) { Day(req, res); }));
        server.Get("/audit", Page([this](const auto& req, auto& res) { Audit(req, res); }));
        server.Get("/export/payouts.csv",
                   Page([this](const auto& req, auto& res) { Export(req, res, true); }));
        server.Get("/export/audit.csv",
                   Page([this](const auto& req, auto& res) { Export(req, res, false); }));
        // This route and the script's are registered without Page and ask for no session, so they
        // write no log line and answer visitors who are not signed in.
        server.Get("/console.css", [this](const httplib::Request&, httplib::Response& res) {
            Secure(res);
            res.set_header("Cache-Control", "max-age=300");
            res.set_content(html::StyleSheet(), "text/css; charset=utf-8");
        });
        server.Get("/console.js", [this](const httplib::Request&, httplib::Response& res) {
            Secure(res);
            res.set_header("Cache-Control", "max-age=300");
            res.set_content(html::Script(), "text/javascript; charset=utf-8");
        });
        // The declared type selects the overload of set_error_handler whose handler can say
        // whether it dealt with the response; a bare lambda could leave that choice open.
        httplib::Server::HandlerWithResponse onError = [this](const httplib::Request&,
                                                              httplib::Response& res) {
            // Pages such as "not allowed" or "no such payout" already have a body and are left
            // alone. Only bare errors, such as an unknown path, get the plain page.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            Html(res, res.status, views::Plain(res.status));
            return httplib::Server::HandlerResponse::Handled;
        };
        server.set_error_handler(onError);
    }
};

ConsoleServer::ConsoleServer(Context context) : _impl(std::make_unique<Impl>(std::move(context))) {}

// The door's callback uses Impl through a plain pointer, and members such as Forecast and LogMutex
// are destroyed before Door. That is why the door is stopped first, while they all still exist.
ConsoleServer::~ConsoleServer() {
    Stop();
}

// Call it once per object, since each call adds the routes again. The door's result is returned
// and kept for Port, and error is passed on for the door to fill.
int ConsoleServer::Start(const std::string& host, int port, std::string& error) {
    Impl& d = *_impl;
    d.AddRoutes();
    FrontDoor::Options door;
    door.Threads = d.Ctx.Threads;
    door.Tls = d.Ctx.Tls;
    // Impl lives on the heap and owns the door, so the pointer stays valid for as long as the door
    // can call back.
    Impl* impl = _impl.get();
    d.Door = std::make_unique<FrontDoor>(
        door,
        [impl](httplib::Stream& stream, bool close, bool& closed) {
            return impl->Routes.Serve(stream, close, closed);
        },
        [](int status) {
            std::string body = views::Plain(status);
            // For requests the door turns away itself, before any route or httplib response
            // exists, so the whole answer is written by hand. Content-Length counts the bytes of
            // the body, and the empty line after the headers is what separates the two.
            return "HTTP/1.1 " + std::to_string(status) +
                   " Refused\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        });
    d.Port = d.Door->Start(host, port, error);
    return d.Port;
}

int ConsoleServer::Port() const {
    return _impl->Port;
}

void ConsoleServer::Stop() {
    // There is no door before Start. After an explicit Stop the destructor comes here again, so
    // the door's own Stop is then called twice.
    if (_impl->Door) _impl->Door->Stop();
}

}  // namespace service
