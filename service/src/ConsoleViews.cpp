/*
 * Turns data the caller has already loaded into complete HTML pages, and turns the posted settings
 * form back into an EconomySettings. Each page function appends to a body string, using small
 * helpers that return finished markup, and hands it to Frame, which adds the head, the navigation
 * and the script. Nothing here reads a clock or a database: the time comes in as `now`, and the
 * only lasting state is a few constant tables. Text from outside must pass through Esc exactly
 * once, in the helper or line that places it, because Frame inserts the body as it stands.
 * Settings and SettingsFromForm are two halves of one round trip: both take field names and value
 * types from Flattened, so a change to its naming reaches both.
 */
#include "service/src/ConsoleViews.h"

#include "service/src/ConsoleHtml.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace service::views {
namespace {

using html::Esc;
using Json = nlohmann::ordered_json;
// Times are in seconds since 1970 and days are whole UTC days since 1970, so a day number times
// this constant is the second it starts: day 2 starts at 172800. Going the other way, integer
// division drops the time of day.
constexpr int64_t SecondsPerDay = 86400;

// ---- the page frame and its small pieces

std::string Hidden(const char* name, const std::string& value) {
    // Only the value is escaped. The name goes in as it is, so it has to be a literal that needs
    // no escaping.
    return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + Esc(value) + "\">";
}

// `who` decides whether the page has a header: with null there is no navigation and no sign-out
// form, which suits pages drawn without a session. `title` is plain text and is escaped here;
// `body` is markup and is inserted unchanged, so escaping it here would show its tags as text.
std::string Frame(const Operators::Session* who, const char* here, const std::string& title,
                  const std::string& body) {
    std::string page = "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>" +
                       Esc(title) +
                       " &middot; shelfmatch operator console</title>"
                       "<link rel=\"stylesheet\" href=\"/console.css\"></head><body>";
    if (who) {
        page += "<header class=\"top\"><div class=\"bar\"><div class=\"brand\">shelfmatch<small>operator "
                "console</small>"
                "</div><nav>";
        // A link is marked as the current page only when its path equals `here` exactly. Pages
        // outside the five sections pass an empty string and mark none; a single payout passes
        // /queue and a single player /players, to keep their section marked. A changed path has to
        // be changed in those calls too.
        const std::pair<const char*, const char*> links[] = {{"/queue", "Payout queue"},
                                                             {"/players", "Players"},
                                                             {"/day", "The day"},
                                                             {"/settings", "Economy settings"},
                                                             {"/audit", "Audit trail"}};
        for (const auto& [href, text] : links)
            page += std::string("<a href=\"") + href + "\"" +
                    (std::string(here) == href ? " class=\"here\"" : "") + ">" + text + "</a>";
        // Signing out is a POST form with the session's token and not a plain link, so that merely
        // following or preloading an address cannot end the session.
        page += "</nav><div class=\"who\"><span><strong>" + Esc(who->Name) + "</strong> &middot; " +
                Operators::RoleName(who->Role) + "</span><form method=\"post\" action=\"/signout\">" +
                Hidden("csrf", who->Csrf) +
                "<button type=\"submit\">Sign out</button></form></div></div></header>";
    }
    return page + "<main>" + body + "</main><script src=\"/console.js\"></script></body></html>";
}

// Empty text gives no markup at all, so callers can pass a notice through without testing it
// first. The text is escaped, so markup in it would appear literally. `kind` becomes a CSS class;
// the callers here use ok, bad and info.
std::string Notice(const std::string& text, const char* kind) {
    if (text.empty()) return "";
    return "<div class=\"notice " + std::string(kind) + "\">" + Esc(text) + "</div>";
}

// The value is markup by contract and is not escaped here. Callers pass outside strings through
// Esc or Text first; the name is a literal.
std::string Fact(const char* name, const std::string& valueHtml) {
    return std::string("<dt>") + name + "</dt><dd>" + valueHtml + "</dd>";
}

// A missing value and an empty one look the same to the operator: a muted dash. The result is
// markup already, so passing it to Esc again would show the tags.
std::string Text(const std::optional<std::string>& text) {
    return text && !text->empty() ? Esc(*text) : "<span class=\"muted\">&mdash;</span>";
}

// The link text is shortened to keep table rows narrow, while the address and the tooltip carry
// the full identity, so two players whose short forms agree can still be told apart.
std::string PlayerLink(const std::string& uuid) {
    return "<a class=\"mono\" href=\"/players/" + Esc(uuid) + "\" title=\"" + Esc(uuid) + "\">" +
           html::Short(uuid) + "</a>";
}

// Broken rules come first, then measures that are only close to a bound, in another style. The
// visible text is the reason and the tooltip names the rule. Only when both lists are empty does
// it say that the payout is within every rule.
std::string Reasons(const std::vector<PayoutReason>& risks, const std::vector<PayoutReason>& near) {
    std::string out;
    for (const auto& r : risks)
        out += "<span class=\"pill pill-risk\" title=\"" + Esc(r.Rule) + "\">" + Esc(r.Text) + "</span>";
    for (const auto& r : near)
        out += "<span class=\"pill pill-near\" title=\"close to a bound: " + Esc(r.Rule) + "\">" +
               Esc(r.Text) + "</span>";
    return out.empty() ? "<span class=\"muted\">within every rule</span>" : out;
}

// Takes a day number, turns it into the second that day starts and drops the first five characters
// of the date text, which leaves a shorter label for the chart axis. The date text must have at
// least five characters, or substr throws.
std::string DayLabel(int64_t day) {
    return html::Date(day * SecondsPerDay).substr(5);
}

std::string Rate(int64_t count, int64_t seconds, double per, const char* unit) {
    if (seconds <= 0) return "<span class=\"muted\">&mdash;</span>";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s", double(count) / (double(seconds) / per), unit);
    return text;
}

// ---- tables more than one page shows

std::string PayoutTable(const std::vector<ConsoleData::Payout>& rows, int64_t skip) {
    // `skip` leaves one payout out of the list, so that a payout's own page does not list it among
    // the earlier ones. The player's page passes 0 to leave none out, which relies on no payout
    // having the id 0.
    std::string out = "<table><thead><tr><th>#</th><th>Asked</th><th class=\"num\">Amount</th><th>State</th>"
                      "<th>Channel</th><th>From</th></tr></thead><tbody>";
    int shown = 0;
    for (const auto& p : rows) {
        if (p.Id == skip) continue;
        ++shown;
        out += "<tr><td><a href=\"/payouts/" + std::to_string(p.Id) + "\">" + std::to_string(p.Id) +
               "</a></td><td class=\"when\">" + html::Time(p.Made) + "</td><td class=\"num\">" +
               html::Gold(p.Amount) + "</td><td>" + html::StateBadge(p.State) + "</td><td>" +
               std::to_string(p.Channel) + "</td><td class=\"mono\">" + Text(p.Address) + "</td></tr>";
    }
    // Tests the rows written and not rows.empty(): when the skipped payout is the player's only
    // one, the list has a row but the table would have none.
    if (!shown) return "<p class=\"muted\">None.</p>";
    return out + "</tbody></table>";
}

// With `withPayout` the table gains two columns, for the payout and the player; the header above
// the loop and the cells inside it test the same flag and have to stay in step. The trail of a
// single payout leaves them out, since they would be the same on every row.
std::string TrailTable(const std::vector<ConsoleData::AuditEntry>& entries, bool withPayout) {
    if (entries.empty()) return "<p class=\"muted\">Nothing yet.</p>";
    std::string out = "<table><thead><tr><th>When</th><th>Who</th><th>What</th>" +
                      std::string(withPayout ? "<th>Payout</th><th>Player</th>" : "") +
                      "<th>Why, and what changed</th></tr></thead><tbody>";
    for (const auto& e : entries) {
        // Actions that carry one of these five names are drawn as the same badge as a payout's
        // state. Any other action is shown as escaped text, so a new kind of entry still appears
        // without a change here.
        out += "<tr><td class=\"when\">" + html::Time(e.Made) + "</td><td>" + Esc(e.Actor) + "</td><td>" +
               (e.Action == "approved" || e.Action == "paid" || e.Action == "held" ||
                        e.Action == "rejected" || e.Action == "requested"
                    ? html::StateBadge(e.Action)
                    : Esc(e.Action)) +
               "</td>";
        // The payout and the player are each optional, and each is tested before it is read. An
        // entry that concerns no payout, or no player, shows a dash in that column and keeps the
        // row's cells aligned with the header.
        if (withPayout)
            out += "<td>" +
                   (e.PayoutId ? "<a href=\"/payouts/" + std::to_string(*e.PayoutId) + "\">" +
                                     std::to_string(*e.PayoutId) + "</a>"
                               : std::string("<span class=\"muted\">&mdash;</span>")) +
                   "</td><td>" + (e.Player ? PlayerLink(*e.Player) : "<span class=\"muted\">&mdash;</span>") +
                   "</td>";
        out += "<td>" + Esc(e.Detail) + "</td></tr>";
    }
    return out + "</tbody></table>";
}

// ---- the player's panels

// The player's side panels: facts, devices and the history charts.
std::string PlayerFacts(const ConsoleData::Player& p, int64_t now) {
    std::string out = "<dl class=\"facts\">";
    out += Fact("Identity", "<span class=\"mono\">" + Esc(p.Uuid) + "</span>");
    out += Fact("Registered", html::Time(p.Created) + " <span class=\"muted\">(" +
                                  html::Span(now - p.Created) + " ago)</span>");
    out += Fact("Balance", html::Gold(p.Balance));
    out += Fact("Earned in all", html::Gold(p.Earned));
    out += Fact("Levels, triples", html::Count(p.Levels) + (p.Levels == 1 ? " level, " : " levels, ") +
                                       html::Count(p.Triples) + (p.Triples == 1 ? " triple" : " triples"));
    out += Fact("Seen playing", html::Span(p.PlaySeconds));
    // Both rates divide by the play time seen, not by the age of the account, so an old account
    // that plays rarely can still show a high pace. A player with no play time gets two dashes.
    out += Fact("Pace in play", Rate(p.PlayTriples, p.PlaySeconds, 60.0, "triples/min") + ", " +
                                    Rate(p.PlayLevels, p.PlaySeconds, 3600.0, "levels/h"));
    // A time of zero or below stands for no report; formatting it would show a date around 1970.
    out += Fact("Last report",
                p.LastReport > 0 ? html::Time(p.LastReport) : "<span class=\"muted\">none</span>");
    return out + "</dl>";
}

// The two codes are shown as they are, while the registration address and the region may be absent
// and go through Text, which writes a dash for them.
std::string Devices(const PlayerData& data) {
    std::string out = "<dl class=\"facts\">";
    out += Fact("Device code", "<span class=\"mono\">" + Esc(data.Player.Device) + "</span>");
    out += Fact("Install code", "<span class=\"mono\">" + Esc(data.Player.Install) + "</span>");
    out += Fact("Registered from", "<span class=\"mono\">" + Text(data.Player.RegAddress) + "</span>");
    // Each address is escaped on its own before the line breaks are put between them. Escaping the
    // joined string instead would turn the breaks into visible text.
    std::string addresses;
    for (const auto& a : data.Addresses) {
        if (!addresses.empty()) addresses += "<br>";
        addresses += Esc(a);
    }
    out += Fact("Payouts asked from",
                "<span class=\"mono\">" +
                    (addresses.empty() ? "<span class=\"muted\">&mdash;</span>" : addresses) + "</span>");
    out += Fact("Region", Text(data.Player.Region));
    return out + "</dl>";
}

// The three value lists and the labels are filled together, one entry for each day, so index i
// means the same day in all of them. A day that is left out has to be left out of all four. The
// order of the days is the order in `history`; nothing is sorted here, and no missing day is
// filled in.
std::string HistoryCharts(const std::vector<ConsoleData::Day>& history) {
    std::vector<int64_t> levels, triples, gold;
    std::vector<std::string> labels;
    for (const auto& d : history) {
        levels.push_back(d.Levels);
        triples.push_back(d.Triples);
        // Integer division drops the remainder, so 1250 is drawn as 12 and anything from 0 to 99
        // as 0. The charts show whole units only.
        gold.push_back(d.Gold / 100);
        labels.push_back(DayLabel(d.Day));
    }
    return html::BarChart(levels, labels, "Levels a day", "#7c3aed", 640, 96) +
           html::BarChart(triples, labels, "Triples a day", "#2563eb", 640, 96) +
           html::BarChart(gold, labels, "Gold a day", "#d97706", 640, 96);
}

// ---- the settings: what each means, its box, its value and the forecast

// What each setting means, as the operator reads it beside the field.
const char* Help(const std::string& name) {
    // The keys are the names Flattened makes, with a dot between group and setting, so a renamed
    // setting needs its key renamed here too. The map is built once, on the first call, and C++
    // makes that initialisation happen once even when several threads arrive together. It is never
    // changed afterwards, so later calls only read it.
    static const std::map<std::string, const char*> help = {
        {"Payouts.AutoApprove", "Off: every payout waits for a person."},
        {"Payouts.MinAccountHours", "A first payout waits until the account is this old."},
        {"Payouts.MinPlayMinutes", "A first payout needs this much play seen through reports."},
        {"Payouts.PlayGapSeconds", "Reports at most this far apart count as play in between."},
        {"Payouts.MaxTriplesPerMinute", "Faster play is held: more than the board allows."},
        {"Payouts.MaxLevelsPerHour", "More levels an hour of play are held."},
        {"Payouts.RegistrationsPerDevice", "Accounts a day on one device before its payouts are reviewed."},
        {"Payouts.RegistrationsPerInstall", "Accounts a day with one install code before review."},
        {"Payouts.RegistrationsPerAddress", "Accounts a day from one address before review."},
        {"Payouts.RegistrationsRefusedPerAddress", "Registrations a day from one address; more are refused."},
        {"Payouts.WithdrawalsPerDevice", "Withdrawals a day from one device before review."},
        {"Payouts.WithdrawalsPerInstall", "Withdrawals a day with one install code before review."},
        {"Payouts.WithdrawalsPerAddress", "Withdrawals a day from one address before review."},
        {"Payouts.DailyBudget", "Gold paid automatically a day, all players; 0 = none."},
        {"Payouts.ReviewAmount", "A person decides requests above this; 0 = never."},
        {"Payouts.BorderlineShare", "How close to a bound counts as borderline (0.8 = last fifth)."},
        {"Payouts.HoldBorderlineFirstPayout", "Hold a first payout with a borderline measure."},
        {"GoldPerTripleStart", "Gold for one triple at an empty balance."},
        {"GoldPerTripleMin", "The per-triple gold never falls below this."},
        {"GoldHalvingBalance", "Every this much balance halves the per-triple gold; 0 = flat."},
        {"LevelPassBonus", "Extra gold per reported level."},
        {"MaxTriplesPerReport", "Triples credited at most per report."},
        {"SpecialRewardTriples", "A special reward is worth this many triples."},
        {"SpecialRewardsPerDay", "Special reward offers per player and day."},
        {"SpecialRewardOfferSeconds", "An offer lapses after this many seconds."},
        {"WithdrawThreshold", "Least balance a withdrawal is accepted for."},
        {"TriplesPerSecond", "Triples creditable per second since the last report; 0 = no bound."},
        {"TripleBurst", "Triples creditable at once after a pause."},
        {"LevelsPerSecond", "Level bonuses payable per second; 0 = no bound."},
        {"LevelBurst", "Level bonuses payable at once."},
        {"RememberedRequests", "Answers kept per player for a repeated request (same request id)."},
        {"RememberedRequestSeconds", "A repeated request is recognised this many seconds."},
        {"RefuseReusedSignCode", "Refuse a sign code the player sent before (off: hosts may repeat it)."},
        {"RememberedSignCodes", "Sign codes remembered per player while the refusal is on."},
        {"RankingSize", "Entries in the ranking."},
        {"RankingBots", "Made-up rivals in the ranking."},
        {"WinnerLinesPerAnswer", "Lines per winners ticker answer."},
        {"WinnerGoldMin", "Least made-up payout in the ticker."},
        {"WinnerGoldMax", "Largest made-up payout in the ticker."},
        {"WinnerRecentHours", "Real payouts show in the ticker this long."},
        {"Config.VCount", "Daily coin claims per day."},
        {"Config.CoinGetCount", "Coins per daily claim."},
        {"Config.InitCoin", "Coins on a first run."},
    };
    // An unknown name gives an empty string and not null. Settings reads the first character of
    // the result to see whether there is any help, which a null pointer would turn into a crash. A
    // setting without help therefore still gets its row.
    auto it = help.find(name);
    return it == help.end() ? "" : it->second;
}

// Which box of the settings page a setting sits in.
const char* Group(const std::string& name) {
    // rfind with start position 0 can only match at the very beginning, so this tests for a prefix
    // without searching the rest of the name. The tests run in order and the first that matches
    // wins.
    if (name.rfind("Payouts.", 0) == 0) return "Payout review";
    if (name.rfind("Config.", 0) == 0) return "Configuration the game receives";
    // These names share no prefix and are listed one by one. The comparison is of contents,
    // because the left side is a std::string, and it must match in full: GoldPerTriple alone would
    // not match.
    static const char* gold[] = {
        "GoldPerTripleStart",   "GoldPerTripleMin",     "GoldHalvingBalance",        "LevelPassBonus",
        "SpecialRewardTriples", "SpecialRewardsPerDay", "SpecialRewardOfferSeconds", "WithdrawThreshold"};
    for (const char* g : gold)
        if (name == g) return "Gold";
    static const char* reports[] = {"MaxTriplesPerReport", "TriplesPerSecond", "TripleBurst",
                                    "LevelsPerSecond", "LevelBurst"};
    for (const char* r : reports)
        if (name == r) return "What a report can earn";
    if (name.rfind("Ranking", 0) == 0 || name.rfind("Winner", 0) == 0) return "Ranking and winners";
    // The fallback box. A new setting that matches no prefix and no list above lands here, so it
    // is still shown and still sent with the form, even if nobody assigns it a box.
    return "Requests";
}

// Turns the settings' JSON into a flat list of names and values, opening one level of objects:
// {"Payouts":{"DailyBudget":5},"RankingSize":10} becomes Payouts.DailyBudget = 5 and RankingSize =
// 10. An object nested deeper would stay a single value. ordered_json keeps the order of the text,
// and Settings relies on that when it pairs two such lists by index.
std::vector<std::pair<std::string, Json>> Flattened(const EconomySettings& settings) {
    std::vector<std::pair<std::string, Json>> out;
    // The parsed value needs a name of its own: items() refers to it and would be left dangling if
    // it were called on a temporary. parse throws on malformed text, so ToJsonText has to give
    // valid JSON.
    Json root = Json::parse(settings.ToJsonText());
    for (const auto& [key, value] : root.items()) {
        if (value.is_object())
            for (const auto& [inner, v] : value.items())
                out.emplace_back(key + "." + inner, v);
        else
            out.emplace_back(key, value);
    }
    return out;
}

// Gives the text that goes into a form field and that Settings compares to find changes. Strings
// are handled apart because dump would put quotes around them. Fractions are printed with up to
// six significant digits and no trailing zeros, so 0.8 reads 0.8; whole numbers fall through to
// dump.
std::string ValueText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number_float()) {
        char text[48];
        std::snprintf(text, sizeof text, "%.6g", value.get<double>());
        return text;
    }
    return value.dump();
}

// Draws nothing unless both forecasts are there, since every row compares the saved settings with
// the changed ones. The result goes above the form on the settings page. The error and the names
// of the changes are treated as outside text; the numbers are formatted here.
std::string ForecastTable(const SettingsData& data) {
    if (!data.Before || !data.After) return "";
    const auto& before = *data.Before;
    const auto& after = *data.After;
    std::string out = "<div class=\"card forecast\"><h2>What the simulator predicts</h2>";
    // A failed simulation has no figures worth a table, so the card is closed here with the reason
    // in it.
    if (!after.Error.empty())
        return out + Notice("The simulator could not play the board: " + after.Error, "bad") + "</div>";
    if (data.Changes.empty())
        out += "<p class=\"muted\">No setting differs from the saved ones.</p>";
    else {
        out += "<p>Changes: ";
        for (const auto& c : data.Changes)
            out += html::Pill(c, "plain");
        out += "</p>";
    }
    out += "<table><thead><tr><th>Player model</th><th class=\"num\">Triples a life</th>"
           "<th class=\"num\">Days to the threshold now</th><th class=\"num\">With the change</th>"
           "<th class=\"num\">Never there</th><th class=\"num\">Gold per player-day now</th>"
           "<th class=\"num\">With the change</th></tr></thead><tbody>";
    // A day count above the simulated limit means that the threshold was not reached in that time.
    // With a limit of 60, 12 / 30 / 61 is shown as 12 / 30 / never; exactly 60 is still a number.
    // Each forecast is read against its own limit, which is why the limit is a parameter.
    auto days = [&](const EconomyForecast::Model& m, int32_t maxDays) {
        auto one = [&](int64_t d) { return d > maxDays ? std::string("never") : std::to_string(d); };
        return one(m.DaysP10) + " / <strong>" + one(m.DaysMedian) + "</strong> / " + one(m.DaysP90);
    };
    // Models are paired by position, so both forecasts must list them in the same order. Stopping
    // at the shorter list keeps both indexes in range; the name, the triples and the share that
    // never arrives are taken from the forecast with the change.
    for (size_t i = 0; i < after.Models.size() && i < before.Models.size(); ++i) {
        const auto& b = before.Models[i];
        const auto& a = after.Models[i];
        char triples[32], goldBefore[32], goldAfter[32], never[32];
        std::snprintf(triples, sizeof triples, "%.1f", a.TriplesPerLife);
        std::snprintf(goldBefore, sizeof goldBefore, "%.2f", b.GoldPerPlayerDay);
        std::snprintf(goldAfter, sizeof goldAfter, "%.2f", a.GoldPerPlayerDay);
        // The share is a fraction from 0 to 1 and is shown as a whole percentage: 0.25 gives 25%.
        // The doubled percent sign is how printf writes a literal one.
        std::snprintf(never, sizeof never, "%.0f%%", a.NeverShare * 100);
        bool daysChanged = a.DaysMedian != b.DaysMedian || a.DaysP10 != b.DaysP10 || a.DaysP90 != b.DaysP90;
        // Compares the printed texts and not the numbers, so a cell is marked only when the
        // operator can see a difference: 1.231 and 1.234 both print as 1.23 and stay unmarked. The
        // conversion to std::string matters, as comparing the two arrays directly would compare
        // their addresses.
        bool goldChanged = std::string(goldBefore) != goldAfter;
        out += "<tr><td>" + Esc(a.Name) + "</td><td class=\"num\">" + triples + "</td><td class=\"num\">" +
               days(b, before.MaxDays) + "</td><td class=\"num" + (daysChanged ? " moved" : "") + "\">" +
               days(a, after.MaxDays) + "</td><td class=\"num\">" + never + "</td><td class=\"num\">" +
               goldBefore + "</td><td class=\"num" + (goldChanged ? " moved" : "") + "\">" + goldAfter +
               "</td></tr>";
    }
    char note[200];
    std::snprintf(note, sizeof note,
                  "%d simulated lives of level 3 per model, %d players playing %d lives a day; days as p10 / "
                  "median / p90, at most %d.",
                  after.LivesPerModel, after.Players, after.LivesPerDay, after.MaxDays);
    return out + "</tbody></table><p class=\"muted\">" + note + "</p></div>";
}

// Reads one number from a form field and leaves `out` untouched when it fails. Spaces at both ends
// are dropped first, because from_chars does not skip them; blank input is refused. from_chars
// ignores the locale, so the decimal mark is a point on every host.
bool ReadNumber(const std::string& text, bool whole, Json& out) {
    std::string t = text;
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    while (!t.empty() && t.front() == ' ')
        t.erase(t.begin());
    if (t.empty()) return false;
    const char* end = t.data() + t.size();
    if (whole) {
        long long v = 0;
        auto r = std::from_chars(t.data(), end, v);
        // Both tests are needed. The error code catches text with no number and values too large
        // for the type; the end pointer catches leftovers. "3.5" reads as 3 and stops at the
        // point, so it is refused and not cut to 3.
        if (r.ec != std::errc() || r.ptr != end) return false;
        out = v;
        return true;
    }
    double v = 0;
    auto r = std::from_chars(t.data(), end, v);
    // from_chars accepts words such as "inf" and "nan" as numbers. JSON has no way to write them,
    // so they are refused here, before the value reaches the document built in SettingsFromForm.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

// ---- signing in, refusals and the plain pages

std::string SignIn(const std::string& csrf, const std::string& name, const std::string& notice) {
    // The name typed before is put back after a failed attempt, while the password field comes
    // back empty. There is no session yet, so the token is passed in as an argument and not taken
    // from one, and the page is framed without a header.
    std::string body =
        "<div class=\"signin\"><div class=\"brand\">shelfmatch operator console</div>"
        "<p class=\"muted\">Sign in with the account an administrator made for you.</p>" +
        Notice(notice, "bad") + "<div class=\"card\"><form method=\"post\" action=\"/signin\">" +
        Hidden("csrf", csrf) +
        "<div class=\"field\"><label for=\"name\">Name</label><input type=\"text\" id=\"name\" "
        "name=\"name\" autocomplete=\"username\" required autofocus value=\"" +
        Esc(name) +
        "\"></div><div class=\"field\"><label for=\"password\">Password</label><input "
        "type=\"password\" id=\"password\" name=\"password\" autocomplete=\"current-password\" "
        "required></div><button type=\"submit\">Sign in</button></form></div></div>";
    return Frame(nullptr, "", "Sign in", body);
}

std::string Refused(const Operators::Session& who, const std::string& why) {
    // The operator is signed in, so the page keeps the navigation, but no section is marked as
    // current.
    return Frame(&who, "", "Not allowed", "<h1>Not allowed</h1>" + Notice(why, "bad"));
}

std::string Missing(const Operators::Session& who, const std::string& what) {
    return Frame(&who, "", "Not found", "<h1>Not found</h1>" + Notice(what, "info"));
}

std::string Trouble() {
    // Takes no session on purpose: sessions live in the database, and this page is for when the
    // database fails, so it has to be drawn without anything read from there.
    return Frame(
        nullptr, "", "Trouble",
        "<div class=\"signin\">" +
            Notice("The console could not read or store what it needed (the database failed). Try again "
                   "in a moment.",
                   "bad") +
            "</div>");
}

std::string Plain(int status) {
    // Three statuses have a sentence of their own; any other number gets the last one, so it
    // should be used only for requests that could not be understood. The status itself becomes the
    // page title.
    std::string what = status == 404   ? "There is no page here."
                       : status == 413 ? "The form is too large."
                       : status == 408 ? "The request did not arrive in time."
                                       : "The request could not be read.";
    return Frame(nullptr, "", "HTTP " + std::to_string(status),
                 "<div class=\"signin\">" + Notice(what, "info") +
                     "<p><a href=\"/\">To the console</a></p></div>");
}

// ---- the payout queue and one payout

std::string Queue(const Operators::Session& who, const QueueData& data, int64_t now) {
    // One pass gives both the sum for the "All" tab and the count for the heading. A state that
    // has no entry in Counts adds nothing, and without a held entry the heading says 0.
    int64_t all = 0, held = 0;
    for (const auto& c : data.Counts) {
        all += c.Count;
        if (c.State == "held") held = c.Count;
    }
    std::string body =
        "<h1>Payout queue<span class=\"sub\">" + html::Count(held) + " waiting for a person</span></h1>";
    body += "<div class=\"tabs\">";
    for (const char* state : {"held", "approved", "paid", "rejected", "all"}) {
        // The sum is the starting value for "all", and 0 for the others. The loop below then
        // replaces it when Counts has an entry for the state, so a state without payouts shows 0
        // and its tab does not disappear.
        int64_t n = std::string(state) == "all" ? all : 0;
        for (const auto& c : data.Counts)
            if (c.State == state) n = c.Count;
        // The label is made from the state's own name: the first letter in upper case, then the
        // rest from the second character on, so "held" becomes "Held". The address keeps the
        // lower-case name, which is also what data.State is compared with.
        body += std::string("<a href=\"/queue?state=") + state + "\"" +
                (data.State == state ? " class=\"here\"" : "") + ">" +
                (std::string(state) == "all" ? "All"
                                             : std::string(1, char(std::toupper(state[0]))) + (state + 1)) +
                "<span class=\"n\">" + html::Count(n) + "</span></a>";
    }
    body += "</div><div class=\"card\">";
    // The card opened just above is closed here, before the early return; the normal path closes
    // it in the last line of the function.
    if (data.Rows.empty()) {
        body += "<p class=\"muted\">No payout requests here.</p></div>";
        return Frame(&who, "/queue", "Payout queue", body);
    }
    body +=
        "<table><thead><tr><th>#</th><th>Asked</th><th>Player</th><th>Account age</th>"
        "<th class=\"num\">Amount</th><th>State</th><th>Risk reasons</th><th>Triples, 14 days</th><th></th>"
        "</tr></thead><tbody>";
    // Runs by index because data.Triples is a second list in step with the rows. If it is shorter,
    // the rows beyond its end get an empty chart and no read past the end.
    for (size_t i = 0; i < data.Rows.size(); ++i) {
        const auto& p = data.Rows[i];
        // The account age is measured at the time of the request and not now, so it stays the same
        // however long the payout waits. The "ago" under the request time is the one that grows.
        body += "<tr><td>" + std::to_string(p.Id) + "</td><td class=\"when\">" + html::Time(p.Made) +
                "<br><span class=\"muted\">" + html::Span(now - p.Made) + " ago</span></td><td>" +
                PlayerLink(p.Player) + "</td><td class=\"when\">" + html::Span(p.Made - p.AccountCreated) +
                "</td><td class=\"num\"><strong>" + html::Gold(p.Amount) + "</strong></td><td>" +
                html::StateBadge(p.State) + "</td><td>" + Reasons(p.Reasons, p.Borderline) + "</td><td>" +
                html::Sparkline(i < data.Triples.size() ? data.Triples[i] : std::vector<int64_t>{}, 110, 28) +
                "</td><td><a href=\"/payouts/" + std::to_string(p.Id) + "\">Review&nbsp;&rarr;</a></td></tr>";
    }
    body += "</tbody></table>";
    // A full page is taken as a sign that more may follow. The link passes the last row's id as
    // the upper end of the next page, which needs the rows in order from newest to oldest. Paging
    // by id and not by row number keeps rows from shifting between pages when new requests arrive.
    if (int(data.Rows.size()) >= ConsoleData::PageSize)
        body += "<div class=\"pager\"><a href=\"/queue?state=" + Esc(data.State) +
                "&amp;before=" + std::to_string(data.Rows.back().Id) + "\">Older &rarr;</a></div>";
    return Frame(&who, "/queue", "Payout queue", body + "</div>");
}

std::string Payout(const Operators::Session& who, const PayoutData& data, const std::string& notice,
                   bool good, int64_t now) {
    const auto& p = data.Payout;
    // The notice tells the outcome of a decision just made, with `good` choosing its colour; when
    // the page is merely opened the notice is empty and nothing is drawn. The badge and the amount
    // in the heading come from the payout as loaded for this page.
    std::string body = "<h1>Payout " + std::to_string(p.Id) + " " + html::StateBadge(p.State) +
                       "<span class=\"sub\">" + html::Gold(p.Amount) + " asked " + html::Span(now - p.Made) +
                       " ago</span></h1>" + Notice(notice, good ? "ok" : "bad");
    body += "<div class=\"cols\"><div>";
    body += "<div class=\"card\"><h2>Why it waits</h2>" + Reasons(p.Reasons, p.Borderline) + "</div>";
    body += "<div class=\"card\"><h2>The request</h2><dl class=\"facts\">";
    body += Fact("Amount", "<strong>" + html::Gold(p.Amount) + "</strong>");
    body += Fact("Asked", html::Time(p.Made));
    body += Fact("Last change", html::Time(p.Decided));
    body += Fact("Level stage", std::to_string(p.Level));
    body += Fact("Channel", std::to_string(p.Channel));
    body += Fact("Payee name", Text(p.Name));
    body += Fact("E-mail", Text(p.Email));
    body += Fact("Phone", Text(p.Phone));
    body += Fact("Other details", Text(p.Other));
    body += Fact("Asked from", "<span class=\"mono\">" + Text(p.Address) + "</span>");
    body += "</dl></div>";
    body += "<div class=\"card\"><h2>The player's last 30 days</h2>" + HistoryCharts(data.Player.History) +
            "</div>";
    body +=
        "<div class=\"card\"><h2>Earlier payouts</h2>" + PayoutTable(data.Player.Payouts, p.Id) + "</div>";
    body +=
        "<div class=\"card\"><h2>Audit trail of this payout</h2>" + TrailTable(data.Trail, false) + "</div>";
    body += "</div><div>";
    // Only held and approved payouts can still be changed. For a payout that is paid or rejected,
    // no decision card is drawn.
    if (p.State == "held" || p.State == "approved") {
        body += "<div class=\"card\"><h2>Decision</h2>";
        // The comparison relies on the roles being declared in rising order, so that an admin
        // passes as well as a reviewer. It only chooses what is drawn: the handler behind the form
        // has to check the role itself, since a request can be sent without this page.
        if (who.Role >= Operators::Role::Reviewer) {
            body += "<form method=\"post\" action=\"/payouts/" + std::to_string(p.Id) + "/decide\">" +
                    Hidden("csrf", who.Csrf) +
                    "<label for=\"reason\">Reason</label><textarea id=\"reason\" name=\"reason\" "
                    "maxlength=\"500\" "
                    "required placeholder=\"What you checked, and why\"></textarea><div class=\"actions\">";
            // The buttons offered follow the state. A held payout can be approved, kept on hold or
            // rejected; an approved one can only be put back on hold, and is approved or rejected
            // from there. All the buttons share the name "decision", and the browser sends only
            // the value of the one pressed, together with the reason.
            if (p.State == "held")
                body +=
                    "<button class=\"approve\" name=\"decision\" value=\"approve\">Approve and pay</button>";
            body += "<button class=\"hold\" name=\"decision\" value=\"hold\">Keep on hold</button>";
            if (p.State == "held")
                body += "<button class=\"reject\" name=\"decision\" value=\"reject\" data-confirm=\"Reject "
                        "this payout? "
                        "Its gold goes back on the player's balance.\">Reject</button>";
            body += "</div></form>";
        } else {
            body += "<p class=\"muted\">A viewer sees payouts; a reviewer or an admin decides them.</p>";
        }
        body += "</div>";
    }
    body += "<div class=\"card\"><h2>Player</h2>" + PlayerFacts(data.Player.Player, now) +
            "<p><a href=\"/players/" + Esc(data.Player.Player.Uuid) +
            "\">The player's page &rarr;</a></p></div>";
    body += "<div class=\"card\"><h2>Devices and addresses</h2>" + Devices(data.Player) + "</div>";
    body += "</div></div>";
    return Frame(&who, "/queue", "Payout " + std::to_string(p.Id), body);
}

// ---- players

std::string Players(const Operators::Session& who, const std::string& query,
                    const std::vector<ConsoleData::Player>& found, int64_t now) {
    // The search is a GET form: it changes nothing, so it needs no token, and its result can be
    // reloaded or bookmarked.
    std::string body =
        "<h1>Players</h1><div class=\"card\"><form method=\"get\" action=\"/players\" class=\"search\">"
        "<input type=\"search\" name=\"q\" placeholder=\"The start of an identity, e.g. 3f9a\" value=\"" +
        Esc(query) + "\" autofocus><button type=\"submit\">Search</button></form></div>";
    // Without a query only the search box is drawn and `found` is not looked at. With one, an
    // empty result gets a sentence that repeats the query, escaped, and says what an identity
    // looks like.
    if (!query.empty()) {
        body += "<div class=\"card\">";
        if (found.empty()) {
            body += "<p class=\"muted\">No identity starts with &ldquo;" + Esc(query) +
                    "&rdquo;. Identities are 32 hexadecimal digits.</p>";
        } else {
            body += "<table><thead><tr><th>Identity</th><th>Registered</th><th class=\"num\">Balance</th>"
                    "<th class=\"num\">Earned</th><th class=\"num\">Levels</th><th class=\"num\">Triples</th>"
                    "<th>Seen playing</th></tr></thead><tbody>";
            for (const auto& p : found)
                body += "<tr><td><a class=\"mono\" href=\"/players/" + Esc(p.Uuid) + "\">" + Esc(p.Uuid) +
                        "</a></td><td>" + html::Time(p.Created) + " <span class=\"muted\">(" +
                        html::Span(now - p.Created) + ")</span></td><td class=\"num\">" +
                        html::Gold(p.Balance) + "</td><td class=\"num\">" + html::Gold(p.Earned) +
                        "</td><td class=\"num\">" + html::Count(p.Levels) + "</td><td class=\"num\">" +
                        html::Count(p.Triples) + "</td><td>" + html::Span(p.PlaySeconds) + "</td></tr>";
            body += "</tbody></table>";
            // This list has no link to a next page. When it is full it may have been cut, so the
            // operator is asked to type more of the identity.
            if (int(found.size()) >= ConsoleData::PageSize)
                body += "<p class=\"muted\">The first " + std::to_string(found.size()) +
                        " matches; type more of the identity to narrow them.</p>";
        }
        body += "</div>";
    }
    return Frame(&who, "/players", "Players", body);
}

std::string Player(const Operators::Session& who, const PlayerData& data, int64_t now) {
    // Uses the same panels as the page of a single payout, so a change to PlayerFacts, Devices or
    // HistoryCharts shows in both places. The payout table is given 0 so that it lists every
    // payout it receives.
    const auto& p = data.Player;
    std::string body =
        "<h1>Player <span class=\"sub mono\">" + Esc(p.Uuid) + "</span></h1><div class=\"cols\"><div>";
    body += "<div class=\"card\"><h2>The last 30 days</h2>" + HistoryCharts(data.History) + "</div>";
    body += "<div class=\"card\"><h2>Payouts</h2>" + PayoutTable(data.Payouts, 0) + "</div></div><div>";
    body += "<div class=\"card\"><h2>Account</h2>" + PlayerFacts(p, now) + "</div>";
    body += "<div class=\"card\"><h2>Devices and addresses</h2>" + Devices(data) + "</div></div></div>";
    return Frame(&who, "/players", "Player", body);
}

// ---- the settings page and what its form sends

std::string Settings(const Operators::Session& who, const SettingsData& data) {
    // As with payouts, the roles are compared by rank. Others than admins get the same page with
    // its fields disabled and without the buttons, so they can read every value.
    bool admin = who.Role >= Operators::Role::Admin;
    std::string body =
        "<h1>Economy settings<span class=\"sub\">" +
        (data.Version > 0 ? "version " + std::to_string(data.Version) + ", saved in the console"
                          : std::string("as the service started")) +
        "</span></h1>" + Notice(data.Notice, data.NoticeBad ? "bad" : "ok");
    if (!admin) body += Notice("You can look; only an admin changes the economy.", "info");
    body += ForecastTable(data);
    // The version the page shows and the prediction marker travel with the form as hidden fields,
    // so the handler gets them back together with the values. They are not settings, and
    // SettingsFromForm passes over them because it looks up only names that Flattened gives.
    body += "<form method=\"post\" action=\"/settings\" class=\"settings\">" + Hidden("csrf", who.Csrf) +
            Hidden("version", std::to_string(data.Version)) + Hidden("predicted", data.Predicted);
    // The same bar is placed above and below the boxes, which saves scrolling on a long form.
    // Saving stays disabled until data.Predicted is filled, so the usual path is to predict first,
    // look at the table and then save. Both buttons are named "do", and the value of the one
    // pressed tells the handler which was meant.
    std::string bar =
        admin ? "<div class=\"bar\"><button type=\"submit\" name=\"do\" value=\"predict\" "
                "class=\"quiet\">Predict</button><button type=\"submit\" name=\"do\" value=\"save\" "
                "class=\"approve\"" +
                    std::string(data.Predicted.empty() ? " disabled" : "") +
                    ">Save</button><span class=\"hint muted\">" +
                    (data.Predicted.empty() ? "Predict first: saving shows the prediction for the values."
                                            : "The prediction above is for these values.") +
                    "</span></div>"
              : std::string();
    body += bar;
    // `saved` is what is in effect and `shown` is what the fields start from. They are paired by
    // index further down, which holds because both come from Flattened and so list the same
    // settings in the same order.
    auto saved = Flattened(data.Saved);
    auto shown = Flattened(data.Shown);
    // The boxes in the order an operator reaches for them; any setting of another box comes last.
    std::vector<std::string> groups = {"Payout review",          "Gold",
                                       "What a report can earn", "Requests",
                                       "Ranking and winners",    "Configuration the game receives"};
    // A title that Group returns but the list lacks is added at the end. Without this its settings
    // would be drawn in no box, the browser would not send them, and SettingsFromForm would refuse
    // the form over the first missing field that is not a checkbox.
    for (const auto& [name, value] : shown)
        if (std::find(groups.begin(), groups.end(), Group(name)) == groups.end())
            groups.push_back(Group(name));
    // Goes through all settings once for each box, which keeps the order of the JSON within a box.
    // Each setting is drawn once, as Group gives it a single title.
    for (const auto& group : groups) {
        body += "<div class=\"card\"><fieldset><h2>" + Esc(group) + "</h2><div class=\"rows\">";
        for (size_t i = 0; i < shown.size(); ++i) {
            const auto& [name, value] = shown[i];
            if (group != Group(name)) continue;
            std::string savedText = i < saved.size() ? ValueText(saved[i].second) : "";
            std::string text = ValueText(value);
            // After a post, the fields repeat exactly what the operator typed, so a mistake such
            // as "12x" stays visible beside the error. Browsers send nothing for a box that is not
            // ticked, so a missing yes/no setting reads as false; another missing field falls back
            // to the value in `shown`.
            if (data.Posted) {
                auto it = data.Posted->find(name);
                text = it != data.Posted->end() ? it->second : (value.is_boolean() ? "false" : text);
            }
            // Dots become dashes because a dot in an id would be read as a class in a style sheet
            // or selector: Payouts.DailyBudget gets the id f-Payouts-DailyBudget. The field's name
            // keeps the dot, since SettingsFromForm looks it up by that.
            std::string id = "f-" + name;
            std::replace(id.begin(), id.end(), '.', '-');
            // The mark compares texts, so typing 0.80 over a saved 0.8 counts as a change. Yes/no
            // settings are left out because a ticked box is posted as "on" while the saved text is
            // "true", and the two would differ without any change.
            body += "<div class=\"row" +
                    std::string(text != savedText && !value.is_boolean() ? " changed" : "") +
                    "\" data-saved=\"" + Esc(savedText) + "\"><label for=\"" + Esc(id) +
                    "\" class=\"mono\">" + Esc(name) + "</label>";
            if (value.is_boolean()) {
                // A ticked checkbox with no value attribute is posted as "on"; "true" is accepted
                // as well, as in SettingsFromForm. The two tests should stay the same, or the page
                // would show a tick that the reader does not see.
                bool on = data.Posted ? (text == "on" || text == "true") : value.get<bool>();
                body += "<input type=\"checkbox\" id=\"" + Esc(id) + "\" name=\"" + Esc(name) + "\"" +
                        (on ? " checked" : "") + (admin ? "" : " disabled") + ">";
            } else {
                body += "<input type=\"text\" id=\"" + Esc(id) + "\" name=\"" + Esc(name) + "\" value=\"" +
                        Esc(text) + "\"" + (admin ? "" : " disabled") + ">";
            }
            const char* help = Help(name);
            body += "<div class=\"was\">" + std::string(*help ? Esc(help) + " " : "") +
                    (text != savedText ? "Saved: " + Esc(savedText) : "") + "</div></div>";
        }
        body += "</div></fieldset></div>";
    }
    return Frame(&who, "/settings", "Economy settings", body + bar + "</form>");
}

bool SettingsFromForm(const Form& form, const EconomySettings& base, EconomySettings& out,
                      std::string& error) {
    // Rebuilds the settings' JSON from the posted fields. `base` supplies the names and the type
    // of each value, so unknown fields in the form are ignored and a known one cannot change its
    // type. The first problem ends the work, with `error` set and `out` left as it was.
    Json root = Json::object();
    for (const auto& [name, value] : Flattened(base)) {
        auto it = form.find(name);
        Json read;
        // For a yes/no setting a missing field is a normal answer, the box being unticked, so this
        // case comes before the test for missing fields. Any other setting that is missing means
        // an incomplete form, and it is refused instead of quietly keeping the old value.
        if (value.is_boolean()) {
            read = it != form.end() && (it->second == "on" || it->second == "true");
        } else if (it == form.end()) {
            error = name + " is missing from the form";
            return false;
        } else if (value.is_string()) {
            read = it->second;
        } else if (!ReadNumber(it->second, value.is_number_integer(), read)) {
            // Whether a fraction is allowed follows the type the value has in the JSON of `base`:
            // 2.5 is refused for a setting stored as a whole number. The message quotes the typed
            // text as it came, so it has to be escaped when shown, as Notice does.
            error = name + " must be " + (value.is_number_integer() ? "a whole number" : "a number") +
                    ", not \"" + it->second + "\"";
            return false;
        }
        // Undoes the naming of Flattened: the part before the first dot is the object and the rest
        // the key inside it, so Payouts.DailyBudget goes to root["Payouts"]["DailyBudget"]. The []
        // operator creates the inner object the first time it is needed.
        size_t dot = name.find('.');
        if (dot == std::string::npos)
            root[name] = read;
        else
            root[name.substr(0, dot)][name.substr(dot + 1)] = read;
    }
    // FromJsonText has the last word on the values and works on a copy of `base`. `out` is
    // assigned only after it has accepted them, so a refused form cannot leave the caller with
    // half-changed settings.
    EconomySettings next = base;
    if (!EconomySettings::FromJsonText(root.dump(), next, error)) return false;
    out = std::move(next);
    return true;
}

// ---- a day's figures and the audit trail

std::string Day(const Operators::Session& who, int64_t day, const ConsoleData::DayFigures& f, int64_t now) {
    // Integer division gives the current UTC day: any second from 86400 to 172799 is day 1.
    int64_t today = now / SecondsPerDay;
    std::string body =
        "<h1>The day<span class=\"sub\">" + html::Date(day * SecondsPerDay) +
        " (UTC)</span></h1><div class=\"tabs\"><a href=\"/day?day=" + html::Date((day - 1) * SecondsPerDay) +
        "\">&larr; " + html::Date((day - 1) * SecondsPerDay) + "</a>";
    // The link to the next day is left out for today and for later days, so the tabs cannot step
    // into the future. The link back is always there, with no lower limit. The plain /day address
    // carries no date of its own.
    if (day < today)
        body += "<a href=\"/day?day=" + html::Date((day + 1) * SecondsPerDay) + "\">" +
                html::Date((day + 1) * SecondsPerDay) + " &rarr;</a><a href=\"/day\">Today</a>";
    body += "</div><div class=\"figures four\">";
    // The value and the note are inserted as markup, without escaping. The calls below pass only
    // formatted numbers and literals; a text from outside would need Esc first.
    auto figure = [&](const char* label, const std::string& value, const std::string& note) {
        body += std::string("<div class=\"figure\"><div class=\"label\">") + label +
                "</div><div class=\"value\">" + value + "</div><div class=\"note\">" + note + "</div></div>";
    };
    figure("Payouts asked", html::Count(f.Asked), html::Gold(f.AskedGold) + " in all");
    figure("Approved", html::Count(f.Approved), "by the rules or a person");
    figure("Paid", html::Count(f.Paid), html::Gold(f.PaidGold) + " in all");
    figure("Held", html::Count(f.Held), "for a person to decide");
    figure("Rejected", html::Count(f.Rejected), "gold back on balances");
    figure("New players", html::Count(f.NewPlayers), "registered today");
    figure("Triples", html::Count(f.Triples), html::Count(f.Levels) + " levels reported");
    figure("Gold credited", html::Gold(f.Gold), "by reports and rewards");
    body += "</div><div class=\"grid two\">";
    std::vector<std::string> hours;
    // Twenty-four labels, from 00:00 to 23:00, made once and shared by the four charts. Their
    // index is the hour, the same as in the arrays of figures, and the hours are UTC like the day.
    for (int h = 0; h < 24; ++h) {
        char label[8];
        std::snprintf(label, sizeof label, "%02d:00", h);
        hours.push_back(label);
    }
    // BarChart takes vectors, so each fixed array of 24 values is copied into one. The lambda
    // appends straight to the body, so the order of the calls is the order on the page.
    auto chart = [&](const std::array<int64_t, 24>& values, const char* title, const char* colour) {
        body += "<div class=\"card\">" +
                html::BarChart(std::vector<int64_t>(values.begin(), values.end()), hours, title, colour, 540,
                               170) +
                "</div>";
    };
    chart(f.AskedByHour, "Payouts asked by hour", "#d97706");
    chart(f.PaidByHour, "Payouts paid by hour", "#15803d");
    chart(f.NewByHour, "New players by hour", "#7c3aed");
    chart(f.TriplesByHour, "Triples by hour", "#2563eb");
    body += "</div><p class=\"muted\">Triples, levels and gold by hour reach the database from every service "
            "process "
            "every few seconds.</p>";
    return Frame(&who, "/day", "The day", body);
}

std::string AuditTrail(const Operators::Session& who, const std::vector<ConsoleData::AuditEntry>& entries) {
    // The export links lead to addresses of their own and carry no filter, so they do not depend
    // on which page of the trail is open.
    std::string body =
        "<h1>Audit trail</h1><div class=\"tabs\"><a href=\"/export/payouts.csv\">Export payouts "
        "(CSV)</a><a href=\"/export/audit.csv\">Export the audit trail (CSV)</a></div><div class=\"card\">" +
        TrailTable(entries, true);
    // The same paging as in the payout queue: a full page gets a link that starts below the last
    // entry's id, so the entries have to arrive newest first. The check also guards back(), which
    // must not be called on an empty list, as long as the page size is above zero.
    if (int(entries.size()) >= ConsoleData::PageSize)
        body += "<div class=\"pager\"><a href=\"/audit?before=" + std::to_string(entries.back().Id) +
                "\">Older &rarr;</a></div>";
    return Frame(&who, "/audit", "Audit trail", body + "</div>");
}

}  // namespace service::views
