// The optimiser program: finds its data folder and runs one optimisation there.
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>

#include <platform.h>

#include "orvik_run.h"

namespace {

// Gives the exit status: what orvik_run returns, or 1 when no folder is found, the folder cannot
// be entered or an exception arrives here.
int run() {
    try {
        const std::string folder = orvik::find_data_folder();
        if (folder.empty()) {
            std::error_code ec;
            const std::filesystem::path docs = platform::documents_folder();
            std::cout << "Cannot find the Orvik data folder: there is no orvik.par in "
                      << std::filesystem::current_path(ec).string() << " and no folder "
                      << (docs / "Quentara" / "Korvex" / "Orvik").string() << "." << std::endl;
            return 1;
        }
        // The learner's files have relative names, such as orviklum.in, so the working directory
        // must change before orvik_run starts.
        std::error_code ec;
        std::filesystem::current_path(folder, ec);
        if (ec) {
            std::cout << "Cannot work in " << folder << ": " << ec.message() << std::endl;
            return 1;
        }
        return orvik::orvik_run();
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so its handler has to come first.
        std::cout << "Orvik stopped: not enough memory for the run (see POPULATIONSIZE in orvik.par)." << std::endl;
    } catch (const std::exception& e) {
        std::cout << "Orvik stopped: " << e.what() << std::endl;
    }
    return 1;
}

}  // namespace

int main() {
    platform::hold_standard_streams();
    // Stopped, the run leaves no simulator or learner writing on into its folder.
    platform::end_child_with_program();
    const int status = run();
    // A run that ended with 0 still gives 1 when console_written is false; a failed run keeps its
    // own status.
    if (!platform::console_written("Orvik") && status == 0) return 1;
    return status;
}
