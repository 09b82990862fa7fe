// A host peer for the bridge tests: answers each method with a set text and records every
// call, so a test sees exactly what crossed the border.
#pragma once

#include "game/host/IHost.h"

#include <map>
#include <string>
#include <vector>

struct RecordingHost : IHost {
    struct CallRecord {
        std::string Class;
        std::string Method;
        std::vector<std::string> Args;
    };
    std::vector<CallRecord> Calls;
    std::map<std::string, std::string, std::less<>> Answers;  // method -> result text
    std::string FailingMethod;                                // this one throws
    bool FailsWithForeignError = false;                       // ... something not a std::exception

    std::string CallStatic(std::string_view hostClass, std::string_view method,
                           const std::vector<std::string>& args) override {
        Calls.push_back({std::string(hostClass), std::string(method), args});
        if (method == FailingMethod) {
            if (FailsWithForeignError) throw 42;
            throw HostCallError("no such method: " + std::string(method));
        }
        auto it = Answers.find(method);
        return it == Answers.end() ? std::string() : it->second;
    }
    int CountOf(std::string_view method) const {
        int n = 0;
        for (const auto& c : Calls)
            n += c.Method == method;
        return n;
    }
};
