#pragma once
// Runs kova as a user would and collects what it printed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace kova::test {

struct Result {
    int status = -1;
    std::string out, err;
};

inline std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline Result Kova(const std::vector<std::string>& args)
{
    const std::string out = TempFile("kova-out"), err = TempFile("kova-err");
    std::string cmd = Quote(KOVA_BIN);
    for (const auto& a : args)
        cmd.append(" ").append(Quote(a));
    cmd += " </dev/null >" + Quote(out) + " 2>" + Quote(err);
    Result r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadBytes(out);
    r.err = ReadBytes(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

} // namespace kova::test
