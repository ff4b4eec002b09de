// Designs the optimiser evaluates per second with the real quiet simulator, and the best
// capacity after each generation, as a table and a PNG plot.
// Usage: bench_orvik DATA_FOLDER PROGRAM_FOLDER [OUT_PREFIX]. The data folder is an optimiser
// folder with TRACE 1 in its orvik.par (bench/orvik-rate.sh lays one out around the example);
// the program folder holds COILS/FRIMO/IFRIMO and lum. Writes OUT_PREFIX.txt and .png
// (default "convergence" in the data folder).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <evaluation.h>
#include <orvik_run.h>
#include <orvik_state.h>

#include "png_plot.h"

namespace {

// Best capacity after generation g (0: the first population): the running maximum of the
// capacities of the designs the trace lists under "Design g.k".
std::vector<double> best_per_generation(const std::string& trace_path) {
    std::ifstream in(trace_path);
    std::vector<double> best;
    std::string line;
    int generation = -1;
    const std::regex design("^\\s*Design ([0-9]+)\\.[0-9]+.*:$");
    const std::regex capacity("Capacity=([-+0-9.eE]+)");
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.rfind("Best performers", 0) == 0) break;
        if (std::regex_match(line, m, design)) {
            generation = std::stoi(m[1]);
            continue;
        }
        if (generation < 0 || !std::regex_search(line, m, capacity)) continue;
        const double c = std::stod(m[1]);
        while (static_cast<int>(best.size()) <= generation) best.push_back(best.empty() ? 0 : best.back());
        for (std::size_t g = generation; g < best.size(); ++g)
            if (c > best[g]) best[g] = c;
        generation = -1;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER PROGRAM_FOLDER [OUT_PREFIX]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path programs = std::filesystem::absolute(argv[2]);
    const std::string prefix = argc > 3 ? std::filesystem::absolute(argv[3]).string() : "convergence";
    std::error_code ec;
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter data folder %s\n", argv[1]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const int status = orvik::orvik_run(programs.string());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        std::fprintf(stderr, "the optimisation ended with exit code %d\n", status);
        return 1;
    }
    const int designs = orvik::PARAMS.evaluation_count;
    const int runs = designs * (orvik::PARAMS.DUAL_MODE == 1 ? 2 : 1);
    std::printf("designs evaluated       %d\n", designs);
    std::printf("seconds                 %.2f\n", seconds);
    std::printf("designs per second      %.3f\n", designs / seconds);
    std::printf("simulator runs/second   %.3f\n", runs / seconds);

    const std::vector<double> best = best_per_generation("orviktrace.log");
    if (best.empty()) {
        std::fprintf(stderr, "no designs in orviktrace.log (TRACE 1 is needed)\n");
        return 1;
    }
    std::FILE* table = std::fopen((prefix + ".txt").c_str(), "w");
    if (!table) {
        std::fprintf(stderr, "cannot write %s.txt\n", prefix.c_str());
        return 1;
    }
    std::fprintf(table, "generation  best capacity [kW]\n");
    std::printf("\ngeneration  best capacity [kW]\n");
    for (std::size_t g = 0; g < best.size(); ++g) {
        std::fprintf(table, "%10zu  %.4f\n", g, best[g]);
        std::printf("%10zu  %.4f\n", g, best[g]);
    }
    std::fclose(table);
    if (!pngplot::write_png(prefix + ".png", pngplot::plot(best))) {
        std::fprintf(stderr, "cannot write %s.png\n", prefix.c_str());
        return 1;
    }
    std::printf("\ntable %s.txt, plot %s.png\n", prefix.c_str(), prefix.c_str());
    return 0;
}
