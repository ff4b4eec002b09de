// Property table generator: sets up the library for one pure refrigerant and runs the table
// configuration dialog answered from the standard input, so that a table is one command.
//   tblgen NAME OUTFILE [FOLDER]   (FOLDER holds the folder "fluids"; default the current one)
#include "ptable.h"
#include "runctl.h"
#include "simfiles.h"
#include "tblgen.h"

#include <setup.h>
#include <vxtypes.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace frimo;
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: tblgen NAME OUTFILE [FOLDER]\n";
        return 2;
    }
    const std::string name = argv[1];
    const std::filesystem::path outfile = std::filesystem::absolute(argv[2]);
    try {
        if (argc == 4) std::filesystem::current_path(argv[3]);
        // Pure fluids only: a blend needs the mixing parameters and its own mass fractions.
        RefmixArea& m = REFMIX;
        m.NCOMP = 1;
        m.ICOMP[1] = 1;
        m.XMASS[1] = 1;
        m.XMOLE[1] = 1;
        m.CNAME[1] = name;
        m.CNAME[1].resize(10, ' ');
        m.REFST = "ASH";
        int ierr = 0;
        std::string herr;
        const std::vector<std::string> files{veltrix::fixlen("fluids\\" + name + ".fld", 255)};
        veltrix::SETUP(1, files, veltrix::fixlen("", 255), m.REFST, ierr, herr);
        if (ierr > 0) {
            std::cerr << " Fluid set-up failed: " << veltrix::rtrim(herr) << '\n';
            return 2;
        }
        RUNCTL.IUNITS = 1;
        RUNCTL.TUNIT = 'C';
        PTABLE.ITABLE = 0;
        TBLGEN.OUTFILE = outfile.string();
        TBLGEN.TITLE = name;
        TBLDLG();
    } catch (const Stop& s) {
        return s.status();
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << " " << e.what() << '\n';
        return 2;
    }
    return 0;
}
