#pragma once
// Another process of the running test program, running only the tests of a filter,
// for tests of several programs at one file: the helper test does its job when the
// environment variable is set and skips itself otherwise.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_support {

// Starts the program again with --gtest_filter=filter and variable=value added to
// the environment; its own test report goes to /dev/null. With a runner (a program
// and its options, "setpriv --reuid=65534 ..."), the runner starts it. The process id,
// or -1.
inline pid_t StartThisProgram(const std::string& filter, const std::string& variable, const std::string& value,
                              std::vector<std::string> runner = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back(variable + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filterArgument = "--gtest_filter=" + filter;
    runner.push_back(self);
    runner.push_back(filterArgument);
    std::vector<char*> argv;
    for (std::string& argument : runner) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    return error == 0 ? pid : -1;
}

// Reaps those of the processes that have ended, each of which must have passed (its
// id becomes 0, as does one that never started); how many still run.
inline int StillRunning(std::vector<pid_t>& processes) {
    int running = 0;
    for (pid_t& pid : processes) {
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a helper process failed: " << status;
            pid = 0;
        }
        if (pid < 0) ADD_FAILURE() << "a helper process did not start";
        pid = pid > 0 ? pid : 0;
        running += pid > 0 ? 1 : 0;
    }
    return running;
}

}  // namespace test_support
