// The optimiser program: finds its data folder and runs one optimisation there.
#include "run.h"

#include <filesystem>
#include <iostream>

int main() {
    const std::string folder = orvik::find_data_folder();
    if (folder.empty()) {
        std::cout << "Cannot find the Orvik data folder (Quentara/Korvex/Orvik in the documents folder)." << std::endl;
        return 1;
    }
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) {
        std::cout << "Cannot work in " << folder << ": " << ec.message() << std::endl;
        return 1;
    }
    return orvik::orvik_run();
}
