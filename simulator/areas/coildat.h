// The coil as the coil file describes it, with the values derived while reading it.
// Per-coil fields are indexed by the coil index (1 or 2, slot 0 unused) first; tube, row
// and profile-point indices are 1-based as well. Lengths are in metres once RDCOIL returns.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace frimo {

inline constexpr int kCoils = 2;
inline constexpr int kMaxTubes = 130;
inline constexpr int kMaxRows = 5;
inline constexpr int kMaxProfFile = 16;  // profile points a coil file may give
inline constexpr int kMaxProf = 18;      // after the start and end points are added
// Density of the standard air that the coil file's air volume flow is quoted in, kg/m3 (a
// single-precision figure widened); the air mass flow and every volume flow shown use it.
inline constexpr double kStdAirDensity = static_cast<double>(1.199782f);

template <class T> using PerCoil = std::array<T, kCoils + 1>;
template <class T> using PerTube = std::array<T, kMaxTubes + 1>;

// Inner surface of the tubes (ISUR of the coil file, SEGCOM.ISUR of the tube marched).
inline constexpr int kSurfSmooth = 1, kSurfRifled = 2, kSurfTape = 3;  // tape: twisted-tape insert

// ICIRC's mark of a tube the coil file leaves unconnected.
inline constexpr int kTubeUnconnected = 999;

struct CoildatArea {
    std::array<std::string, 7> TITLE{};  // titles 1..6, 50 characters once filled
    std::string STITLE;                  // 45 characters of the title read last
    PerCoil<double> DI{}, DO{};
    PerCoil<double> DEQ{};       // diameter of a circle of a tube's face share
    PerCoil<double> PT{}, PL{};  // tube pitch, depth-row pitch
    PerCoil<double> TLEN{}, HFACE{}, OFFS{};
    PerCoil<double> FPITCH{}, FTHK{};
    PerCoil<double> FINK{}, TUBEK{};     // kW/(m K)
    PerCoil<double> AIRM{};              // air mass flow of one slab, kg/s
    PerCoil<double> ISGEOA{}, ISGEOB{};  // twisted-tape twist ratio and thickness (not read)
    PerCoil<double> FANPW{};             // W
    PerCoil<int> NSLAB{};
    PerCoil<int> NROWS{};
    PerCoil<int> NTR1{};
    PerCoil<int> IFIN{};                          // 1 flat, 2 wavy, 3 lanced, 4 louvered
    PerCoil<std::array<int, kMaxRows + 1>> NT{};  // [coil][row]
    PerCoil<PerTube<int>> ICIRC{};                // [coil][tube]: feeder, 0 inlet, kTubeUnconnected
    // Where the circuitry came from, for the messages of the circuit set-up: the file and the
    // record that starts the values of tubes 10 (g - 1) + 1 to 10 g (empty and 0: not read from a file).
    PerCoil<std::string> CIRCFILE{};
    PerCoil<std::array<int, kMaxTubes / 10 + 1>> CIRCREC{};
    PerCoil<int> MULT{};
    PerCoil<int> NTOT{};
    PerCoil<int> ISUR{};  // kSurfSmooth, kSurfRifled, kSurfTape
    PerCoil<int> NPROF{};
    PerCoil<std::array<double, kMaxProf + 1>> PLOC{};  // [coil][point], ascending from 0
    PerCoil<std::array<double, kMaxProf + 1>> PVEL{};  // m/s
    PerCoil<double> FAHTC{}, FRHTC{}, FRDP{};          // correction multipliers
    PerTube<double> DPFAC{};                           // distributor pressure-drop factor per tube
};
inline CoildatArea COILDAT;

// Reads the coil file (a 30-character, blank-padded name) into the entries of coil index
// icoil (1 or 2). Missing file, unreadable trailer records and counts or codes the coil model
// cannot take end the program (Stop) after a console message and a pause; a malformed record
// among the geometry, circuitry and profile records throws recio::RecordError.
void RDCOIL(std::string_view fileName, int icoil);

}  // namespace frimo
