/*
 * Runs a child program with an edited copy of this process's environment and blocks until it ends;
 * a separate lookup walks the PATH entries without starting anything.
 */
#include "tests/support/Processes.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace testing_support {

int Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    bool asanSet = false;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
        if (env.back().rfind("ASAN_OPTIONS=", 0) == 0) {
            // AddressSanitizer takes colon-separated options and lets the later one win, so this
            // overrides an inherited detect_leaks=1 and keeps the other options.
            env.back() += ":detect_leaks=0";
            asanSet = true;
        }
    }
    if (!asanSet) env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    // Pointers are taken only once env is complete: growing it could move the strings and leave
    // them dangling.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A child killed by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (std::filesystem::exists(dirs.substr(start, end - start) + "/" + program)) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace testing_support
