// The simulator program: start-up, the run, and the end of the program.
#pragma once

namespace frimo {

// Steps of the start-up up to the run: stale result and diagnostics files, the diagnostics
// file, the property table and its switch, the fluid set-up, composition and critical point.
void STARTUP(int iquiet);
// The start-up's steps, shared with the callable start-up: clear the composition (keeping the
// component molar masses and the wrappers' composition when asked), read the property table
// and its switch (false after the missing-table message and pause), set up the fluids.
void clearMixture(bool keepMolarMasses);
bool readTableFiles();
void setUpFluids();
// The interactive build's closing banner and wait for Enter.
void ENDBANR();
// The whole program; always ends with frimo::Stop.
[[noreturn]] void SIMMAIN(int iquiet);
// SIMMAIN with every way out turned into an exit status, the files closed on the way.
int runProgram(int iquiet);

}  // namespace frimo
