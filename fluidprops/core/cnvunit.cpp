// CNVUNIT and CNVGAGE: property values between internal units and the units of a unit system.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/units.h"

namespace veltrix {

namespace {

std::size_t fieldLen(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

void unitError(int& errcode, std::string& errmsg) { RECERR(kErrUnitUnavailable, 0, "", "", 0, 0, 0, errcode, errmsg); }

bool systemInRange(int sys) { return sys >= -40 && sys <= 40; }

// The kinds an output may be measured in directly (negative dimension codes).
bool directKind(int c) {
    static constexpr int kinds[] = {9, 10, 11, 12, 14, 17, 27, 37, 38};
    for (int k : kinds)
        if (k == c) return true;
    return false;
}

// A table text cut at its first blank; a quotient goes into parentheses.
std::string factorText(int code, bool keepOffset) {
    std::string t(unitText(code));
    t = t.substr(0, t.find(' '));
    if (!keepOffset) {
        if (t == "C")
            t = "K";
        else if (t == "F")
            t = "R";
        else if (t == "psig")
            t = "psia";
    }
    return t;
}

std::string inParens(const std::string& t) { return t.find('/') != std::string::npos ? "(" + t + ")" : t; }

struct DimFactor {
    int exp;
    std::string text;
};

// The unit text of a dimension code in system s, e.g. (kJ/kg)/K or (kg/m^3)/[MPa*K].
std::string composedText(int s, int e, int eT, int eP, int eD, int eE) {
    int eV = 0;
    if (eD < 0) {
        eV = -eD;
        eD = 0;
    }
    const std::string vt = factorText(unitCode(s, 4), false);
    const std::string tt = factorText(unitCode(s, 1), e == 1);
    const std::string pt = factorText(unitCode(s, 2), e == 10);
    const std::string dt = factorText(unitCode(s, 3), false);
    const std::string et = factorText(unitCode(s, 6), false);
    if (e == 1000) return et;
    if (e == 100) return dt;
    if (e == 900) return vt;

    const std::array<DimFactor, 5> order = {
        {{eE, inParens(et)}, {eD, inParens(dt)}, {eP, inParens(pt)}, {eT, inParens(tt)}, {eV, inParens(vt)}}};
    int npos = 0, nneg = 0;
    for (const DimFactor& f : order) {
        if (f.exp > 0) ++npos;
        if (f.exp < 0) ++nneg;
    }
    std::string out = (npos == 0 && nneg > 0) ? "1" : "";
    auto pass = [&out, &order](bool positive) {
        for (const DimFactor& f : order) {
            if (positive ? f.exp <= 0 : f.exp >= 0) continue;
            const int mag = std::abs(f.exp);
            out += f.text;
            // Appended piece by piece: g++ 12 takes "^" + std::to_string(mag) for an
            // overlapping copy at -O3 (-Wrestrict, a false alarm).
            if (mag >= 2 && mag <= 4) {
                out += '^';
                out += std::to_string(mag);
            }
            out += "*";
        }
        if (!out.empty() && out.back() == '*') out.pop_back();
    };
    pass(true);
    if (nneg == 1) out += "/";
    if (nneg > 1) out += "/[";
    pass(false);
    if (nneg > 1) out += "]";
    return out.empty() ? "-" : out;
}

// The label: the name (up to its first triple blank), the index and the unit in braces.
std::string decoratedLabel(const std::string& label, int labelLen, int index, const std::string& unit) {
    const std::string field = fixlen(label, fieldLen(labelLen));
    const std::size_t triple = field.find("   ");
    // A name without a triple blank fills its field: it counts as empty.
    std::string out = triple == std::string::npos ? "" : field.substr(0, triple);
    if (index > 0) {
        const int shown = index < 10 ? index : index % 100;
        out += "(";
        if (index >= 10 && shown < 10) out += "0";
        out += std::to_string(shown) + ")";
    }
    const std::string padded = fixlen(unit);
    out += " {" + padded.substr(0, padded.find("  ")) + "}";
    return out;
}

// CNVUNIT's conversion, which CNVGAGE also takes before any setup (it fills the tables itself).
double convertValue(double value, int sys, int kind, const double* z, std::string& unit, int unitLen, int& errcode,
                    std::string& errmsg) {
    clearErr(errcode, errmsg);
    unit = blankText(fieldLen(unitLen));
    if (!systemInRange(sys)) {
        unitError(errcode, errmsg);
        return value;
    }
    const double m = MIXMM(z);
    int u = 0;
    if (kind >= 100) {
        u = kind;
    } else if (kind > kUnitKinds) {
        unitError(errcode, errmsg);
        return value;
    } else {
        const int k = kind <= 0 ? 1 : kind == 5 ? 6 : kind;
        u = unitCode(std::abs(sys), k);
    }
    if (u < 1 || u > kUnitCodeMax) {
        unitError(errcode, errmsg);
        return value;
    }
    unit = fixlen(unitText(u), fieldLen(unitLen));
    return units::convertByCode(units::findUnitCode(u), value, units::unitEnv(sys > 0 ? -1 : 1, m));
}

}  // namespace

double CNVUNIT(double value, int sys, int kind, const double* z, std::string& unit, int unitLen, int& errcode,
               std::string& errmsg) {
    // The unit tables and a mass-based unit's molar mass come with a fluid system.
    if (refuseWithoutSystem("CNVUNIT", errcode, errmsg) || refuseBadSelection("CNVUNIT", errcode, errmsg)) {
        unit = blankText(fieldLen(unitLen));
        return units::kNotSet;
    }
    return convertValue(value, sys, kind, z, unit, unitLen, errcode, errmsg);
}

void CNVGAGE(int sys, int dimcode, int textflag, int index, const double* z, std::string& label, int labelLen,
             double value, double& converted, std::string& unit, int unitLen, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    converted = value;
    unit.assign(fieldLen(unitLen), ' ');
    if (!systemInRange(sys)) {
        unitError(errcode, errmsg);
        return;
    }
    if (UNITTABLES.DIMCODES[1] == 0) UNITINI();
    const int s = std::abs(sys);
    std::string text;

    if (dimcode < 0) {
        const int c = -dimcode;
        if (directKind(c)) {
            const int code = unitCode(s, c);
            if (textflag > 0) text = std::string(unitText(code));
            if (!units::isMarker(value)) {
                if (code == 0) {
                    // A system without this kind's unit: converting by kind 0 would read a
                    // temperature unit of another row.
                    unitError(errcode, errmsg);
                } else {
                    std::string u;
                    converted = convertValue(value, c, code, z, u, 0, errcode, errmsg);
                }
            }
        }
    } else {
        auto exponent = [](int digit) { return digit >= 6 ? digit - 10 : digit; };
        const int eT = exponent(dimcode % 10), eP = exponent(dimcode / 10 % 10), eD = exponent(dimcode / 100 % 10),
                  eE = exponent(dimcode / 1000);
        if (!units::isMarker(value)) {
            const int tsys = unitCode(s, 1), psys = unitCode(s, 2);
            const int tcode = tsys == 102 ? 101 : tsys == 104 ? 103 : tsys;
            const int pcode = psys == 162 ? 158 : psys;
            const int kinds[4] = {tcode, pcode, 3, 6};
            double f[4];
            // Each factor is CNVUNIT(1.0, -s, kind): the size of the system's unit in internal
            // units. Done here without the unit texts, since every output converts through it.
            const units::UnitEnv env = units::unitEnv(1, MIXMM(z));
            for (int i = 0; i < 4; ++i) {
                const int u = kinds[i] >= 100 ? kinds[i] : unitCode(s, kinds[i]);
                if (u < 1 || u > kUnitCodeMax) {
                    f[i] = 1.0;
                    if (errcode == 0) unitError(errcode, errmsg);
                } else {
                    f[i] = units::convertByCode(units::findUnitCode(u), 1.0, env);
                }
            }
            if (dimcode == 1 && tsys == 102) {
                converted = value - 273.15;
            } else if (dimcode == 1 && tsys == 104) {
                converted = (value - 273.15) / 0.5555555555555556 + 32;
            } else if (dimcode == 10 && psys == 162) {
                converted = (value / 1000 - 0.101325) / 0.006894757293168362;
            } else {
                const double factor = std::pow(f[0], eT) * std::pow(f[1], eP) * std::pow(f[2], eD) * std::pow(f[3], eE);
                converted = SDIVBIG(value, factor);
            }
        }
        if (textflag != 0) text = composedText(s, dimcode, eT, eP, eD, eE);
    }

    if (textflag == 0) return;
    unit = fixlen(text, fieldLen(unitLen));
    if (textflag > 0) label = fixlen(decoratedLabel(label, labelLen, index, text), fieldLen(labelLen));
}

}  // namespace veltrix
