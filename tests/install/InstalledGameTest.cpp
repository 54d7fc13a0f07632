// The Debian package: unpacked into a scratch root (dpkg -x, no container), the
// game runs from there, from any working folder, on the data it was shipped
// with; the package declares what it links and passes Debian's checks.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::TempFolder;

namespace {

struct Result {
    // Stays -1 when the pipe or fork fails or the program dies by a signal, so an expected exit
    // code never matches by accident.
    int code = -1;
    std::string output;  // stdout and stderr together
};

// Runs argv (no shell) with `folder` as its working folder.
Result Exec(const std::vector<std::string>& argv, const std::string& folder = {}) {
    Result r;
    int out[2];
    if (::pipe(out) != 0) return r;
    // If fork fails, pid is -1: the parent closes the write end, reads end of file at once and
    // returns code -1.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        // Only the child changes folder, so the test process keeps its own. A failure here exits
        // with 126 and a failed exec with 127, as shells do; _exit skips the exit handlers
        // inherited from the test process.
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
        // The pointers borrow argv's strings, which outlive the exec call. execvp needs the
        // closing null, and searches PATH for names without a slash, so "dpkg" works as well as a
        // full path.
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char buf[4096];
    // Reads to end of file before waiting: a child that fills the pipe would block and never exit
    // if the parent waited first. End of file comes only once the parent's own write end is closed
    // too.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) r.output.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    return r;
}

// A file that can't be opened gives an empty string, so searches for expected text in it fail.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// command is built into the shell, so this has to go through sh. The name is pasted into the
// command line and must be a plain word.
bool OnPath(const std::string& program) {
    return Exec({"sh", "-c", "command -v " + program}).code == 0;
}

// The package unpacked into a fresh scratch root.
class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(GRUTH_DEB)) << "no package at " << GRUTH_DEB;
        // dpkg -x only extracts the files: it runs no maintainer scripts and registers nothing, so
        // the machine's package database is left alone.
        Result x = Exec({"dpkg", "-x", GRUTH_DEB, root.Path()});
        ASSERT_EQ(x.code, 0) << x.output;
        // With fs::path, an absolute right-hand side of / replaces the left, so the prefix and
        // folder macros must be relative for the paths to stay under the scratch root.
        game = fs::path(root.Path()) / GRUTH_PACKAGE_PREFIX_REL / GRUTH_INSTALL_BINDIR / "gruth";
        data = fs::path(root.Path()) / GRUTH_PACKAGE_PREFIX_REL / GRUTH_INSTALL_DATADIR;
        ASSERT_TRUE(fs::exists(game)) << game;
    }

    TempFolder root;
    fs::path game, data;
};

TEST_F(InstalledGame, BootsIntoTheGameSceneFromAnotherFolderOnItsOwnData) {
    TempFolder elsewhere, user;
    // 600 frames of 0.02 s make 12 s of game time. The working folder differs from both the data
    // and the user folder, so a path taken relative to it would not find the shipped files.
    Result r = Exec({game.string(), "--headless", "--autostart", "--frames", "600", "--dt", "0.02", "--data-dir",
                    user.Path(), "--dump-state", user.File("state.json")},
                   elsewhere.Path());
    ASSERT_EQ(r.code, 0) << r.output;

    std::set<std::string> open;
    nlohmann::json state = nlohmann::json::parse(ReadFile(user.File("state.json")));
    // A state without "scenes" yields no entries, and a scene without a name is stored as "", so
    // either shows up as a missing MainGameScene below.
    for (const auto& scene : state["scenes"]) open.insert(scene.value("scene", ""));
    EXPECT_TRUE(open.count("MainGameScene")) << "open scenes: " << nlohmann::json(open).dump();
    EXPECT_FALSE(open.count("TestGraphicScene")) << "the first launch's benchmark has finished";

    std::string log = ReadFile(user.File("gruth.log"));
    // The closing newline makes the whole path match, so a longer path that merely starts with
    // this one is not accepted.
    EXPECT_NE(log.find("Game data in " + data.lexically_normal().string() + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Scene MainGameScene loaded"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST_F(InstalledGame, NamesItsVersionAndListsTheFlagInItsHelp) {
    Result version = Exec({game.string(), "--version"});
    EXPECT_EQ(version.code, 0);
    // The output includes stderr, so a stray warning fails this as surely as a wrong version.
    EXPECT_EQ(version.output, std::string("gruth ") + GRUTH_VERSION + "\n");
    Result help = Exec({game.string(), "--help"});
    EXPECT_NE(help.output.find("--version"), std::string::npos) << help.output;
}

// A copy of the executable takes its data from beside it, and without data it
// says where it looked instead of failing on the first missing file.
TEST_F(InstalledGame, ACopiedGameFindsTheDataBesideItOrSaysWhereItLooked) {
    // Data installed on the machine could be found by the copied game, and then the run without
    // data would not fail as expected.
    for (const char* installed : {GRUTH_INSTALL_DATA_DIR, GRUTH_PACKAGE_DATA_DIR})
        if (fs::exists(installed)) GTEST_SKIP() << "the game is installed on this machine (" << installed << ")";
    TempFolder copy, user;
    fs::copy_file(game, copy.File("gruth"));
    // Both runs use this same command; what changes between them is the assets folder beside the
    // copy.
    const std::vector<std::string> run = {copy.File("gruth"), "--headless", "--frames", "5", "--data-dir", user.Path()};

    Result bare = Exec(run, user.Path());
    EXPECT_EQ(bare.code, 2) << bare.output;
    EXPECT_NE(bare.output.find("cannot find the game's data; looked in:\n  " + copy.File("assets") + "\n"),
              std::string::npos)
        << bare.output;

    fs::copy(data, copy.File("assets"), fs::copy_options::recursive);
    Result beside = Exec(run, user.Path());
    EXPECT_EQ(beside.code, 0) << beside.output;
    EXPECT_NE(ReadFile(user.File("gruth.log")).find("Game data in " + copy.File("assets") + "\n"), std::string::npos);
}

// dpkg-shlibdeps names the package of every library the executable links, so
// apt installs them with the game.
TEST_F(InstalledGame, ThePackageDependsOnEveryLibraryTheGameLinks) {
    Result depends = Exec({"dpkg-deb", "-f", GRUTH_DEB, "Depends"});
    ASSERT_EQ(depends.code, 0) << depends.output;
    std::set<std::string> declared;
    // "a (>= 1), b | c": the names, without versions or alternatives' bars.
    std::istringstream items(depends.output);
    // For "a (>= 1), b | c" the words "(>=" and "1)" are dropped by their brackets and "|" by
    // name, leaving a, b and c. Each alternative counts as declared.
    for (std::string item; std::getline(items, item, ',');) {
        std::istringstream words(item);
        for (std::string w; words >> w;)
            if (w != "|" && w.front() != '(' && w.back() != ')') declared.insert(w);
    }

    // Where each needed library resolves, then which package installed it.
    Result needed = Exec({"objdump", "-p", game.string()});
    // objdump names only the libraries the executable itself asks for, but without paths; ldd
    // gives paths, but lists indirect libraries too. The names come from the first and the paths
    // from the second.
    Result resolved = Exec({"ldd", game.string()});
    ASSERT_EQ(needed.code, 0) << needed.output;
    ASSERT_EQ(resolved.code, 0) << resolved.output;
    int checked = 0;
    std::istringstream lines(needed.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string tag, soname;
        // Skips lines with fewer than two words and the other headers; a wanted line reads like
        // "NEEDED libm.so.6".
        if (!(words >> tag >> soname) || tag != "NEEDED") continue;
        size_t at = resolved.output.find(soname + " => ");
        ASSERT_NE(at, std::string::npos) << soname << " does not resolve:\n" << resolved.output;
        // The 4 is the length of " => ". From "libm.so.6 => /lib/libm.so.6 (0x...)" this leaves
        // "/lib/libm.so.6 (0x...)", and the cut at the first space drops the load address.
        std::string path = resolved.output.substr(at + soname.size() + 4);
        path = path.substr(0, path.find(' '));
        std::string owner;
        // dpkg finds a file under the path its package recorded. Where /lib is a link to /usr/lib,
        // that may differ from the path ldd prints, so the resolved path is tried as well.
        for (const std::string& candidate : {path, fs::canonical(path).string()}) {
            Result s = Exec({"dpkg", "-S", candidate});
            if (s.code == 0) {
                // dpkg -S prints "package:arch: path" or "package: path", with commas between
                // several owners. "libc6:amd64: /lib/libm.so.6" gives "libc6".
                owner = s.output.substr(0, s.output.find_first_of(":,"));
                break;
            }
        }
        ASSERT_FALSE(owner.empty()) << "no package owns " << path;
        EXPECT_TRUE(declared.count(owner)) << soname << " comes from " << owner << ", which is not in: " << depends.output;
        ++checked;
    }
    // Guards against a loop that matched no lines, which would otherwise pass without comparing
    // anything.
    EXPECT_GT(checked, 5) << "objdump listed the libraries:\n" << needed.output;
}

TEST_F(InstalledGame, PassesLintianAndTheDesktopEntryValidates) {
    for (const char* tool : {"lintian", "desktop-file-validate"})
        ASSERT_TRUE(OnPath(tool)) << tool << " is not installed; scripts/install-deps.sh installs it";
    Result lint = Exec({"lintian", "--fail-on", "error", GRUTH_DEB});
    EXPECT_EQ(lint.code, 0) << lint.output;
    // The added newline lets an error on the very first line match the same pattern as later ones.
    EXPECT_EQ(("\n" + lint.output).find("\nE: "), std::string::npos) << lint.output;

    fs::path entry = fs::path(root.Path()) / GRUTH_PACKAGE_PREFIX_REL / "share/applications/gruth.desktop";
    Result desktop = Exec({"desktop-file-validate", entry.string()});
    EXPECT_EQ(desktop.code, 0) << desktop.output;
    // The validator can exit with 0 and still print hints, so empty output is the stricter check.
    EXPECT_EQ(desktop.output, "") << "hints count as faults too";
}

}  // namespace
