// One case for each way a file the game reads (or a file in its data folder)
// was found to crash it, hang it or lose what the player kept. Each case runs
// in a child process with an alarm, so a crash or a hang fails its own row and
// names it, instead of taking the test program down or stalling it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/input/InputScript.h"
#include "engine/platform/ControlBindings.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/video/VideoDecoder.h"
#include "game/ads/ConfigStrings.h"
#include "game/flow/StorePages.h"
#include "game/settings/QualityLevel.h"
#include "game/shop/ShopManager.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::TempFolder;

namespace {

// What a case found wrong; empty when the game answered soundly.
using Check = std::function<std::string(const TempFolder&)>;

// One row of the table: the text printed when it fails and the check to run. Rows with the same
// leading number belong to one kind of fault.
struct Fault {
    const char* row;
    Check check;
};

// Deep(3) gives "[[[]]]": balanced brackets, so the depth is the only thing a parser can object
// to. `levels` must not be negative, as it is converted to an unsigned size.
std::string Deep(int levels) { return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']'); }

// Binary mode keeps the bytes as they are, which the font damage below relies on. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every asset reader, pointed at `name` under the assets folder `root`; the
// error each gives ("" when it took the file).
struct Reader {
    // Serves twice: as the path below the assets root and as the text the error has to contain.
    const char* name;
    // `file` is the full path. The readers for the preset, the store pages and the two config
    // files ignore it and look below the assets root, so the root must be set before any of them
    // runs.
    std::function<std::string(const std::string& file)> read;
};

// Brings readers with different ways of reporting to one form, a returned string. Some fill an
// error argument, some return the error, and the preset and store readers only log it.
std::vector<Reader> AssetReaders() {
    return {
        {"config/controls.json", [](const std::string& f) { ControlBindings b; std::string e; ControlBindings::Load(f, b, e); return e; }},
        {"render/quality.json", [](const std::string& f) { std::string e; QualitySettings::Load(f, e); return e; }},
        {"anim/gruth.json", [](const std::string& f) { AnimatorController c; std::string e; AnimatorController::Load(f, c, e); return e; }},
        {"presets/Low.json", [](const std::string&) {
             LogCapture log;
             // If the preset is refused without a logged error, at(0) throws, and RunIsolated
             // reports the exception as the row's problem.
             return ::QualityLevel::Load(AssetPath{"presets/Low.json"}) ? std::string() : log.Errors().at(0);
         }},
        {"config/store.json", [](const std::string&) {
             LogCapture log;
             // The result is not looked at, so a logged error is the only sign that the file was
             // refused.
             StorePages::Load();
             return log.Errors().empty() ? std::string() : log.Errors()[0];
         }},
        {"config/ads.json", [](const std::string&) {
             std::string a, b, c;
             return ReadConfigStrings("config/ads.json", {{"appID", &a}, {"interstitialID", &b}, {"rewardedID", &c}});
         }},
        {"config/connectivity.json", [](const std::string&) {
             std::string probe;
             return ReadConfigStrings("config/connectivity.json", {{"probeAddress", &probe}});
         }},
        {"meshes/box.json", [](const std::string& f) { std::string e; Mesh::Load(f, e); return e; }},
        {"fonts/DejaVuSans.ttf", [](const std::string& f) { std::string e; FontFace::Load(f, e); return e; }},
        {"sounds/buy.wav", [](const std::string& f) { std::string e; AudioClip::LoadFile(f, &e); return e; }},
        {"videos/intro.mp4", [](const std::string& f) { VideoDecoder d; return d.Open(f); }},
    };
}

// Puts `make(path)` in each reader's place under a fresh assets folder and
// wants an error from each that names the file and says `reason`.
std::string EachReaderRefuses(const TempFolder& dir, const std::function<void(const std::string&)>& make, const char* reason) {
    // Half of what follows depends on this: some readers find their file through the root and not
    // through the path they are handed.
    Assets::SetRoot(dir.Path());
    for (const Reader& r : AssetReaders()) {
        std::string file = dir.File(r.name);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        // mkfifo and create_symlink both fail on a path that already exists, so the place is
        // cleared first. The parent folder has to exist by then, since neither of them creates it.
        std::filesystem::remove_all(file);
        make(file);
        std::string error = r.read(file);
        // The reason alone is not enough: a player with a broken installation needs the file's
        // name too. "taken" in the result means that the reader gave no error at all.
        if (error.find(reason) == std::string::npos || error.find(r.name) == std::string::npos)
            return std::string(r.name) + ": " + (error.empty() ? "taken" : error);
        // Keeps a reader from pouring the file's contents into its message.
        if (error.size() > 400) return std::string(r.name) + ": an error of " + std::to_string(error.size()) + " characters";
    }
    return {};
}

std::string DeepNesting(const TempFolder& dir) {
    Assets::SetRoot(dir.Path());
    // 100,000 levels where each reader quotes the value it refuses.
    std::string deep = Deep(100000);
    // Each text is well formed up to the deep value and places it under a key the reader looks at.
    const std::pair<const char*, std::string> files[] = {
        {"config/controls.json", R"({"move": {"control": "Joystick", "up": [)" + deep + "]}}"},
        {"render/quality.json", R"({"levels": [{"name": "A", "msaa": )" + deep + "}]}"},
        {"anim/gruth.json", R"({"DefaultState": )" + deep + "}"},
        {"presets/Low.json", R"({"viewDistance": )" + deep + "}"},
    };
    for (const auto& [name, text] : files) {
        std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
        dir.Write(name, text);
    }
    for (const Reader& r : AssetReaders()) {
        std::string n = r.name;
        bool nested = false;
        // Picks the readers whose file was written above; the others have no file in this folder
        // and would only report that.
        for (const auto& f : files) nested = nested || n == f.first;
        if (!nested) continue;
        // Refused for its depth, or first for its size where the kind's cap is smaller.
        std::string error = r.read(dir.File(r.name));
        // 100,000 levels come to 200,000 bytes of brackets, so a reader with a small size cap may
        // refuse the file before it parses anything. Either reason will do, as long as the parser
        // does not recurse to the bottom.
        if (error.find("nested deeper than 100 levels") == std::string::npos && error.find(" is larger than ") == std::string::npos)
            return n + ": " + (error.empty() ? "taken" : error.substr(0, 200));
        if (error.size() > 400) return n + ": an error of " + std::to_string(error.size()) + " characters";
    }
    return {};
}

std::string WholeValueQuoted(const TempFolder& dir) {
    // A single value of 100,000 characters in a place where only certain words are valid. Each
    // error may be 300 characters at most, so it can quote only a part of the value.
    std::string huge(100000, 'x');
    dir.Write("controls.json", R"({"move": {"control": "Joystick", "up": [")" + huge + R"("]}})");
    dir.Write("quality.json", R"({"levels": [{"name": "A", "textureFilter": ")" + huge + R"("}]})");
    ControlBindings b;
    std::string e1, e2;
    ControlBindings::Load(dir.File("controls.json"), b, e1);
    QualitySettings::Load(dir.File("quality.json"), e2);
    // An empty error fails as well, because it would mean the value had been accepted.
    if (e1.empty() || e1.size() > 300) return "controls: an error of " + std::to_string(e1.size()) + " characters";
    if (e2.empty() || e2.size() > 300) return "quality: an error of " + std::to_string(e2.size()) + " characters";
    return {};
}

std::string FolderAsAnimatorOrMesh(const TempFolder& dir) {
    // Linux lets a folder be opened for reading and fails only at the read, so a reader that
    // merely checks the opening would go on with it.
    std::filesystem::create_directories(dir.File("anim.json"));
    std::filesystem::create_directories(dir.File("mesh.json"));
    AnimatorController c;
    std::string e1, e2;
    AnimatorController::Load(dir.File("anim.json"), c, e1);
    Mesh::Load(dir.File("mesh.json"), e2);
    for (const std::string& e : {e1, e2})
        if (e.find("is a folder, not a file") == std::string::npos) return e;
    return {};
}

// A font file cut short or damaged in many places: drawing every glyph of it must not crash.
std::string BrokenFonts(const TempFolder& dir) {
    std::string good = ReadAll(std::string(GRUTH_ASSETS_DIR) + "/fonts/DejaVuSans.ttf");
    // The two plain kinds of damage: no bytes at all, and the first third of a real font, whose
    // table directory can point past the end of the file.
    std::vector<std::pair<std::string, std::string>> fonts = {{"empty.ttf", ""}, {"cut.ttf", good.substr(0, good.size() / 3)}};
    for (int variant = 0; variant < 8; ++variant) {
        std::string bad = good;
        // The seed depends only on the variant, so a font that fails once fails again on the next
        // run. Adding 1 keeps variant 0 from starting at zero.
        uint32_t x = 0x9e3779b9u * static_cast<uint32_t>(variant + 1);
        for (int i = 0; i < 400; ++i) {
            x = x * 1664525u + 1013904223u;
            // One number supplies both the place and the new byte, taken from different bits.
            // Places can repeat, so at most 400 bytes differ from the good font. The modulo needs
            // a font that was really read, since it divides by its size.
            bad[(x >> 4) % bad.size()] = static_cast<char>(x >> 24);
        }
        fonts.push_back({"mutated" + std::to_string(variant) + ".ttf", bad});
    }
    for (auto& [name, bytes] : fonts) {
        dir.Write(name, bytes);
        std::string error;
        auto face = FontFace::Load(dir.File(name), error);
        // A damaged font may be refused or accepted. A refusal has to name the file; an accepted
        // font has to survive the drawing below.
        if (!face) {
            if (error.find(dir.File(name)) == std::string::npos) return name + ": the error does not name the file: " + error;
            continue;
        }
        for (float px : {12.0f, 48.0f, 256.0f}) {
            FontAtlas atlas(face, px);
            // Every third code point below 0x2200 makes 2,902 glyphs at each of the three sizes.
            // The results are dropped, since only getting through without a crash counts.
            for (uint32_t cp = 0; cp < 0x2200; cp += 3) (void)atlas.Get(cp);
            (void)atlas.Get(0xFFE0);
        }
    }
    std::string error;
    // The loop above would also be content with an empty font that loads, so its refusal is asked
    // for separately.
    if (FontFace::Load(dir.File("empty.ttf"), error) || error.find("empty.ttf") == std::string::npos) return "an empty font: " + error;
    return {};
}

std::string LogAsPipeOrSymlink(const TempFolder& dir) {
    // Opening a FIFO for writing normally blocks until somebody reads from it, so a log that
    // simply opened the path would hang the game at its start.
    if (::mkfifo(dir.File("gruth.log").c_str(), 0644) != 0) return "mkfifo";
    LogCapture lines;
    if (Log::OpenFile(dir.File("gruth.log"))) return "a pipe was taken as the log";
    if (!lines.Contains("Log file " + dir.File("gruth.log") + " cannot be used (it is a pipe)")) return "no line said why";
    dir.Write("outside.txt", "mine\n");
    std::filesystem::create_directories(dir.File("data"));
    std::filesystem::create_symlink(dir.File("outside.txt"), dir.File("data/gruth.log"));
    // The result is kept and judged later: a line is logged and the file closed first, so that
    // anything written through the link is in the outside file when it is read.
    bool opened = Log::OpenFile(dir.File("data/gruth.log"));
    Log::Info("a line for the log");
    Log::CloseFile();
    if (opened || ReadAll(dir.File("outside.txt")) != "mine\n") return "the log followed a symlink out of the data folder";
    return {};
}

std::string LockThatCannotBeTaken(const TempFolder& dir) {
    // A folder stands where the lock file should be, so the lock cannot be opened as a file.
    std::filesystem::create_directories(dir.File("prefs.json.lock"));
    LogCapture lines;
    Preferences prefs(dir.File("prefs.json"));
    prefs.SetInt("CoinsNumberKey", 3);
    // CanSave must be false for Save to be called at all, so this line checks the flag and then
    // also that an attempt to save fails.
    if (prefs.CanSave() || prefs.Save()) return "saved without the lock";
    if (std::filesystem::exists(dir.File("prefs.json"))) return "wrote the file";
    int said = 0;
    // Adds 1 for each matching line. The warning has to appear exactly once, so the failed Save
    // above must not repeat it.
    for (const LogLine& l : lines.Lines()) said += l.text.find("will not save") != std::string::npos;
    if (said != 1) return "said " + std::to_string(said) + " times";
    return {};
}

std::string HugeAxisInAScript(const TempFolder&) {
    InputScript script;
    std::vector<std::string> errors;
    // 3e38 still fits in a float, whose largest value is about 3.4e38. It parses as an ordinary
    // finite number, and only a range check can stop it.
    if (script.Parse("time 1 axis Touchpad 3e38 0\n", "look.txt", errors)) return "taken";
    // Comparing with 0 asks that the message begins with the script's name and line, not merely
    // that it contains them.
    if (errors.size() != 1 || errors[0].find("look.txt:1: 'axis' values lie from -409.6 to 409.6") != 0) return errors.at(0);
    // The limits themselves are allowed: 409.6 and -409.6 both pass.
    if (!script.Parse("time 1 axis Touchpad 409.6 -409.6\ntime 2 axis Joystick 0.5 1\n", "look.txt", errors)) return "refused a real drag";
    return {};
}

std::string WholeNumberAsFloatSetting(const TempFolder& dir) {
    // JSON makes no difference between 1 and 1.0, so a float setting may be stored without a
    // decimal point.
    dir.Write("prefs.json", R"({"SoundSettings": 1, "SenseSettings": 0})");
    LogCapture lines;
    Preferences prefs(dir.File("prefs.json"));
    // The fallbacks of 0.5 and 0.25 differ from the stored values, so a reader that rejected the
    // whole number and fell back would show up here.
    if (prefs.GetFloat("SoundSettings", 0.5f) != 1.0f) return "SoundSettings read as " + std::to_string(prefs.GetFloat("SoundSettings", 0.5f));
    if (prefs.GetFloat("SenseSettings", 0.25f) != 0.0f) return "SenseSettings read as " + std::to_string(prefs.GetFloat("SenseSettings", 0.25f));
    return {};
}

std::string CoinsOutOfRange(const TempFolder&) {
    testing_support::TestEngine env("");
    // Stored numbers are brought into 0..999 when the shop shows them: -50 becomes 0, 2000 becomes
    // 999 and 37 stays. The first pair is written out because the element type is deduced from it.
    for (auto [stored, shown] : {std::pair{-50, 0}, {2000, 999}, {37, 37}}) {
        Preferences::Current()->SetInt(ShopManager::CoinsNumberKey, stored);
        GameObject* go = env.World().CreateGameObject("Shop");
        auto* shop = go->AddComponent<ShopManager>();
        if (shop->Coins() != shown) return std::to_string(stored) + " stored shows as " + std::to_string(shop->Coins());
    }
    return {};
}

std::string UserFilesNamedLikeTemporaries(const TempFolder& dir) {
    // The first two names have the saver's own form, a bare .tmp or .tmp followed by two numbers.
    // The other two only begin the same way. Making a Preferences object must remove the former
    // and leave the latter, so matching on the prefix alone would delete the player's files.
    dir.Write("prefs.json.tmp", "old saver's leftover");
    dir.Write("prefs.json.tmp.4242.7", "a save cut short");
    dir.Write("prefs.json.tmp-notes.txt", "the player's own notes");
    dir.Write("prefs.json.tmp.backup", "the player's own copy");
    { Preferences prefs(dir.File("prefs.json")); }
    for (const char* gone : {"prefs.json.tmp", "prefs.json.tmp.4242.7"})
        if (std::filesystem::exists(dir.File(gone))) return std::string(gone) + " was left";
    for (const char* kept : {"prefs.json.tmp-notes.txt", "prefs.json.tmp.backup"})
        if (!std::filesystem::exists(dir.File(kept))) return std::string(kept) + " was deleted";
    return {};
}

std::string PrefsUnreadableForPermissions(const TempFolder& dir) {
    // The file loses all its permissions while the folder is opened to everyone, so replacing the
    // file would still be possible and the refusal has to come from Preferences itself. Where
    // rights are given up, the group goes first, because a process that is no longer root cannot
    // change it.
    dir.Write("prefs.json", R"({"CoinsNumberKey": 250})");
    ::chmod(dir.File("prefs.json").c_str(), 0);
    ::chmod(dir.Path().c_str(), 0777);
    // Root reads any file: the case plays as nobody (this is a child process of its own).
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "cannot become nobody";
    LogCapture lines;
    Preferences prefs(dir.File("prefs.json"));
    // Had the save gone through, this 0 would have replaced the player's 250 coins.
    prefs.SetInt("CoinsNumberKey", 0);
    if (prefs.Save()) return "saved over the player's file";
    // A file that cannot be read is not a damaged one, so it must stay where it is and not be
    // renamed as corrupt.
    if (std::filesystem::exists(dir.File("prefs.json.corrupt"))) return "set aside as corrupt";
    if (!std::filesystem::exists(dir.File("prefs.json"))) return "the file is gone";
    if (!lines.Contains("Permission denied")) return "no line said why";
    return {};
}

std::string ManyKeyNames(const TempFolder& dir) {
    std::string keys = "\"A\"";
    // Each name adds four bytes, so the file grows to about 12 MB. No particular reason is asked
    // for here, because the size may be refused before the list is counted.
    for (int i = 0; i < 3000000; ++i) keys += ",\"A\"";
    dir.Write("controls.json", R"({"move": {"control": "Joystick", "up": [)" + keys + "]}}");
    ControlBindings b;
    std::string error;
    if (ControlBindings::Load(dir.File("controls.json"), b, error)) return "3,000,000 key names taken";
    std::string few = "\"A\"";
    // One name and 300 more make 301, over the limit of 256 in a text of little more than a
    // kilobyte. Here it must be the count that is refused.
    for (int i = 0; i < 300; ++i) few += ",\"A\"";
    if (ControlBindings::Parse(R"({"move": {"control": "Joystick", "up": [)" + few + "]}}", b, error)) return "301 key names taken";
    if (error.find("a list of 301 items, more than the 256 allowed") == std::string::npos) return error;
    return {};
}

// Runs a case in a child process; what went wrong, or "" when it passed.
std::string RunIsolated(const Check& check) {
    // Made and removed here: the child may have given up its rights (and leaves by _exit).
    TempFolder dir;
    // The child writes its problem to out[1] and the parent reads it from out[0]. Each side closes
    // the end it does not use; if the parent kept its write end open, its read loop would never
    // see the end of the data.
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        ::alarm(60);  // a hang fails the case (the slowest sanitizer build takes seconds)
        // Many cases provoke errors on purpose, and their lines would clutter the test output.
        Log::SetEcho(false);
        std::string problem;
        // An exception must not leave this branch: it would unwind into the child's copy of the
        // test runner, which would then carry on with the tests a second time.
        try {
            problem = check(dir);
        } catch (const std::exception& e) {
            problem = std::string("threw ") + e.what();
        } catch (...) {
            problem = "threw";
        }
        (void)!::write(out[1], problem.data(), problem.size());
        ::_exit(problem.empty() ? 0 : 1);
    }
    ::close(out[1]);
    std::string said;
    char buf[4096];
    // Reads to the end before waiting for the child. The other way round, a message larger than
    // the pipe can hold would block the child in its write while the parent waited for it to exit.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A signal is judged first, because an exit status means something only for a process that
    // exited by itself. SIGALRM is the alarm set above and is reported as a hang; any other signal
    // is given by name.
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "hung (no answer in 60 s)" : std::string("killed by ") + ::strsignal(WTERMSIG(status));
    // A child that exits with an error but without a message, for instance when a library ends the
    // process, is still reported by its exit status.
    if (WEXITSTATUS(status) != 0) return said.empty() ? "exit " + std::to_string(WEXITSTATUS(status)) : said;
    return {};
}

TEST(FaultTable, EveryFileTheGameReadsIsAnsweredWithAnErrorNeverACrashAHangOrALoss) {
    const Fault faults[] = {
        {"1. JSON nested 100,000 deep in controls, quality, an animator, a preset", DeepNesting},
        {"1. an error about a long value quotes the whole of it", WholeValueQuoted},
        {"2. an animator or a mesh path that is a folder", FolderAsAnimatorOrMesh},
        {"3. a FIFO in place of each asset",
         [](const TempFolder& d) { return EachReaderRefuses(d, [](const std::string& f) { ::mkfifo(f.c_str(), 0644); }, " is a pipe, not a file"); }},
        {"3. a symlink to /dev/zero in place of each asset",
         [](const TempFolder& d) {
             return EachReaderRefuses(d, [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); }, " is a device, not a file");
         }},
        {"4. an empty, cut or damaged font", BrokenFonts},
        {"5. gruth.log a FIFO, or a symlink out of the data folder", LogAsPipeOrSymlink},
        {"6. prefs.json.lock cannot be taken (a folder there)", LockThatCannotBeTaken},
        {"7. axis Touchpad 3e38 in an input script", HugeAxisInAScript},
        {"8. an integer where a float setting is stored", WholeNumberAsFloatSetting},
        {"8. stored coins beyond 0..999", CoinsOutOfRange},
        {"8. user files whose names start with prefs.json.tmp", UserFilesNamedLikeTemporaries},
        {"8. a prefs file unreadable for its permissions", PrefsUnreadableForPermissions},
        {"9. 3,000,000 key names in one binding", ManyKeyNames},
    };
    // Each row gets its own process and a check that does not stop the loop, so one run reports
    // every failing row.
    for (const Fault& f : faults) {
        std::string problem = RunIsolated(f.check);
        EXPECT_TRUE(problem.empty()) << f.row << ": " << problem;
    }
}

}  // namespace
