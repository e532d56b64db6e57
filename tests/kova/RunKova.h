/*
 * Runs the kova binary at KOVA_BIN as a child process with a fixed locale and stdin on /dev/null,
 * capturing stdout, stderr and the exit status. Kova builds a shell command and waits for it
 * through std::system. RunningKova forks and execs the binary directly, so a test can signal it
 * before finish() reaps it. Both give a Result whose status is -1 when the child did not exit
 * normally, for example when a signal killed it.
 */
#pragma once
// Runs kova as a user would and collects what it printed.
#include <signal.h>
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

// Wraps the text in single quotes and turns each embedded quote into '\'', which closes the quote,
// adds an escaped quote and reopens it; for example it's becomes 'it'\''s'.
inline std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// kova picks its language from these; the tests say which, whatever the machine's locale.
inline constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// lang is LANG's value; the other locale variables are unset.
inline Result Kova(const std::vector<std::string>& args, const std::string& lang = "C")
{
    const std::string out = TempFile("kova-out"), err = TempFile("kova-err");
    // env -u removes each locale variable from the child's environment only, and LANG is then set
    // explicitly, so the machine's own locale cannot change kova's messages.
    std::string cmd = "env";
    for (const char* name : kLocaleVariables)
        cmd.append(" -u ").append(name);
    cmd += " LANG=" + Quote(lang) + " " + Quote(KOVA_BIN);
    for (const auto& a : args)
        cmd.append(" ").append(Quote(a));
    cmd += " </dev/null >" + Quote(out) + " 2>" + Quote(err);
    Result r;
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code, so WEXITSTATUS is read only when
    // WIFEXITED says the child exited on its own.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadBytes(out);
    r.err = ReadBytes(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

// kova running in the background, for a test that signals it meanwhile.
class RunningKova {
public:
    explicit RunningKova(const std::vector<std::string>& args)
        : out_(TempFile("kova-out")), err_(TempFile("kova-err"))
    {
        // In the child, stdio is redirected and the locale reset as Kova does, but with unsetenv
        // and setenv because no shell is involved.
        pid_ = ::fork();
        if (pid_ == 0) {
            std::freopen("/dev/null", "r", stdin);
            std::freopen(out_.c_str(), "w", stdout);
            std::freopen(err_.c_str(), "w", stderr);
            for (const char* name : kLocaleVariables)
                ::unsetenv(name);
            ::setenv("LANG", "C", 1);
            std::vector<char*> argv{const_cast<char*>(KOVA_BIN)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            // execv needs a null-terminated argv whose first entry is the program itself. The
            // strings still belong to args, which stays alive until the exec.
            argv.push_back(nullptr);
            ::execv(KOVA_BIN, argv.data());
            ::_exit(127);
        }
    }
    // Sends the signal to the child's pid while it is still running.
    void signal(int sig) { ::kill(pid_, sig); }
    Result finish()
    {
        // Blocks until the child has exited, then reads whatever it wrote into the two files.
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadBytes(out_);
        r.err = ReadBytes(err_);
        return r;
    }

private:
    std::string out_, err_;
    pid_t pid_ = -1;
};

} // namespace kova::test
