// UserManager: the account flow of a start. A first start registers, clears what the service
// held for the device (or keeps an account the service already knows) and fetches the
// configuration; a later start only fetches the configuration. Each step is kept beside the
// record as it is reached, so a start after a kill resumes there; a failed step offers a retry.
#include "game/player/UserManager.h"

#include "engine/log/Log.h"
#include "game/core/DebugUtil.h"

#include <string>
#include <utility>

void UserManager::StartAccountFlow() {
    // A first start that was stopped after its registration had answered goes on with the step
    // it had reached, under the identity it was given.
    const std::string step = _store.GetString(AccountStepKey);
    if ((step == "Clear" || step == "Keep" || step == "Config") && UserData->UUId &&
        !IdentityProblem(*UserData->UUId)) {
        IsFirstGame = true;
        DebugUtil::Log("UserManager: the first start stopped before its account flow finished; resuming at " +
                       step);
        if (step == "Clear" || step == "Keep")
            Clear();
        else
            Config([](bool result) { Instance().FinishFirstRun(result); }, true);
        return;
    }
    if (!step.empty())
        SetAccountStep(nullptr);  // a step that cannot be resumed: start from what the record says
    if (UserData->ConfigS2CData) {
        Config([](bool) { Instance().FinishLaterRun(); }, false);
        return;
    }
    if (!IsFirstGame) {
        // A stored record that never got its configuration: a first start stopped before its
        // registration was answered, or one that an older build left after registration without
        // the step key. Registration is asked again with the device's own code; the service gives
        // the same device and install the same account, and the starting coins are still due.
        IsFirstGame = true;
        if (IdCodeProvider) UserData->UUId = IdCodeProvider();
        DebugUtil::Log("UserManager: the stored record was never configured; registering again");
    }
    Register();
}

void UserManager::SetAccountStep(const char* step) {
    if (step)
        _store.Set(AccountStepKey, step);
    else
        _store.Delete(AccountStepKey);
}

void UserManager::ShowRetry(const char* tag, std::function<void()> retry) {
    if (!_messageBox) {
        engine::Log::Error(std::string("UserManager: account step ") + tag +
                           " failed and no message box is set to offer a retry");
        return;
    }
    _messageBox->Show(RetryTextId, std::move(retry), tag);
}

void UserManager::Register() {
    auto done = [](bool ok) {
        if (ok) {
            // The identity and the next step are committed together, so a kill from here on
            // never registers this install again. A record started over because the stored one
            // was lost registered to the account it had: that one is kept, never cleared.
            Instance().SetAccountStep(Instance()._recordLost ? "Keep" : "Clear");
            Instance().SaveData();
            Instance().Clear();
        } else
            Instance().ShowRetry("#1", [] { Instance().Register(); });
    };
    if (!_accountService) {
        engine::Log::Error("UserManager: no account service is set; registration cannot run");
        done(false);
        return;
    }
    _accountService->Register(done);
}

void UserManager::Clear() {
    auto done = [](bool ok) {
        if (ok) {
            Instance().ServiceGold = 0.0f;  // a new account holds nothing
            Instance().SetAccountStep("Config");
            Instance().SaveData();
            Instance().Config([](bool result) { Instance().FinishFirstRun(result); }, true);
        } else
            Instance().ShowRetry("#2", [] { Instance().Clear(); });
    };
    if (!_accountService) {
        engine::Log::Error("UserManager: no account service is set; the clear step cannot run");
        done(false);
        return;
    }
    if (_store.GetString(AccountStepKey) == "Keep") {
        KeepAccount();
        return;
    }
    // The clear is for a new install only: the same device and install coming back (its record
    // lost without a trace) registered to an account that holds its levels and gold.
    _accountService->ReportedLevels([done](std::optional<int> levels) {
        UserManager& users = Instance();
        if (!levels) {
            users.ShowRetry("#2", [] { Instance().Clear(); });
        } else if (*levels > 0) {
            DebugUtil::Log("UserManager: the service knows this device and install (" +
                           std::to_string(*levels) + " levels); its account is kept, not cleared");
            users.SetAccountStep("Keep");
            users.SaveData();
            users.KeepAccount();
        } else {
            users._accountService->Clear(done);
        }
    });
}

void UserManager::KeepAccount() {
    // The gold shown is the service's balance from the start, not from the next level report.
    _accountService->Balance([](std::optional<std::string> balance) {
        UserManager& users = Instance();
        if (balance)
            users.SetGold(*balance);
        else
            engine::Log::Error("UserManager: the kept account's balance did not come; the gold shows it from "
                               "the next level report");
        users.SetAccountStep("Config");
        users.SaveData();
        users.Config([](bool result) { Instance().FinishFirstRun(result); }, true);
    });
}

void UserManager::Config(std::function<void(bool)> callback, bool isPopMessageBox) {
    auto done = [callback, isPopMessageBox](bool ok) {
        if (!ok && isPopMessageBox)
            Instance().ShowRetry("#3", [callback] { Instance().Config(callback, true); });
        else if (callback)
            callback(ok);
    };
    if (!_accountService) {
        engine::Log::Error("UserManager: no account service is set; the configuration step cannot run");
        done(false);
        return;
    }
    _accountService->Config(done);
}

void UserManager::FinishFirstRun(bool result) {
    if (!result) return;  // cannot happen: that configuration step retries behind the message box
    IsInitDone = true;
    SetAccountStep(nullptr);  // gone in the same commit that stores the configuration and the coins
    SaveData();
}

void UserManager::FinishLaterRun() {
    // Whatever the service said: the record holds a configuration (the stored one if the
    // service was unreachable), and its daily rules apply to this run.
    if (UserData && UserData->ConfigS2CData) UserData->ConfigS2CData->Init();
    IsInitDone = true;
    SaveData();
}
