// Physical sense of the operating conditions, checked as soon as they are read: a value out of
// place or in other units otherwise runs for minutes to a zero or plausible-looking capacity.
#include "run/runsim.h"

#include "areas/runctl.h"
#include "areas/runin.h"
#include "support/simfiles.h"

#include <cmath>
#include <sstream>
#include <string>

namespace frimo {

namespace {

enum class Kind { AirTemperature, AirPressure, Humidity, Pressure, Temperature, Superheat, Quality, InletQuality, MassFlow };

struct Field {
    const char* name;
    Kind kind;
};

// What records 5 to 9 hold for each run type (index 0 is record 5).
const Field kNone{nullptr, Kind::Pressure};
const Field kRecords[9][5] = {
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

std::string range(double lo, double hi) {
    std::ostringstream s;
    s << "outside " << lo << " to " << hi;
    return s.str();
}

void within(int record, const char* name, double v, double lo, double hi) {
    if (!(v >= lo && v <= hi)) valueError(kOpcFile, record, name, v, range(lo, hi));
}

void check(int record, const Field& f, double v, double airC) {
    switch (f.kind) {
    case Kind::AirTemperature: within(record, f.name, v, -60, 100); break;
    case Kind::AirPressure: within(record, f.name, v, 50, 200); break;
    case Kind::Humidity: within(record, f.name, v, 0, 1); break;
    case Kind::Pressure: within(record, f.name, v, 1, 20000); break;
    case Kind::Superheat: within(record, f.name, v, 0, 100); break;
    case Kind::Quality: within(record, f.name, v, 0, 1); break;
    case Kind::InletQuality:
        if (!(v >= 0 && v < 1)) valueError(kOpcFile, record, f.name, v, "outside 0 to below 1");
        break;
    case Kind::MassFlow:
        if (!(v > 0 && v <= 1e6)) valueError(kOpcFile, record, f.name, v, "outside above 0 to 1e+06");
        break;
    case Kind::Temperature:
        within(record, f.name, v, -100, 100);
        // Compared as the drivers receive them (the refrigerant's offset is the single-precision 273.15).
        if (!(RUNIN.TAI > refrigerantKelvin(v))) {
            std::ostringstream air;
            air << "not below the air inlet temperature " << airC << " C";
            valueError(kOpcFile, record, f.name, v, air.str());
        }
        break;
    }
}

}  // namespace

void CHKOPC() {
    const int irun = RUNCTL.IRUN;
    const auto& v = RUNIN.VALUE;
    check(2, {"air inlet temperature (C)", Kind::AirTemperature}, v[2], v[2]);
    check(3, {"air inlet pressure (kPa)", Kind::AirPressure}, v[3], v[2]);
    check(4, {"air inlet relative humidity", Kind::Humidity}, v[4], v[2]);
    if (irun < 1 || irun > 8) return;
    for (int r = 5; r <= 9; ++r) {
        const Field& f = kRecords[irun][r - 5];
        if (f.name) check(r, f, v[r], v[2]);
    }
}

}  // namespace frimo
