/*
 * Tests the platform's system functions on real streams, processes and folders. Pausing reads
 * string streams; run_child and run_child_limited start short shell scripts and standard tools,
 * which report back through their exit status or through files in a TempDir that read_file reads.
 * The folder tests compare documents_folder and program_folder with the environment and the
 * running binary. Environment and current folder belong to the whole process, so EnvVar and
 * CurrentFolder change them for one scope and then put them back.
 */
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/temp_dir.h"

#include "platform.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, which the process group test relies on while
// it polls for files that may not be there.
std::string read_file(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets an environment variable for the scope, restoring the previous value.
class EnvVar {
public:
    EnvVar(const char* name, const std::string& value) : name_(name) {
        // Copied before setenv, which may invalidate the pointer from getenv. An unset variable
        // leaves saved_ without a value, so the destructor can tell it from one set to an empty
        // text.
        if (const char* old = std::getenv(name)) saved_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;
    ~EnvVar() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object; a string literal
    // does.
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(Pause, WritesPromptAndConsumesOneLine) {
    std::istringstream in("first\nlast");
    std::ostringstream out;
    EXPECT_TRUE(platform::pause("Go on", in, out));
    EXPECT_EQ(out.str(), "Go on\n");
    EXPECT_TRUE(platform::pause("Go on", in, out));  // a last line without newline still counts
    // With the input used up the prompt is still written, hence four prompts for four calls.
    EXPECT_FALSE(platform::pause("Go on", in, out));
    EXPECT_FALSE(platform::pause("Go on", in, out));
    EXPECT_EQ(out.str(), "Go on\nGo on\nGo on\nGo on\n");
}

// An input that never ends a line (standard input from /dev/zero) ends the wait after 1 MB.
TEST(Pause, LineWithoutEndIsReadOnlyInPart) {
    // 3 MB of zero bytes without a line end. The wait must succeed after taking exactly 1 << 20 =
    // 1048576 of them, leaving the rest unread.
    std::istringstream in(std::string(3 << 20, '\0'));
    EXPECT_TRUE(platform::wait_for_enter(in));
    EXPECT_EQ(in.tellg(), std::streampos(1 << 20));
}

TEST(Pause, EndOfInputReturnsFalse) {
    std::istringstream in("");
    std::ostringstream out;
    EXPECT_FALSE(platform::pause("Press ENTER to continue", in, out));
    EXPECT_EQ(out.str(), "Press ENTER to continue\n");
}

TEST(RunChild, ReturnsExitStatus) {
    struct Case {
        std::string script;
        int expected;
    };
    // A child ended by a signal gives 128 plus the signal number, as a shell reports it: 128 + 9 =
    // 137.
    const std::vector<Case> cases = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"kill -9 $$", 128 + 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(platform::run_child("/bin/sh", {"-c", c.script}), c.expected);
    }
}

// The limited run tells an exit status from a signal and ends a child that does not end itself.
TEST(RunChild, LimitedRunTellsHowTheChildEnded) {
    using Kind = platform::ChildEnd::Kind;
    struct Case {
        std::string script;
        double limit;
        Kind kind;
        int status;
    };
    // With exec the sleep takes the shell's place, so ending the child leaves no sleep behind. An
    // ignored TERM stays ignored across exec, so the last case passes only if the child is ended
    // by something it cannot ignore.
    const std::vector<Case> cases = {
        {"exit 200", 0, Kind::exited, 200},  // not "signal 72"
        {"exit 0", 5, Kind::exited, 0},
        {"kill -9 $$", 0, Kind::signalled, 9},
        {"kill -TERM $$", 5, Kind::signalled, 15},
        {"exec sleep 60", 0.2, Kind::timed_out, 0},
        {"trap '' TERM; exec sleep 60", 0.2, Kind::timed_out, 0},  // deaf to a polite stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const platform::ChildEnd e = platform::run_child_limited("/bin/sh", {"-c", c.script}, {}, c.limit);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.status, c.status);
    }
    // A program that cannot be started is told apart from one that ran and failed, and the
    // system's error number is handed on.
    const platform::ChildEnd missing = platform::run_child_limited("/nonexistent/program", {}, {}, 5);
    EXPECT_EQ(missing.kind, Kind::not_started);
    EXPECT_EQ(missing.error, ENOENT);
}

TEST(RunChild, ArgumentsAreNotInterpretedByAShell) {
    TempDir tmp;
    const fs::path out = tmp.path() / "out.txt";
    platform::ChildIo io;
    io.stdout_file = out;
    // A shell would put in the value of $HOME and expand * to file names; the output shows that
    // each argument arrived as given.
    EXPECT_EQ(platform::run_child("/bin/echo", {"a b", "$HOME", "*"}, io), 0);
    EXPECT_EQ(read_file(out), "a b $HOME *\n");
}

TEST(RunChild, StandardInputIsAtEndOfFile) {
    TempDir tmp;
    const fs::path out = tmp.path() / "out.txt";
    platform::ChildIo io;
    io.stdout_file = out;
    // cat copying our own standard input would block or copy something.
    EXPECT_EQ(platform::run_child("/bin/cat", {}, io), 0);
    EXPECT_EQ(read_file(out), "");
}

TEST(RunChild, RedirectsStandardInputAndOutput) {
    TempDir tmp;
    platform::ChildIo io;
    io.stdin_file = tmp.write("in.txt", "line one\nline two\n");
    // The old text is longer than the new one, 30 bytes against 18, so writing over it without
    // emptying the file first would leave a tail.
    io.stdout_file = tmp.write("out.txt", "old content that must go away\n");
    EXPECT_EQ(platform::run_child("/bin/cat", {}, io), 0);
    EXPECT_EQ(read_file(*io.stdout_file), "line one\nline two\n");
}

TEST(RunChild, RelativeProgramResolvesIgnoringCase) {
    TempDir tmp;
    fs::path tool = tmp.write("Tools/Run.sh", "#!/bin/sh\nexit 5\n");
    // The file is written without execute permission, and the script could not be started without
    // it.
    fs::permissions(tool, fs::perms::owner_all);
    CurrentFolder here(tmp.path());
    EXPECT_EQ(platform::run_child("TOOLS/RUN.SH", {}), 5);
}

TEST(RunChild, WorkingFolderIsTheChildsOnly) {
    TempDir tmp;
    fs::create_directories(tmp.path() / "work");
    const fs::path before = fs::current_path();
    platform::ChildIo io;
    io.stdout_file = tmp.path() / "out.txt";
    io.working_dir = tmp.path() / "work";
    EXPECT_EQ(platform::run_child("/bin/pwd", {}, io), 0);
    // The temporary folder may be reached through a symbolic link, while pwd prints the resolved
    // path.
    EXPECT_EQ(read_file(*io.stdout_file), fs::canonical(tmp.path() / "work").string() + "\n");
    EXPECT_EQ(fs::current_path(), before);
    // A missing working folder counts as a failure to start, although the program itself exists.
    io.working_dir = tmp.path() / "missing";
    EXPECT_EQ(platform::run_child("/bin/pwd", {}, io), -1);
}

TEST(RunChild, ProgramThatCannotStartGivesMinusOne) {
    TempDir tmp;
    fs::path not_executable = tmp.write("plain.txt", "not a program\n");
    CurrentFolder here(tmp.path());
    EXPECT_EQ(platform::run_child(tmp.path() / "missing", {}), -1);  // exec fails
    EXPECT_EQ(platform::run_child("missing", {}), -1);               // resolution fails
    EXPECT_EQ(platform::run_child(not_executable, {}), -1);
    platform::ChildIo io;
    // /bin/true would return 0, so -1 here comes from the input file that cannot be opened.
    io.stdin_file = tmp.path() / "no-input.txt";
    EXPECT_EQ(platform::run_child("/bin/true", {}, io), -1);
}

// A child that leads its own process group is ended with what it started (a stopped
// optimiser's simulator): the group goes at once, a grandchild with it.
TEST(RunChild, EndingAProcessGroupEndsTheGrandchildToo) {
    TempDir tmp;
    const fs::path pid_file = tmp.path() / "grandchild";
    // The shell starts a sleep in the background, writes its process id to the file and waits, so
    // that child and grandchild are both alive when the group is ended.
    const std::string script = "sleep 30 & echo $! > '" + pid_file.string() + "'; wait";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Called in the child before exec, which keeps the process group, so the shell and its
        // sleep both belong to the group numbered by the child's id.
        platform::lead_own_process_group();
        ::execl("/bin/sh", "sh", "-c", script.c_str(), nullptr);
        ::_exit(127);
    }
    std::string said;
    // Waits up to 1000 times 5 ms, or 5 seconds. The line end shows that the whole number has been
    // written; part of one would name another process. It also shows that the child already leads
    // its group.
    for (int wait = 0; wait < 1000 && !said.ends_with('\n'); ++wait) {
        ::usleep(5000);
        said = read_file(pid_file);
    }
    ASSERT_TRUE(said.ends_with('\n'));
    const pid_t grandchild = std::stoi(said);
    platform::end_process_group(child);
    int status = 0;
    // Ending the group does not replace reaping: the child is still collected here, and its status
    // proves that it was killed and did not exit by itself.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Adopted once its parent went; a zombie not yet reaped has ended all the same.
    auto ended = [&] {
        std::string stat = read_file("/proc/" + std::to_string(grandchild) + "/stat");
        // The process name stands in parentheses and may itself hold blanks or a ")", so the last
        // ")" is sought. The state letter comes two places on: in "123 (sleep) Z" the ")" is at 10
        // and the Z at 12.
        const std::size_t name_end = stat.rfind(')');
        return stat.empty() || (name_end != std::string::npos && stat.substr(name_end + 2, 1) == "Z");
    };
    // The grandchild is not this process's own child, so waitpid cannot wait for it; its state is
    // polled for up to 2.5 seconds instead.
    for (int wait = 0; wait < 500 && !ended(); ++wait) ::usleep(5000);
    EXPECT_TRUE(ended());
}

TEST(KnownFolders, DocumentsFolderFromXdgIsCreated) {
    TempDir tmp;
    const fs::path docs = tmp.path() / "My Docs" / "Deeper";
    EnvVar xdg("XDG_DOCUMENTS_DIR", docs.string());
    // The call has to come before the folder check, since it creates the folder, here two missing
    // levels deep.
    EXPECT_EQ(platform::documents_folder(), docs);
    EXPECT_TRUE(fs::is_directory(docs));
}

TEST(KnownFolders, DocumentsFolderFallsBackToHome) {
    TempDir tmp;
    EnvVar xdg("XDG_DOCUMENTS_DIR", "");
    // Points at the temporary folder so that Documents is created there and not in the user's real
    // home.
    EnvVar home("HOME", tmp.path().string());
    EXPECT_EQ(platform::documents_folder(), tmp.path() / "Documents");
    EXPECT_TRUE(fs::is_directory(tmp.path() / "Documents"));
}

TEST(KnownFolders, ProgramFolderHoldsThisTest) {
    // Ties the test to the name of its own binary: renaming that program means changing this line.
    EXPECT_TRUE(fs::is_regular_file(platform::program_folder() / "test_platform"));
}

}  // namespace
