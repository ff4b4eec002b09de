// Identification and header data of each slot's fluid file.
#pragma once

#include <array>
#include <string>

#include "core/libstate.h"

namespace veltrix {

inline constexpr int kInfoSections = 8;  // DOI/WEB sections: FE/BW, VS, TC, EC, ST, DE, ML, SB

struct FldinfoArea {
    PerSlot<std::string> hname;  // short name (header line 1); used in error 102
    PerSlot<std::string> hcas;   // CAS number, 12
    PerSlot<std::string> hfullname, hformulaline, hformula, hsynonym;
    PerSlot<std::string> hrefdef;              // default reference-state code, 3
    PerSlot<std::array<double, 4>> refvals{};  // T0, P0, H0, S0 after an "OT" reference code
    PerSlot<double> hfileversion{};            // tells older transport-block layouts apart
    PerSlot<std::string> hfamily, hunnumber, hinchi, hinchikey, hsafety;
    PerSlot<std::string> haltid;  // 15
    PerSlot<std::string> hhash;   // 10
    PerSlot<double> gwp{}, odp{}, hcombust{};
    PerSlot<double> dcpfus{}, hfus{}, vfus{}, pfusref{}, tfusref{};
    PerSlot<std::array<std::string, kInfoSections + 1>> hdoi, hweb;
    PerSlot<double> tctrue{}, dctrue{};
    PerSlot<std::string> hinpnme;          // the name given to the reader
    PerSlot<int> ihashnum{}, ialtidnum{};  // identification numbers of the hash and the ALTID
};
inline FldinfoArea FLDINFO;

}  // namespace veltrix
