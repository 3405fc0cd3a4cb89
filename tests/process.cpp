// The child process of the tests (process.h).
#include "process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testprocess {

using Clock = std::chrono::steady_clock;

// The parent keeps only the pid; status_ stays empty until Wait reaps the child, and Signal and
// the destructor go by it. Only a failed fork throws: a program that cannot be started shows up
// later, as exit status 127 from Wait.
Process::Process(const std::vector<std::string>& argv, const std::string& display, const std::string& stderrPath,
                 const std::string& stdoutPath, const std::vector<std::pair<std::string, std::string>>& environment)
{
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        // The pointers borrow argv's strings, so nothing is copied; execvp wants a null pointer
        // after the last one.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        if (display.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", display.c_str(), 1);
        }
        unsetenv("WAYLAND_DISPLAY");
        // As a terminal starts a program, whatever the test was started with.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        sigset_t quitting;
        sigemptyset(&quitting);
        sigaddset(&quitting, SIGINT);
        sigaddset(&quitting, SIGTERM);
        // An ignored signal and a blocked one both outlast exec, so each has to be undone here,
        // before the program starts.
        sigprocmask(SIG_UNBLOCK, &quitting, nullptr);
        // Applied last, so an entry here can override the display settings above.
        for (const auto& [name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        const auto redirect = [devnull](const std::string& path, int fd) {
            const int file = path.empty() ? devnull : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(file, fd);
        };
        redirect(stdoutPath, STDOUT_FILENO);
        redirect(stderrPath, STDERR_FILENO);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and unflushed stream buffers that fork copied from the
        // test.
        _exit(127);
    }
}

Process::~Process()
{
    if (!status_) {
        Signal(SIGTERM);
        // A child that ignores SIGTERM costs up to three seconds before SIGKILL.
        if (!Wait(std::chrono::milliseconds(3000))) {
            Signal(SIGKILL);
            Wait(std::chrono::milliseconds(3000));
        }
    }
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // SIGTERM is 15, so a child it ended gives 143.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Checked after waitpid, so even a zero timeout polls once.
        if (Clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

bool Process::HoldsSigterm(std::chrono::milliseconds timeout) const
{
    const auto deadline = Clock::now() + timeout;
    do {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("SigBlk:", 0) == 0) {
                const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
                // The mask is hexadecimal, with signal n at bit n - 1: SIGTERM is bit 14, 0x4000.
                if ((blocked & (1ULL << (SIGTERM - 1))) != 0) {
                    return true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (Clock::now() < deadline);
    return false;
}

void Process::Signal(int signal) const
{
    // Once reaped, the pid may belong to another process; kill with 0 or -1 would reach many.
    if (!status_ && pid_ > 0) {
        kill(pid_, signal);
    }
}

}  // namespace testprocess
