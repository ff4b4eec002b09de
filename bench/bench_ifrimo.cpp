// Rate of whole ifrimo runs on a data folder, and of the coil-model passes they make.
// Usage: bench_ifrimo DATA_FOLDER IFRIMO_PROGRAM [runs, default 20].
// The folder is one that scripts/make-datafolder.sh laid out (bench/ifrimo-rate.sh does both).
// The program is started the given number of times, standard input from /dev/null as the
// optimiser starts it; the passes per run come from one run of the same model in this process
// (the pass counter the drivers keep), since the quiet program reports no count.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "areas/runctl.h"

#include "program/simmain.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER IFRIMO_PROGRAM [runs]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path program = std::filesystem::absolute(argv[2]);
    const long runs = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 20;
    if (runs < 1) {
        std::fprintf(stderr, "runs must be at least 1\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter data folder %s\n", argv[1]);
        return 2;
    }

    std::string command = "'";
    command.append(program.string()).append("' </dev/null >/dev/null 2>&1");
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < runs; ++i) {
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "run %ld of %s failed\n", i + 1, program.c_str());
            return 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // One run in process for the pass count; its console output is not part of the figure.
    std::FILE* quiet = std::freopen("/dev/null", "r", stdin);
    (void)quiet;
    const int status = frimo::runProgram(1);
    const int passes = frimo::RUNCTL.NCALL;

    const double rate = runs / seconds;
    std::printf("runs            %ld\n", runs);
    std::printf("seconds per run %.4f\n", seconds / runs);
    std::printf("runs per second %.2f\n", rate);
    std::printf("passes per run  %d (in-process run, exit status %d)\n", passes, status);
    std::printf("passes/second   %.1f\n", rate * passes);
    return 0;
}
