// Generation of the refrigerant property table from the fluid library: the configuration
// dialog on the console and the generator that computes and writes the table file.
#pragma once

#include <string>

namespace frimo {

// Where the generator writes and what the complete file carries around the body.
struct TblgenArea {
    std::string OUTFILE = "TABLE.CND";  // file the generator writes (replaced when it exists)
    std::string TITLE;                  // title record and trailer title (the refrigerant's name)
};
// The output file and title of the generator (its program and tests set them).
TblgenArea& tblgenSettings();

// Search settings of the entropy search that finds the upper enthalpy of the table: positive
// so that the search runs (with zeros it would never give an enthalpy).
inline constexpr int kEntropySearchPasses = 50;
inline constexpr double kEntropySearchTol = 1e-5;  // J/(mol K)

// Configuration dialog, then the generator, then ITABLE = 1. The current configuration is
// shown first only when ITABLE is not 0. Answers are read from the standard input; the end
// of the input in the middle of the dialog ends the program (Stop 2).
void TBLDLG();
// The same dialog without the generator and without touching ITABLE; the configuration is
// shown first only when SHOW is not 0.
void TBLCFG(int SHOW);
// Computes every entry of the table for the PTABLE header and REFMIX (library set up for
// it), stores it in PTABLE and writes the complete property table file to TBLGEN.OUTFILE:
// title record, header, body, trailer. Sets TABFILE to "TABLE.evp".
void WRTABLE();

}  // namespace frimo
