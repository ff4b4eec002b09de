// Physical sense of the operating conditions, checked as soon as they are read: a value out of
// place or in other units otherwise runs for minutes to a zero or plausible-looking capacity.
#include <array>
#include <cmath>
#include <sstream>
#include <string>

#include "areas/runctl.h"
#include "areas/runin.h"

#include "support/simfiles.h"

#include "run/runsim.h"

namespace frimo {

namespace {

enum class Kind {
    AirTemperature,
    AirPressure,
    Humidity,
    Pressure,
    Temperature,
    Superheat,
    Quality,
    InletQuality,
    MassFlow
};

struct Field {
    const char* name;
    Kind kind;
};

// What records 5 to 9 hold for each run type (index 0 is record 5).
const Field kNone{nullptr, Kind::Pressure};
// clang-format off
const Field kRecords[kLastRunType + 1][5] = {
    {},
    {{"exit pressure (kPa)", Kind::Pressure}, {"exit superheat (K)", Kind::Superheat},
     {"inlet quality", Kind::InletQuality}, {"refrigerant mass flow rate (kg/h)", Kind::MassFlow}, kNone},
    {{"exit pressure (kPa)", Kind::Pressure}, {"exit quality", Kind::Quality}, {"inlet quality", Kind::InletQuality},
     {"refrigerant mass flow rate (kg/h)", Kind::MassFlow}, kNone},
    {{"exit saturation temperature (C)", Kind::Temperature}, {"exit superheat (K)", Kind::Superheat},
     {"inlet quality", Kind::InletQuality}, {"refrigerant mass flow rate (kg/h)", Kind::MassFlow}, kNone},
    {{"exit saturation temperature (C)", Kind::Temperature}, {"exit quality", Kind::Quality},
     {"inlet quality", Kind::InletQuality}, {"refrigerant mass flow rate (kg/h)", Kind::MassFlow}, kNone},
    {{"inlet pressure (kPa)", Kind::Pressure}, {"inlet quality", Kind::InletQuality},
     {"refrigerant mass flow rate (kg/h)", Kind::MassFlow}, kNone, kNone},
    {{"inlet saturation temperature (C)", Kind::Temperature}, {"inlet quality", Kind::InletQuality},
     {"refrigerant mass flow rate (kg/h)", Kind::MassFlow}, kNone, kNone},
    {{"condenser bubble-point temperature (C)", Kind::AirTemperature}, {"condenser subcooling (K)", Kind::Superheat},
     {"evaporator saturation temperature (C)", Kind::Temperature}, {"evaporator superheat (K)", Kind::Superheat},
     {"refrigerant mass flow rate (kg/h)", Kind::MassFlow}},
    {{"exit saturation temperature (C)", Kind::Temperature}, {"minimum exit superheat (K)", Kind::Superheat},
     {"inlet quality", Kind::InletQuality}, {"refrigerant mass flow rate (kg/h)", Kind::MassFlow}, kNone},
};
// clang-format on

std::string range(double lo, double hi) {
    std::ostringstream s;
    s << "outside " << lo << " to " << hi;
    return s.str();
}

// Values of the file as typed (by record; empty where unknown): the fixed-width reals have
// implied decimals, so the number read may not be what was typed.
using Typed = std::array<std::string, 10>;

[[noreturn]] void refuse(const Typed& typed, int record, const char* name, double v, const std::string& expected) {
    const std::string& t = typed[static_cast<std::size_t>(record)];
    if (t.empty()) valueError(kOpcFile, record, name, v, expected);
    valueError(kOpcFile, record, name, std::string_view(t), expected);
}

void within(const Typed& typed, int record, const char* name, double v, double lo, double hi) {
    if (!(v >= lo && v <= hi)) refuse(typed, record, name, v, range(lo, hi));
}

void check(const Typed& typed, int record, const Field& f, double v, double airC) {
    switch (f.kind) {
    case Kind::AirTemperature: within(typed, record, f.name, v, -60, 100); break;
    case Kind::AirPressure: within(typed, record, f.name, v, 50, 200); break;
    case Kind::Humidity: within(typed, record, f.name, v, 0, 1); break;
    case Kind::Pressure: within(typed, record, f.name, v, 1, 20000); break;
    case Kind::Superheat: within(typed, record, f.name, v, 0, 100); break;
    case Kind::Quality: within(typed, record, f.name, v, 0, 1); break;
    case Kind::InletQuality:
        if (!(v >= 0 && v < 1)) refuse(typed, record, f.name, v, "outside 0 to below 1");
        break;
    case Kind::MassFlow:
        if (!(v > 0 && v <= 1e6)) refuse(typed, record, f.name, v, "outside above 0 to 1e+06");
        break;
    case Kind::Temperature:
        within(typed, record, f.name, v, -100, 100);
        // Compared as the drivers receive them (the refrigerant's offset is the single-precision 273.15).
        if (!(runin().TAI > refrigerantKelvin(v))) {
            std::ostringstream air;
            air << "not below the air inlet temperature ";
            if (typed[2].empty())
                air << airC;
            else
                air << typed[2];
            air << " C";
            refuse(typed, record, f.name, v, air.str());
        }
        break;
    }
}

}  // namespace

void CHKOPC(const std::array<std::string, 10>& typed) {
    const int irun = RUNCTL.IRUN;
    const auto& v = runin().VALUE;
    // A blank field reads as 0, which is a value for some of the fields; it is more likely missing.
    static const Field air[3] = {{"air inlet temperature (C)", Kind::AirTemperature},
                                 {"air inlet pressure (kPa)", Kind::AirPressure},
                                 {"air inlet relative humidity", Kind::Humidity}};
    for (int r = 2; r <= 9; ++r) {
        const Field* f = nullptr;
        if (r <= 4)
            f = &air[r - 2];
        else if (irun >= kFirstRunType && irun <= kLastRunType && kRecords[irun][r - 5].name)
            f = &kRecords[irun][r - 5];
        if (f && typed[static_cast<std::size_t>(r)] == "(blank)")
            recordError(kOpcFile, r, std::string(f->name) + " not given (columns 33 to 48 are blank)");
    }
    for (int r = 2; r <= 4; ++r) check(typed, r, air[r - 2], v[r], v[2]);
    if (irun < kFirstRunType || irun > kLastRunType) return;
    for (int r = 5; r <= 9; ++r) {
        const Field& f = kRecords[irun][r - 5];
        if (f.name) check(typed, r, f, v[r], v[2]);
    }
    // Operating points no coil reaches: the drivers would step the flow for ever towards them.
    if ((irun == kRunExitPressureQuality || irun == kRunExitSatQuality) && !(v[6] > v[7])) {
        std::ostringstream e;
        e << "not above the inlet quality " << (typed[7].empty() ? std::to_string(v[7]) : typed[7]);
        refuse(typed, 6, kRecords[irun][1].name, v[6], e.str());
    }
    if (irun == kRunDistributor && !(v[5] > v[7])) {
        std::ostringstream e;
        e << "not above the evaporator saturation temperature " << (typed[7].empty() ? std::to_string(v[7]) : typed[7])
          << " C";
        refuse(typed, 5, kRecords[kRunDistributor][0].name, v[5], e.str());
    }
}

}  // namespace frimo
