// A child process for tests: started with a chosen environment and its
// standard error in a file, waited for with a limit, ended with the test.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testprocess {

// A child process, ended (SIGTERM, then SIGKILL) when the handle goes.
class Process {
public:
    // Starts `argv` with DISPLAY set to `display` (unset when empty), its
    // standard output and error written to the files named (discarded when
    // empty), and no standard input.
    Process(const std::vector<std::string>& argv, const std::string& display, const std::string& stderrPath = {},
            const std::string& stdoutPath = {},
            const std::vector<std::pair<std::string, std::string>>& environment = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit status, once the process has ended within `timeout`; a
    // signal that ended it counts as 128 + its number.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    void Signal(int signal) const;
    int Pid() const { return pid_; }
    // Whether the program holds SIGTERM back, as a program of this project
    // does from main()'s first line on, by `timeout`: a signal from then on
    // comes while the program runs, not while it is being loaded. (The
    // child starts with SIGTERM let through.)
    bool HoldsSigterm(std::chrono::milliseconds timeout) const;

private:
    int pid_ = -1;
    std::optional<int> status_;
};

// `word` as one word of a shell's command line, whatever it holds: in
// single quotes, each of its own as '\''.
inline std::string ShellWord(std::string_view word)
{
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace testprocess
