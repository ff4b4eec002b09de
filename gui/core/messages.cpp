/*
 * Runs a child program to its end and returns its status and output, and lets the recorder answer
 * two dialogs from preset callbacks and flags.
 */
#include "messages.h"

#include <atomic>
#include <unistd.h>

#include <platform.h>

#include "opcdata.h"
#include "optparams.h"
#include "textfile.h"

namespace korvex {

ChildRun Messages::runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                            const std::filesystem::path& folder, std::string_view title) {
    (void)title;
    namespace fs = std::filesystem;
    // The process id and this counter together give runs at the same time different files.
    static std::atomic<int> serial{0};
    std::error_code ec;
    // The output goes to a file of its own outside the data folder, read back and removed.
    const fs::path out = fs::temp_directory_path(ec) /
                         ("korvex-child-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".txt");
    platform::ChildIo io;
    io.working_dir = folder;
    io.stdout_file = out;
    ChildRun run;
    run.status = platform::run_child(program, args, io);
    // A negative status means not started; output is then empty if no file can be read.
    run.started = run.status >= 0;
    run.output = readBytes(out).value_or(std::string());
    fs::remove(out, ec);
    return run;
}

// The callback may change working even when the answer is false.
bool RecordedMessages::editOptimizerParams(Orvik_ParamsDlg& working) {
    if (editParams) editParams(working);
    return paramsOk;
}

bool RecordedMessages::editConditions(EditOpc& opc) {
    if (editOpc) editOpc(opc);
    return opcOk;
}

}  // namespace korvex
