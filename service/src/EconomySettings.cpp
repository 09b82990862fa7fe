/*
 * Converts the economy settings to and from JSON text and checks that they lie in range. Lists of
 * wire names paired with fields drive both directions: a Reader walks them to fill fields, and
 * small lambdas walk them to write. FromJsonText works on a copy of the caller's settings, refuses
 * wrong types and unknown names, validates the merged result and only then replaces the caller's.
 * ToJsonText writes the same names back, with Config and Payouts as nested objects.
 */
#include "service/src/EconomySettings.h"

#include <cmath>
#include <limits>
#include <set>

namespace service {
namespace {

using Json = nlohmann::ordered_json;

// Walks every configuration value by its wire name; one list serves reading and writing.
template <class S, class V> void VisitConfig(S& c, V&& visit) {
    visit("InitCoin", c.InitCoin);
    visit("DaoJuConsumeCoinCount", c.DaoJuConsumeCoinCount);
    visit("AddHeZiConsumeCoinCount", c.AddHeZiConsumeCoinCount);
    visit("ReviveConsumeCoinCount", c.ReviveConsumeCoinCount);
    visit("SpecialRewardCoinCount", c.SpecialRewardCoinCount);
    visit("LuckBoxCoinCount", c.LuckBoxCoinCount);
    visit("LuckBoxTimeInterval", c.LuckBoxTimeInterval);
    visit("FPOP1", c.FPOP1);
    visit("FPOP2", c.FPOP2);
    visit("FV", c.FV);
    visit("R1", c.R1);
    visit("R2", c.R2);
    visit("RA1", c.RA1);
    visit("VCount", c.VCount);
    visit("CoinGetCount", c.CoinGetCount);
    visit("VInterval", c.VInterval);
}

// The settings at the top level of the JSON. S is deduced as const or not, so the same list serves
// Validate and ToJsonText as well as reading. A field added here is read, written and accepted as
// a known name at once; Config and Payouts are absent because they are objects and are handled by
// name.
template <class S, class V> void VisitEconomy(S& s, V&& visit) {
    visit("GoldPerTripleStart", s.GoldPerTripleStart);
    visit("GoldPerTripleMin", s.GoldPerTripleMin);
    visit("GoldHalvingBalance", s.GoldHalvingBalance);
    visit("LevelPassBonus", s.LevelPassBonus);
    visit("MaxTriplesPerReport", s.MaxTriplesPerReport);
    visit("SpecialRewardTriples", s.SpecialRewardTriples);
    visit("SpecialRewardsPerDay", s.SpecialRewardsPerDay);
    visit("SpecialRewardOfferSeconds", s.SpecialRewardOfferSeconds);
    visit("WithdrawThreshold", s.WithdrawThreshold);
    visit("TriplesPerSecond", s.TriplesPerSecond);
    visit("TripleBurst", s.TripleBurst);
    visit("LevelsPerSecond", s.LevelsPerSecond);
    visit("LevelBurst", s.LevelBurst);
    visit("RememberedRequests", s.RememberedRequests);
    visit("RememberedRequestSeconds", s.RememberedRequestSeconds);
    visit("RefuseReusedSignCode", s.RefuseReusedSignCode);
    visit("RememberedSignCodes", s.RememberedSignCodes);
    visit("RankingSize", s.RankingSize);
    visit("RankingBots", s.RankingBots);
    visit("WinnerLinesPerAnswer", s.WinnerLinesPerAnswer);
    visit("WinnerGoldMin", s.WinnerGoldMin);
    visit("WinnerGoldMax", s.WinnerGoldMax);
    visit("WinnerRecentHours", s.WinnerRecentHours);
}

// Reads the members of one JSON object into the fields a visitor names.
class Reader {
public:
    // Object and error text are held by reference and must outlive the reader; the prefix, such as
    // "Config.", only goes into messages.
    Reader(const Json& object, std::string& error, std::string prefix)
        : _object(object), _error(error), _prefix(std::move(prefix)) {}

    void operator()(const char* name, int32_t& field) {
        const Json* value = Find(name);
        if (!value) return;
        // A number written with a fraction, even 5.0, is not an integer here and is refused.
        if (!value->is_number_integer()) return Fail(name, "an integer");
        // Unsigned values are compared as unsigned first: 18446744073709551615 read as int64_t
        // would become -1 and pass the range test.
        if (value->is_number_unsigned()
                ? value->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                : (value->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                   value->get<int64_t>() > std::numeric_limits<int32_t>::max()))
            return Fail(name, "a 32-bit integer");
        field = static_cast<int32_t>(value->get<int64_t>());
    }
    void operator()(const char* name, double& field) {
        const Json* value = Find(name);
        if (!value) return;
        // Whole numbers pass too, so 5 reads as 5.0.
        if (!value->is_number()) return Fail(name, "a number");
        field = value->get<double>();
    }
    void operator()(const char* name, bool& field) {
        const Json* value = Find(name);
        if (!value) return;
        if (!value->is_boolean()) return Fail(name, "true or false");
        field = value->get<bool>();
    }
    void operator()(const char* name, std::string& field) {
        const Json* value = Find(name);
        if (!value) return;
        if (!value->is_string()) return Fail(name, "a string");
        field = value->get<std::string>();
    }

    // Names the visitor asked for, whether or not the object has them; Unknown compares the
    // object's members with this set.
    std::set<std::string> Known;

private:
    // A missing member gives nullptr and leaves its field as it was. A member that is present but
    // null is found, and then fails the type test of its field.
    const Json* Find(const char* name) {
        Known.insert(name);
        auto it = _object.find(name);
        return it == _object.end() ? nullptr : &*it;
    }
    void Fail(const char* name, const char* kind) {
        // The walk goes on after a failure, so only the first one is kept for the message.
        if (_error.empty()) _error = _prefix + name + " must be " + kind;
    }

    const Json& _object;
    std::string& _error;
    std::string _prefix;
};

// Must run after the visitor has walked the object, since that walk fills the known names. It
// turns a misspelt setting into an error instead of silently ignoring it.
bool Unknown(const Json& object, const std::set<std::string>& known, const std::string& prefix,
             std::string& error) {
    for (const auto& item : object.items()) {
        if (!known.count(item.key())) {
            error = "unknown setting " + prefix + item.key();
            return true;
        }
    }
    return false;
}

}  // namespace

// Stops at the first rule broken and names it in the error; the error is left untouched when all
// rules hold. Limits that compare two settings need the whole set, so this runs on merged settings
// and not on single members.
bool EconomySettings::Validate(std::string& error) const {
    auto bad = [&](const std::string& text) {
        error = text;
        return false;
    };
    // The visitor cannot end the walk early, so this flag keeps the first message and skips the
    // later tests.
    bool goldOk = true;
    VisitEconomy(*this, [&](const char* name, const auto& value) {
        // Picks by type, not by name: every double in the list gets this range, whatever it
        // measures, and other types are passed over.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, double>) {
            // Gold is kept in cents; amounts stay far below what that representation holds.
            if (goldOk && (!std::isfinite(value) || value < 0 || value > 1e9)) {
                error = std::string(name) + " must lie between 0 and 1e9";
                goldOk = false;
            }
        }
    });
    if (!goldOk) return false;
    if (GoldPerTripleMin > GoldPerTripleStart)
        return bad("GoldPerTripleMin must not exceed GoldPerTripleStart");
    if (WinnerGoldMin > WinnerGoldMax) return bad("WinnerGoldMin must not exceed WinnerGoldMax");
    if (MaxTriplesPerReport < 0 || MaxTriplesPerReport > 100000)
        return bad("MaxTriplesPerReport must lie between 0 and 100000");
    if (SpecialRewardTriples > 1e6) return bad("SpecialRewardTriples must not exceed 1e6");
    if (SpecialRewardsPerDay < 0) return bad("SpecialRewardsPerDay must not be negative");
    if (SpecialRewardOfferSeconds < 1) return bad("SpecialRewardOfferSeconds must be at least 1");
    if (TripleBurst < 0 || TripleBurst > 1000000) return bad("TripleBurst must lie between 0 and 1000000");
    if (LevelBurst < 0 || LevelBurst > 1000000) return bad("LevelBurst must lie between 0 and 1000000");
    // Zero stands apart from the range because a rate of 0 means no limit in EconomyRules::Allow.
    // The smallest real rate, 0.0001 a second, refills one unit in 10000 seconds.
    for (double rate : {TriplesPerSecond, LevelsPerSecond})
        if (rate != 0 && (rate < 1e-4 || rate > 1e6))
            return bad("TriplesPerSecond and LevelsPerSecond must be 0 or lie between 0.0001 and 1e6");
    if (RememberedRequests < 1 || RememberedRequests > 256)
        return bad("RememberedRequests must lie between 1 and 256");
    // The upper bound is 366 days: 366 * 86400 = 31622400 seconds.
    if (RememberedRequestSeconds < 60 || RememberedRequestSeconds > 366 * 86400)
        return bad("RememberedRequestSeconds must lie between 60 and 31622400");
    if (RememberedSignCodes < 1 || RememberedSignCodes > 100000)
        return bad("RememberedSignCodes must lie between 1 and 100000");
    if (RankingSize < 0 || RankingSize > 100) return bad("RankingSize must lie between 0 and 100");
    if (RankingBots < 0 || RankingBots > 1000) return bad("RankingBots must lie between 0 and 1000");
    if (WinnerLinesPerAnswer < 0 || WinnerLinesPerAnswer > 60)
        return bad("WinnerLinesPerAnswer must lie between 0 and 60");
    if (WinnerRecentHours < 0 || WinnerRecentHours > 24 * 365)
        return bad("WinnerRecentHours must lie between 0 and 8760");
    return Payouts.Validate(error);
}

// What `out` holds on entry serves as the defaults: members missing from the text keep those
// values, so a text may name just a few settings. On failure `out` is unchanged and `error` says
// why.
bool EconomySettings::FromJsonText(std::string_view text, EconomySettings& out, std::string& error) {
    error.clear();
    if (text.find('\0') != std::string_view::npos) {  // the JSON reader would stop there
        error = "the settings hold a NUL byte";
        return false;
    }
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // test catches.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "the settings are not one JSON object";
        return false;
    }
    EconomySettings next = out;
    Reader top(root, error, "");
    VisitEconomy(next, top);
    // These two are objects read further down, so the walk above has not recorded them and they
    // would count as unknown.
    top.Known.insert("Config");
    top.Known.insert("Payouts");
    // A type error is tested first, so that Unknown cannot overwrite its message.
    if (!error.empty() || Unknown(root, top.Known, "", error)) return false;
    // Reads one nested object by the same steps as the top level. An absent object is fine and
    // leaves its whole group as it was.
    auto nested = [&](const char* name, auto&& visit) {
        auto it = root.find(name);
        if (it == root.end()) return true;
        std::string prefix = std::string(name) + ".";
        if (!it->is_object()) {
            error = std::string(name) + " must be an object";
            return false;
        }
        Reader reader(*it, error, prefix);
        visit(reader);
        return error.empty() && !Unknown(*it, reader.Known, prefix, error);
    };
    if (!nested("Config", [&](Reader& r) { VisitConfig(next.Config, r); }) ||
        !nested("Payouts", [&](Reader& r) { PayoutRules::Visit(next.Payouts, r); }))
        return false;
    // Checks the new values together with the kept ones: if `out` has GoldPerTripleStart 5 and the
    // text only sets GoldPerTripleMin to 6, the text is refused.
    if (!next.Validate(error)) return false;
    out = std::move(next);
    return true;
}

// The members come out in the order of the VisitConfig list, because ordered_json keeps insertion
// order.
Json EconomySettings::ConfigAnswer() const {
    Json config = Json::object();
    VisitConfig(Config, [&](const char* name, const auto& value) { config[name] = value; });
    return config;
}

// Writes every listed setting, so FromJsonText can read the text back without relying on defaults.
// A string that is not valid UTF-8 makes dump throw.
std::string EconomySettings::ToJsonText() const {
    Json root = Json::object();
    root["Config"] = ConfigAnswer();
    VisitEconomy(*this, [&](const char* name, const auto& value) { root[name] = value; });
    Json payouts = Json::object();
    PayoutRules::Visit(Payouts, [&](const char* name, const auto& value) { payouts[name] = value; });
    root["Payouts"] = std::move(payouts);
    return root.dump(2);
}

}  // namespace service
