// The small layer standing in for the Windows services the programs were written against:
// case-insensitive "\"-separated paths, the console pause, child programs, known folders.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

// Two directory entries differ only in case and neither is spelled exactly as asked.
class AmbiguousPath : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resolves a path written with "\" or "/" in any case, component by component, under base
// (the current folder when base is empty). Absolute paths resolve from the root.
// Returns nothing when some component does not exist; throws AmbiguousPath when a component
// matches two entries case-insensitively and none exactly.
std::optional<fs::path> resolve_existing(std::string_view path, const fs::path& base = {});

// The path a new file should be created at: existing components (any case) are reused,
// missing ones keep the given spelling. Missing directories are not created.
fs::path resolve_for_create(std::string_view path, const fs::path& base = {});

bool file_exists(std::string_view path);
// Deletes the file when it exists; true when a file was deleted.
bool delete_file(std::string_view path);

// Writes the prompt, reads one line; false at end of input (the caller just carries on).
bool pause(std::string_view prompt, std::istream& in, std::ostream& out);
bool pause(std::string_view prompt = "Press ENTER to continue");
// The pause's wait: reads one line and drops it, at most 1 MB of it, so that an input that never
// ends a line (/dev/zero) ends the wait rather than filling the memory; false at end of input.
bool wait_for_enter(std::istream& in);

// First in main: a standard stream the parent left closed is held open on /dev/null, so that no
// file the program opens takes its number (and the console's lines); console_written then
// reports a closed standard output as lost.
void hold_standard_streams();

// At the program's end: true when everything it wrote to standard output reached it; otherwise
// (a full disk or device, a closed standard output) says so on standard error, naming the
// program and, where the system tells it, the reason, and returns false: the program then ends
// with a non-zero status, so that a caller never takes a lost console for a clean run.
bool console_written(std::string_view program);

// Starts program with the argument vector (no shell), its standard input at end of file,
// optional standard input/output files (for redirected children), optionally in its own
// working folder (the parent's stays as it is), and waits.
// Returns the exit status, or -1 when the program could not be started.
struct ChildIo {
    std::optional<fs::path> stdin_file;
    std::optional<fs::path> stdout_file;
    std::optional<fs::path> working_dir = std::nullopt;
};
int run_child(const fs::path& program, const std::vector<std::string>& args, const ChildIo& io = {});

// How a child ended, told apart: an exit status of 200 is not a signal 72. A child that
// outlives its time limit is killed (SIGKILL) and waited for.
struct ChildEnd {
    enum class Kind { not_started, exited, signalled, timed_out };
    Kind kind = Kind::not_started;
    int status = 0;  // exit status (exited) or signal number (signalled)
    int error = 0;   // errno when not started, 0 when unknown
    fs::path file;   // when not started: the standard input or output file that could not be opened
};
// As run_child; with a time limit (seconds, > 0) the child is stopped once it has run that long.
ChildEnd run_child_limited(const fs::path& program, const std::vector<std::string>& args, const ChildIo& io = {},
                           double time_limit = 0);

// For a program that runs one child at a time (the optimiser), first in main: an interrupt,
// termination or hang-up signal sent to the program alone ends the child that run_child or
// run_child_limited waits for as well (SIGTERM, then SIGKILL after a grace of
// kChildGraceSeconds), and waits for it, before the program ends by that signal. The child runs
// in the program's process group, so a parent that ends the group ends both.
inline constexpr double kChildGraceSeconds = 2;
void end_child_with_program();

// For a parent that must be able to end a child with all it starts: called in the child after
// fork (it is async-signal-safe), it makes the child the leader of a process group of its own;
// end_process_group then kills (SIGKILL) that group, the child and its children alike.
void lead_own_process_group();
void end_process_group(long long leader);

// XDG_DOCUMENTS_DIR, else $HOME/Documents; created when missing.
fs::path documents_folder();
// The folder holding the running program file.
fs::path program_folder();

}  // namespace platform
