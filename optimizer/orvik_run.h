// The optimiser's run: start-up, first population, generations, logs and best designs.
#pragma once

#include <string>

namespace orvik {

// Runs the optimisation in the current directory (the data folder). program_folder, when not
// empty, replaces the folder the simulator programs are looked for in. Returns the exit code.
int orvik_run(const std::string& program_folder = {});
// The data folder: the current one when it holds the parameter file, else the documents rule.
// Empty when there is none.
std::string find_data_folder();

}  // namespace orvik
