// Property table generator: sets up the library for one refrigerant and runs the table
// configuration dialog answered from the standard input, so that a table is one command.
//   tblgen NAME OUTFILE [FOLDER [COMPONENT MASSFRACTION ...]]
// FOLDER holds the folder "fluids" (default the current one). Without a component list NAME is
// a pure fluid (its file fluids\NAME.fld, or the file whose header gives NAME as its short
// name, full name or synonym: R290, R600a, R717 ...; a pseudo-pure fluid file is named as it
// is, as in R410A.PPF); with one, NAME is the blend's title and its components are set up with
// the mixing parameters of fluids\HMX.bnc, as the start-up does.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <platform.h>

#include <recio.h>

#include <veltrix.h>

#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/simfiles.h"

#include "tblgen/fluidnames.h"
#include "tblgen/tblgen.h"

namespace {

bool parseFraction(const std::string& text, double& v) {
    // stod also reads a hexadecimal number, which no one means for a fraction.
    if (text.find_first_of("xX") != std::string::npos) return false;
    try {
        std::size_t used = 0;
        v = std::stod(text, &used);
        return used == text.size() && v > 0 && v <= 1;
    } catch (const std::exception&) {
        return false;
    }
}

// A blend is not one fluid file: say how to give it, and which of the bundled files hold it.
std::string blendHint(const std::string& name, const std::filesystem::path& fluids) {
    namespace fs = std::filesystem;
    std::string up = name;
    for (char& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string text =
        " A blend is given by its components and mass fractions:\n"
        "   tblgen NAME OUTFILE FOLDER COMPONENT FRACTION [COMPONENT FRACTION ...]\n"
        "   e.g. tblgen R410A TABLE.evp . R32 0.5 R125 0.5\n";
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fluids, ec)) {
        std::string f = e.path().filename().string();
        for (char& ch : f) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (f == up + ".PPF")
            text += " or as the pseudo-pure fluid file of " + name + ": tblgen " + e.path().filename().string() +
                    " OUTFILE FOLDER\n";
    }
    text += " The package's data/mixtures/" + up +
            ".MIX, where there is one, names the blend's components;"
            " its comment gives their mass fractions.\n";
    return text;
}

int generate(int argc, char** argv) {
    using namespace frimo;
    if (argc < 3 || (argc > 4 && argc % 2 != 0)) {
        std::cerr << "usage: tblgen NAME OUTFILE [FOLDER [COMPONENT MASSFRACTION ...]]\n";
        return 2;
    }
    const std::string name = argv[1];
    const std::filesystem::path outfile = std::filesystem::absolute(argv[2]);
    std::vector<std::string> comps;
    std::vector<double> fractions;
    for (int a = 4; a + 1 < argc; a += 2) {
        double w = 0;
        if (!parseFraction(argv[a + 1], w)) {
            std::cerr << " Bad mass fraction for " << argv[a] << ": " << argv[a + 1] << '\n';
            return 2;
        }
        comps.emplace_back(argv[a]);
        fractions.push_back(w);
    }
    if (comps.empty()) {
        comps.push_back(name);
        fractions.push_back(1.0);
    }
    if (static_cast<int>(comps.size()) > kMaxTableComp) {
        std::cerr << " A table serves at most " << kMaxTableComp << " components\n";
        return 2;
    }
    double sum = 0;
    for (double w : fractions) sum += w;
    if (std::abs(sum - 1) > 1e-9) {
        std::cerr << " The mass fractions add up to " << sum << ", not 1\n";
        return 2;
    }
    try {
        if (argc >= 4) {
            std::error_code ec;
            if (!std::filesystem::is_directory(argv[3], ec)) {
                std::cerr << " The data folder " << argv[3]
                          << (std::filesystem::exists(argv[3], ec) ? " is not a folder" : " does not exist")
                          << " (it holds the folder fluids with the fluid files).\n";
                return 2;
            }
            std::filesystem::current_path(argv[3]);
        }
        const auto folder = platform::resolve_existing("fluids");
        if (!folder || !std::filesystem::is_directory(*folder)) {
            std::cerr << " tblgen needs the folder fluids (the fluid files *.FLD and, for blends, HMX.BNC) in "
                      << std::filesystem::current_path().string() << '\n';
            return 2;
        }
        for (std::string& c : comps) {
            const auto stem = fluidStem(c, *folder);
            if (!stem) {
                std::cerr << " Unknown fluid " << c << ". The bundled fluids are:\n";
                for (const BundledFluid& f : bundledFluids(*folder)) {
                    std::string names;
                    for (const std::string& n : f.names) names += (names.empty() ? "" : ", ") + n;
                    std::cerr << "   " << f.stem << (names.empty() ? "" : " (" + names + ")") << '\n';
                }
                std::cerr << blendHint(c, *folder);
                return 2;
            }
            c = *stem;
        }
        RefmixArea& m = REFMIX;
        m.NCOMP = static_cast<int>(comps.size());
        std::vector<std::string> files;
        for (int k = 1; k <= m.NCOMP; ++k) {
            m.ICOMP[k] = k;
            m.XMASS[k] = fractions[k - 1];
            m.CNAME[k] = comps[k - 1].substr(0, 10);
            m.CNAME[k].resize(10, ' ');
            m.FLDPATH[k] = veltrix::fixlen("fluids\\" + fluidFileName(comps[k - 1]), 255);
            files.push_back(m.FLDPATH[k]);
        }
        m.MIXPATH = veltrix::fixlen(m.NCOMP > 1 ? "fluids\\HMX.bnc" : "", 255);
        m.REFST = "ASH";
        int ierr = 0;
        std::string herr;
        veltrix::SETUP(m.NCOMP, files, m.MIXPATH, m.REFST, ierr, herr);
        if (ierr > 0 && !veltrix::rtrim(herr).starts_with("[SETUP warning")) {
            std::cerr << " Fluid set-up failed: " << veltrix::rtrim(herr) << '\n';
            return 2;
        }
        // A reference-state warning says what the library does instead, and the table is still right.
        if (ierr != 0) std::cerr << " Note: " << veltrix::rtrim(herr) << '\n';
        if (m.NCOMP == 1) {
            m.XMOLE[1] = 1;
        } else {
            veltrix::MAS2MOL(m.XMASS.data(), m.XMOLE.data(), m.WMMIX);
        }
        for (int k = 1; k <= m.NCOMP; ++k) {
            double wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas;
            veltrix::CMPINFO(k, wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas);
            m.WMCOMP[k] = wmm;
        }
        RUNCTL.IUNITS = 1;
        RUNCTL.TUNIT = 'C';
        PTABLE.ITABLE = 0;
        tblgenSettings().OUTFILE = outfile.string();
        tblgenSettings().TITLE = name;
        TBLDLG();
    } catch (const Stop& s) {
        return s.status();
    } catch (const recio::WriteError& e) {
        // The table is written beside its place and renamed at the end: nothing of it is left,
        // and an earlier table stands as it was.
        std::cerr << " Cannot write the table " << tblgenSettings().OUTFILE << ": " << e.reason() << ".\n";
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << " " << e.what() << '\n';
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::hold_standard_streams();
    const int status = generate(argc, argv);
    // The dialog's questions and refusals are the console: lost, the answers were given blind.
    if (!platform::console_written("tblgen") && status == 0) return 1;
    return status;
}
