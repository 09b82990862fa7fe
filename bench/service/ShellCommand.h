// What a service benchmark asks of the shell (the throwaway PostgreSQL server's script, psql):
// the command's standard output, without its trailing line break.
#pragma once

#include <cstdio>
#include <string>

namespace benchsupport {

inline std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

}  // namespace benchsupport
