#include "service/src/ServiceHandler.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>

namespace service {
namespace {

using Json = nlohmann::ordered_json;

constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t SecondsPerDay = 86400;

// A request member that is missing or of the wrong kind; answered with the parameter refusal.
struct BadRequest {
    std::string Message;
};

// Identities and sign headers: printable ASCII without spaces, of a sane length.
bool IsToken(std::string_view text, size_t maxChars) {
    if (text.empty() || text.size() > maxChars) return false;
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch > 0x20 && ch < 0x7f; });
}

int64_t IntMember(const Json& body, const char* key, int64_t low, int64_t high) {
    auto it = body.find(key);
    if (it == body.end()) throw BadRequest{std::string("\"") + key + "\" is missing"};
    bool inRange = false;
    int64_t value = 0;
    if (it->is_number_unsigned()) {
        uint64_t raw = it->get<uint64_t>();
        inRange = raw <= uint64_t(high) && int64_t(raw) >= low;
        value = inRange ? int64_t(raw) : 0;
    } else if (it->is_number_integer()) {
        value = it->get<int64_t>();
        inRange = value >= low && value <= high;
    } else {
        throw BadRequest{std::string("\"") + key + "\" must be an integer"};
    }
    if (!inRange)
        throw BadRequest{std::string("\"") + key + "\" must lie between " + std::to_string(low) + " and " +
                         std::to_string(high)};
    return value;
}

// A string member that the game may send as null (an absent text); missing counts as null too.
std::optional<std::string> TextMember(const Json& body, const char* key, size_t maxBytes) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw BadRequest{std::string("\"") + key + "\" must be a string or null"};
    const auto& text = it->get_ref<const std::string&>();
    if (text.size() > maxBytes)
        throw BadRequest{std::string("\"") + key + "\" is longer than " + std::to_string(maxBytes) +
                         " bytes"};
    return text;
}

std::string Dump(const Json& answer) {
    // Texts in answers come from this service or from valid JSON input; replace keeps even a
    // stray byte from turning into an exception.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

int32_t ToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, Int32Max));
}

}  // namespace

struct ServiceHandler::Context {
    const Json& Body;
    std::string_view SignCode;
    std::string_view SignCount;
    int64_t Now = 0;
    int64_t Day = 0;
    std::string Uuid;
    std::string_view RequestId;  // empty: the request names itself no way; nothing is remembered
    std::string_view Endpoint;
    std::string_view RawBody;             // as it came: a repeat must carry the very same
    bool Remembered = false;              // the endpoint's answers are kept (Route::Remembered)
    std::optional<RequestMemory> Memory;  // set once a new request may go on: its answer is kept
    std::string_view Address;
};

// Every endpoint that changes money or counts keeps its answers for a repeat; the rest only read
// (the configuration's region is kept, but answering it twice changes nothing).
const ServiceHandler::Route ServiceHandler::Routes[] = {
    {"/inter/app/reg/data", &ServiceHandler::Register, true},
    {"/inter/app/data/clear", &ServiceHandler::Clear, true},
    {"/inter/app/self/data", &ServiceHandler::Config, false},
    {"/inter/shelves/encourage/listing", &ServiceHandler::GoldRewardInfo, false},
    {"/inter/shelves/level/report", &ServiceHandler::PassLevel, true},
    {"/inter/shelves/hc/claim", &ServiceHandler::Remove, true},
    {"/inter/shelves/encourage/sshow", &ServiceHandler::SpecialReward, true},
    {"/inter/shelves/encourage/sdraw", &ServiceHandler::SpecialRewardGet, true},
    {"/inter/shelves/pop/list", &ServiceHandler::WinnerLines, false},
    {"/inter/shelves/rod/topn", &ServiceHandler::Ranking, false},
    {"/inter/shelves/encourage/mkaction", &ServiceHandler::GoldGet, true},
};

ServiceHandler::ServiceHandler(PlayerStore& store, const EconomySettings& settings, size_t maxBodyBytes,
                               std::function<int64_t()> clock, Oversight* oversight, int64_t economyVersion)
    : _store(store), _settings(settings), _rules(settings), _maxBodyBytes(maxBodyBytes),
      _clock(std::move(clock)), _economyVersion(economyVersion),
      _ownOversight(oversight ? nullptr : std::make_unique<Oversight>(store, nullptr)),
      _oversight(oversight ? oversight : _ownOversight.get()) {}

std::string_view ServiceHandler::EndpointOf(std::string_view path) {
    for (std::string_view prefix : Prefixes) {
        if (path.size() > prefix.size() && path.substr(0, prefix.size()) == prefix &&
            path[prefix.size()] == '/')
            return path.substr(prefix.size());
    }
    return {};
}

const ServiceHandler::Route* ServiceHandler::FindRoute(std::string_view endpoint) {
    for (const Route& route : Routes)
        if (endpoint == route.Path) return &route;
    return nullptr;
}

bool ServiceHandler::IsEndpoint(std::string_view path) {
    return FindRoute(EndpointOf(path)) != nullptr;
}

ServiceHandler::Json ServiceHandler::Refuse(int64_t now, const char* code, std::string_view message) {
    Json answer = Json::object();
    answer["bizMsg"] = std::string(message);
    answer["bizCode"] = code;
    answer["Time"] = now;
    return answer;
}

ServiceHandler::Json ServiceHandler::Refuse(const Context& c, const char* code,
                                            std::string_view message) const {
    return Refuse(c.Now, code, message);
}

std::string ServiceHandler::RefusalBody(const char* code, std::string_view message, int64_t now) {
    return Dump(Refuse(now, code, message));
}

ServiceHandler::Json ServiceHandler::Succeed(const Context& c, Json payload) const {
    Json answer = Json::object();
    answer["bizMsg"] = "";
    answer["bizCode"] = Success;
    answer["Time"] = c.Now;
    answer["bizResp"] = std::move(payload);
    return answer;
}

ServiceAnswer ServiceHandler::Handle(const ServiceRequest& request) {
    int64_t now = _clock();
    auto refuse = [&](int status, const char* code, std::string_view message) {
        return ServiceAnswer{status, RefusalBody(code, message, now), code};
    };
    const Route* route = FindRoute(EndpointOf(request.Path));
    if (!route) return refuse(404, NoSuchPath, "no endpoint at this path");
    if (request.Body.size() > _maxBodyBytes) return refuse(413, TooLarge, "the request body is too large");

    if (request.SignCode.size() != 1 || !IsToken(request.SignCode.front(), MaxHeaderChars))
        return refuse(200, BadSign, "the sign-code header is missing or malformed");
    if (request.SignCount.size() != 1 || !IsToken(request.SignCount.front(), MaxHeaderChars))
        return refuse(200, BadSign, "the sign-count header is missing or malformed");
    if (request.RequestId.size() > 1 ||
        (request.RequestId.size() == 1 && !IsToken(request.RequestId.front(), MaxRequestIdChars)))
        return refuse(200, BadParam, "the request-id header is repeated or malformed");

    if (request.Body.empty()) return refuse(200, BadParam, "the request body is empty");
    // The JSON reader stops at a NUL byte; whatever follows one must not pass unread.
    if (request.Body.find('\0') != std::string_view::npos)
        return refuse(200, BadParam, "the request body holds a NUL byte");
    Json body = Json::parse(request.Body.begin(), request.Body.end(), nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return refuse(200, BadParam, "the request body is not a JSON object");

    try {
        Context context{body, request.SignCode.front(),           request.SignCount.front(),
                        now,  now >= 0 ? now / SecondsPerDay : 0, {}};
        if (!request.RequestId.empty()) context.RequestId = request.RequestId.front();
        context.Endpoint = route->Path;
        context.RawBody = request.Body;
        context.Remembered = route->Remembered;
        context.Address = request.PeerAddress;
        auto version = TextMember(body, "ver-code", MaxHeaderChars);
        if (!version || version->empty()) throw BadRequest{"\"ver-code\" is missing"};
        auto uuid = TextMember(body, "squ-uuid", MaxHeaderChars);
        if (!uuid || !IsToken(*uuid, MaxHeaderChars))
            throw BadRequest{"\"squ-uuid\" is missing or malformed"};
        context.Uuid = std::move(*uuid);
        Json answer = (this->*(route->Run))(context);
        std::string code = answer.contains("bizCode") ? answer["bizCode"].get<std::string>() : Success;
        return ServiceAnswer{200, Dump(answer), std::move(code)};
    } catch (const BadRequest& bad) {
        return refuse(200, BadParam, bad.Message);
    } catch (const EconomyMoved&) {
        // Nothing was done (the transaction rolled back): the caller answers it again with the
        // economy now saved.
        ServiceAnswer moved =
            refuse(500, StorageFailed, "the service could not store the request; try again");
        moved.EconomyMoved = true;
        return moved;
    } catch (const std::exception& e) {
        // Storage trouble (disk full, a locked file, a lost database server) is the service's
        // fault: a 5xx lets the game retry. What failed is not the player's business, so the
        // answer stays general; the operator's log gets the reason (statements, never values).
        std::fprintf(stderr, "shelfmatch-service: %.*s failed: %s\n", static_cast<int>(request.Path.size()),
                     request.Path.data(), e.what());
        return refuse(500, StorageFailed, "the service could not store the request; try again");
    }
}

void ServiceHandler::CheckEconomy(StoreSession& s) const {
    if (_economyVersion >= 0 && s.EconomyVersion() != _economyVersion) throw EconomyMoved{};
}

std::optional<PlayerStore::Player> ServiceHandler::Identify(Context& c, StoreSession& s, Json& answer) {
    auto player = s.FindPlayer(c.Uuid, c.Remembered && !c.RequestId.empty());
    if (!player) {
        answer = Refuse(c, UnknownPlayer, "unknown player; register first");
        return std::nullopt;
    }
    CheckEconomy(s);
    // The sign-count is fixed when the record is made, so it must stay the one registered.
    if (player->SignCount != c.SignCount) {
        answer = Refuse(c, BadSign, "the sign-count header does not belong to this player");
        return std::nullopt;
    }
    // A request answered before gets that answer again, whatever sign-code this attempt carries.
    if (Recall(c, s, player->Id, answer)) return std::nullopt;
    if (_settings.RefuseReusedSignCode &&
        !RequestMemory::RememberSignCode(s.Connection(), player->Id, c.SignCode,
                                         _settings.RememberedSignCodes)) {
        c.Memory.reset();  // a refusal of the headers is no answer to keep
        answer = Refuse(c, BadSign, "the sign-code header was already used by this player");
        return std::nullopt;
    }
    return player;
}

bool ServiceHandler::Recall(Context& c, StoreSession& s, int64_t playerId, Json& answer) {
    if (!c.Remembered || c.RequestId.empty()) return false;
    auto text = s.RememberedAnswers(playerId);
    RequestMemory memory = text ? RequestMemory::Read(*text, playerId, _settings.RememberedRequests,
                                                      _settings.RememberedRequestSeconds, c.Now)
                                : RequestMemory::Load(s.Connection(), playerId, _settings.RememberedRequests,
                                                      _settings.RememberedRequestSeconds, c.Now);
    if (auto recalled = memory.Recall(c.RequestId, c.Endpoint, c.RawBody)) {
        answer = recalled->SameBody
                     ? std::move(recalled->Answer)
                     : Refuse(c, BadParam, "the request-id was sent before with another request");
        return true;
    }
    c.Memory = std::move(memory);
    return false;
}

template <class F> ServiceHandler::Json ServiceHandler::Transaction(Context& c, F&& work) {
    return _store.Transaction([&](StoreSession& s) {
        c.Memory.reset();  // (a transaction run again after a conflict starts over)
        Json answer = work(s);
        if (c.Memory) c.Memory->Keep(s, c.RequestId, c.Endpoint, c.RawBody, answer);
        return answer;
    });
}

template <class F> ServiceHandler::Json ServiceHandler::WithPlayer(Context& c, F&& work) {
    // An endpoint that only reads keeps nothing: Recall remembers no request of its route.
    return Transaction(c, [&](StoreSession& s) -> Json {
        Json refusal;
        auto player = Identify(c, s, refusal);
        if (!player) return refusal;
        return work(s, *player);
    });
}

ServiceHandler::Credited ServiceHandler::CreditReport(Context& c, StoreSession& s,
                                                      PlayerStore::Player& player, int64_t reported,
                                                      int64_t levels) {
    int64_t nowMs = c.Now * 1000;
    auto triples = EconomyRules::Allow(player.TriplesDue, nowMs, _settings.TriplesPerSecond,
                                       _settings.TripleBurst, _rules.CreditedTriples(reported));
    auto bonuses =
        EconomyRules::Allow(player.LevelsDue, nowMs, _settings.LevelsPerSecond, _settings.LevelBurst, levels);
    Credited credited{triples.Granted, _rules.TriplesGold(triples.Granted, player.Balance)};
    if (bonuses.Granted > 0) credited.Gold += _rules.LevelBonus(player.Balance + credited.Gold);
    // A level counts (for the ranking and the day's figures) whether or not its bonus fitted.
    StoreSession::Report report;
    report.Cents = credited.Gold;
    report.Triples = credited.Triples;
    report.Levels = levels;
    report.TriplesDue = triples.DueMs;
    report.LevelsDue = bonuses.DueMs;
    report.Now = c.Now;
    report.PlayGapSeconds = _settings.Payouts.PlayGapSeconds;
    s.CreditReport(player.Id, c.Day, report);
    _oversight->Reported(s, c.Now, credited.Triples, levels, credited.Gold);
    player.Balance += credited.Gold;
    player.Levels += levels;
    player.TriplesDue = triples.DueMs;
    player.LevelsDue = bonuses.DueMs;
    return credited;
}

std::string ServiceHandler::NewIdentity() {
    // Hex only: the game turns every "_" of a request into "-", so an identity must not hold one.
    static constexpr char Digits[] = "0123456789abcdef";
    std::random_device device;
    std::string id;
    for (int i = 0; i < 8; ++i) {
        uint32_t bits = device();
        for (int j = 0; j < 4; ++j, bits >>= 4)
            id.push_back(Digits[bits & 15]);
    }
    return id;
}

ServiceHandler::Json ServiceHandler::Register(Context& c) {
    // Before registration the body carries the device's own code as its identity.
    return Transaction(c, [&](StoreSession& s) {
        // The same device and install asking again (a retried or repeated registration) keeps
        // its account, so a lost answer never splits a player in two.
        std::optional<PlayerStore::Player> player;
        auto known = s.FindDevice(c.Uuid, c.SignCount);
        CheckEconomy(s);
        if (known) player = s.FindPlayer(known->Uuid, !c.RequestId.empty());  // locked
        Json answer;
        if (player && Recall(c, s, player->Id, answer)) return answer;
        if (!player) {
            if (!_oversight->MayRegister(s, _settings.Payouts, c.Address, c.Now))
                return Refuse(c, Limited, "too many registrations from this network address today");
            std::string fresh = NewIdentity();
            while (s.FindPlayer(fresh))
                fresh = NewIdentity();
            player = s.AddPlayer(fresh, c.Uuid, c.SignCount, c.Now);
            _oversight->Registered(s, player->Id, c.Uuid, c.SignCount, c.Address, c.Now);
            Recall(c, s, player->Id, answer);  // nothing to recall yet: its answer is kept
        }
        Json payload = Json::object();
        payload["squUuid"] = player->Uuid;
        return Succeed(c, std::move(payload));
    });
}

ServiceHandler::Json ServiceHandler::Clear(Context& c) {
    auto ara = TextMember(c.Body, "req-ara", 256);
    return WithPlayer(c, [&](StoreSession& s, PlayerStore::Player& player) {
        s.ResetProgress(player.Id);
        s.SetAra(player.Id, ara);
        return Succeed(c, "0");
    });
}

ServiceHandler::Json ServiceHandler::Config(Context& c) {
    auto ara = TextMember(c.Body, "req-ara", 256);
    return WithPlayer(c, [&](StoreSession& s, PlayerStore::Player& player) {
        s.SetAra(player.Id, ara);
        // The configuration is the whole answer, not wrapped in an envelope.
        return _settings.ConfigAnswer();
    });
}

ServiceHandler::Json ServiceHandler::GoldRewardInfo(Context& c) {
    return WithPlayer(c, [&](StoreSession& s, PlayerStore::Player& player) {
        PlayerStore::Daily today = s.GetDaily(player.Id, c.Day);
        Json payload = Json::object();
        payload["drawNums"] = ToInt32(today.Levels);
        payload["mkCount"] = std::to_string(today.Triples);
        payload["mkShow"] = EconomyRules::FormatGold(today.Gold);
        payload["otherInfo"] = EconomyRules::FormatGold(_rules.GoldPerTriple(player.Balance));
        payload["compGate"] = ToInt32(player.Levels);
        return Succeed(c, std::move(payload));
    });
}

ServiceHandler::Json ServiceHandler::PassLevel(Context& c) {
    int64_t reported = IntMember(c.Body, "req-val", 0, Int32Max);
    return WithPlayer(c, [&](StoreSession& s, PlayerStore::Player& player) {
        CreditReport(c, s, player, reported, 1);
        Json payload = Json::object();
        payload["bal"] = EconomyRules::FormatGold(player.Balance);
        payload["otherInfo"] = EconomyRules::FormatGold(_rules.GoldPerTriple(player.Balance));
        payload["allGates"] = std::to_string(player.Levels);
        return Succeed(c, std::move(payload));
    });
}

ServiceHandler::Json ServiceHandler::Remove(Context& c) {
    int64_t reported = IntMember(c.Body, "req-val", 0, Int32Max);
    return WithPlayer(c, [&](StoreSession& s, PlayerStore::Player& player) {
        Credited credited = CreditReport(c, s, player, reported, 0);
        Json payload = Json::object();
        payload["amt"] = EconomyRules::FormatGold(credited.Gold);
        payload["bal"] = EconomyRules::FormatGold(player.Balance);
        return Succeed(c, std::move(payload));
    });
}

ServiceHandler::Json ServiceHandler::SpecialReward(Context& c) {
    return WithPlayer(c, [&](StoreSession& s, PlayerStore::Player& player) {
        int64_t amount = 0;
        if (s.GetDaily(player.Id, c.Day).Offers < _settings.SpecialRewardsPerDay) {
            // A new ask replaces an offer left open: only the latest one can be claimed.
            amount = _rules.SpecialOffer(player.Balance);
            s.SetOffer(player.Id, amount, c.Now);
            s.CountOffer(player.Id, c.Day);
        }
        Json payload = Json::object();
        payload["amt"] = EconomyRules::FormatGold(amount);
        return Succeed(c, std::move(payload));
    });
}

ServiceHandler::Json ServiceHandler::SpecialRewardGet(Context& c) {
    int64_t reported = IntMember(c.Body, "req-val", 0, Int32Max);
    IntMember(c.Body, "der-type", 0, 1);  // 0 after the video, 1 a plain claim; both claim the offer
    return WithPlayer(c, [&](StoreSession& s, PlayerStore::Player& player) {
        // The triples reported here are reported nowhere else (the game moves its report mark
        // when it sends), so they are credited even when the claim itself is refused.
        CreditReport(c, s, player, reported, 0);
        auto offer = s.TakeOffer(player.Id);
        if (!offer || c.Now - offer->Made > _settings.SpecialRewardOfferSeconds || offer->Amount <= 0)
            return Refuse(c, NoOffer, "no special reward is on offer (already claimed or lapsed)");
        s.Credit(player.Id, c.Day, offer->Amount, 0, 0);
        Json payload = Json::object();
        payload["amt"] = EconomyRules::FormatGold(offer->Amount);
        payload["bal"] = EconomyRules::FormatGold(player.Balance + offer->Amount);
        return Succeed(c, std::move(payload));
    });
}

ServiceHandler::Json ServiceHandler::WinnerLines(Context& c) {
    return WithPlayer(c, [&](StoreSession& s, const PlayerStore::Player&) {
        int64_t count = _settings.WinnerLinesPerAnswer;
        std::vector<std::string> lines;
        int64_t since = c.Now - int64_t(_settings.WinnerRecentHours) * 3600;
        for (const auto& paid : s.WithdrawalsSince(since, count / 2))
            lines.push_back(std::to_string(std::max<int64_t>(1, paid.Levels)) + "_" +
                            EconomyRules::FormatGold(paid.Amount));
        // Every answer draws afresh, so the winners ticker keeps moving.
        uint64_t rng = _store.Seed() ^ (uint64_t(c.Now) * 0x9e3779b97f4a7c15ULL) ^
                       (++_lineDraws * 0xd1b54a32d192ed03ULL);
        while (int64_t(lines.size()) < count)
            lines.push_back(_rules.MadeUpWinnerLine(rng));
        for (size_t i = lines.size(); i > 1; --i)
            std::swap(lines[i - 1], lines[EconomyRules::NextRandom(rng) % i]);
        return Succeed(c, Json(lines));
    });
}

ServiceHandler::Json ServiceHandler::Ranking(Context& c) {
    return WithPlayer(c, [&](StoreSession& s, const PlayerStore::Player&) {
        std::vector<std::pair<int64_t, int64_t>> rows;  // earned cents, level
        for (const auto& real : s.TopEarners(_settings.RankingSize))
            rows.emplace_back(real.Earned, std::max<int64_t>(1, real.Levels));
        double hours = static_cast<double>(c.Now - _store.OpenedAt()) / 3600.0;
        for (const auto& rival : _rules.Rivals(_store.Seed(), hours))
            rows.emplace_back(rival.EarnedCents, rival.Level);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        if (rows.size() > size_t(_settings.RankingSize)) rows.resize(size_t(_settings.RankingSize));
        Json list = Json::array();
        for (const auto& [earned, level] : rows)
            list.push_back(std::to_string(level) + "_" + EconomyRules::FormatGold(earned));
        return Succeed(c, std::move(list));
    });
}

ServiceHandler::Json ServiceHandler::GoldGet(Context& c) {
    int64_t level = IntMember(c.Body, "req-val", 1, Int32Max);
    PlayerStore::Payee payee;
    payee.Channel = IntMember(c.Body, "channel", 0, 2);
    payee.Name = TextMember(c.Body, "name", 256);
    payee.Email = TextMember(c.Body, "email", 256);
    payee.Phone = TextMember(c.Body, "phoneNumber", 64);
    payee.Other = TextMember(c.Body, "otherInfo", 1024);
    auto filled = [](const std::optional<std::string>& text) { return text && !text->empty(); };
    return WithPlayer(c, [&](StoreSession& s, PlayerStore::Player& player) {
        if (!filled(payee.Email) && !filled(payee.Phone) && !filled(payee.Other))
            return Refuse(c, BadPayee, "the payee has no e-mail, phone number or channel details");
        if (!_rules.CanWithdraw(player.Balance))
            return Refuse(c, BelowThreshold,
                          "the balance " + EconomyRules::FormatGold(player.Balance) +
                              " is below the withdrawal threshold " +
                              EconomyRules::FormatGold(EconomyRules::ToCents(_settings.WithdrawThreshold)));
        // Taken as a payout request: paid at once, or held for a person (the game hears the same).
        _oversight->Withdraw(s, _settings.Payouts, player, level, payee, c.Address, c.Now);
        return Succeed(c, "0");
    });
}

}  // namespace service
