// Fluid strings: names with an optional composition, parsed and set up in one call.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "veltrix.h"

#include "core/clocale.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"
#include "core/predefmix.h"
#include "core/splnstate.h"
#include "core/textutil.h"

#include "setup/flags.h"
#include "setup/mixfile.h"
#include "setup/setup.h"

namespace veltrix {

namespace {

// Text ends at the first NUL, as in a C string; without one, find gives npos and the whole view is
// kept.
std::string_view given(std::string_view s) { return s.substr(0, s.find('\0')); }

// The copy has the same length as s, so a position found in it also holds in the original. The
// cast matters because toupper is undefined for negative char values.
std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Blank and Bad both mean that no number stands here: between alternating names and values the
// piece is then the next name, after a bar it is an error.
enum class Num { Blank, Bad, One, More };

// One list-directed value from piece: the first item (up to a blank, comma or slash) must be
// a number. More: a second item follows, which a piece of one value may not hold.
Num readNumber(std::string_view piece, double& value) {
    const std::size_t b = piece.find_first_not_of(' ');
    if (b == std::string_view::npos) return Num::Blank;
    std::string_view rest = piece.substr(b);
    const std::size_t e = std::min(rest.find_first_of(" ,/"), rest.size());
    std::string item(rest.substr(0, e));
    if (item.empty()) return Num::Bad;
    // A d exponent is read as e, so 5d-1 is 0.5. The character test also keeps out words such as
    // nan and inf, which a C number reader would accept.
    for (char& c : item) {
        if (c == 'd' || c == 'D') c = 'e';
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return Num::Bad;
    }
    char* end = nullptr;
    const double v = strtodC(item.c_str(), &end);
    // The item must be used up entirely: "1e" passes the character test but stops after the 1. An
    // overflow to infinity is refused as well.
    if (end != item.c_str() + item.size() || !std::isfinite(v)) return Num::Bad;
    value = v;
    const std::string_view after = rest.substr(e);
    // A lone closing slash is allowed, so "0.5 /" is One, while "0.5 0.5" is More.
    const std::size_t more = after.find_first_not_of(" ,");
    if (more != std::string_view::npos && after.substr(more) != "/") return Num::More;
    return Num::One;
}

// Position of the earlier of ";" and "*"; npos when neither.
std::size_t valueSeparator(std::string_view s) { return std::min(s.find(';'), s.find('*')); }

bool blankRest(std::string_view s) { return isblank(s); }

// Whether the 10000-character text long holds s followed by blanks only.
bool sameLongText(const std::string& lng, std::string_view s) {
    // The order of the tests matters: an s longer than the text fails the compare, so the
    // subtraction after it cannot wrap around.
    static const std::string blanks(kLongTextLen, ' ');
    return lng.size() == kLongTextLen && lng.compare(0, s.size(), s) == 0 &&
           std::memcmp(lng.data() + s.size(), blanks.data(), kLongTextLen - s.size()) == 0;
}

}  // namespace

// Splits the string into names and fractions but loads nothing; SETUPSTR does that when newflag
// comes back as 1. names returns padded to its full length. x is input as well as output: it is
// checked against a loaded predefined mixture, and overwritten only when there are fractions to
// put there.
void READFLUIDSTRING(std::string_view fluidstr, std::string& names, int& massflag, int& mixfileflag, int& newflag,
                     int& ncomp, double* x, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    StrpathArea& sp = STRPATH;
    // The string without its trailing blanks: the padded 10000-character form is compared
    // and stored only where needed, since the call repeats the same or a blank string.
    const std::string_view given0 = given(fluidstr);
    const std::string_view str = rtrim(given0.substr(0, std::min(given0.size(), kLongTextLen)));
    const bool blank = isblank(str);
    // These values describe the fluid already loaded and are what the early returns below hand
    // back.
    massflag = 0;
    newflag = -1;
    ncomp = MIXSEL.numcomp;
    mixfileflag = 0;
    if (!sameLongText(names, str)) {
        names.assign(str);
        names.resize(kLongTextLen, ' ');
    }
    sp.parsed.fill(0);
    const int nc = veltrix::ncomp();

    const PredefmixArea& pm = PREDEFMIX;
    // The loaded predefined mixture may be named with or without ".MIX". An x of zeros is filled
    // with its composition, a matching x passes, and any other is refused, since the name already
    // fixes the fractions.
    if (pm.count != 0 && pm.count == MIXSEL.numcomp && !blank) {
        std::string u = upper(str);
        const std::size_t cut = u.find(".MIX");
        if (cut != std::string::npos) u.erase(cut);
        if (rtrim(u) == pm.name) {
            double s = 0, d = 0;
            for (int i = 1; i <= nc; ++i) {
                s += std::fabs(x[i]);
                d += std::fabs(x[i] - pm.x[i]);
            }
            if (s > 0 && !NEARZERO(d)) {
                RECERR(kErrPredefinedMixComposition, 0, "Veltrix", "", 0, 0, 0, errcode, errmsg);
                return;
            }
            if (s <= 0)
                for (int i = 1; i <= nc; ++i) x[i] = pm.x[i];
        }
    }
    // The same string again needs no work unless a switch has raised needsetup since.
    if (!sp.remembered.empty() && sameLongText(sp.remembered, str) && SETUPSTATUS.needsetup == 0) return;
    // A blank string keeps the loaded fluid: it must not replace the remembered one, or the
    // next call with the loaded fluid's string would load it again.
    if (blank) return;
    sp.remembered = names;

    newflag = 1;
    ncomp = 0;
    std::string text(rtrim(str));
    const std::string up = upper(text);
    if (up.find(".MIX") != std::string::npos) mixfileflag = 1;
    // The word is cut off before the pieces are read: in "R32;0.5;R125;0.5 MASS" the last piece
    // would otherwise hold a second item and be refused.
    if (const std::size_t e = up.find("MASS"); e != std::string::npos) {
        massflag = 1;
        text.erase(e);
    }
    // Blanking the remembered string makes the next call parse the same text again, instead of
    // taking it for a loaded fluid.
    auto fail = [&](int number, int insert, std::string_view extra) {
        ncomp = 0;
        sp.remembered = blankText(kLongTextLen);
        RECERR(number, insert, "READFLUIDSTRING", extra, 0, 0, 0, errcode, errmsg);
    };
    // 906 names the string the caller gave.
    const std::string whole(str);
    auto badString = [&] { fail(kErrFluidString, 1, whole); };
    // Three shapes follow: no bar and no separator is a single name, separators alone mean names
    // and values in turn, and a bar puts the names on its left and the fractions on its right.
    std::size_t f = text.find('|');
    if (f == std::string::npos) f = text.find('~');
    const bool listed = valueSeparator(text) != std::string::npos;

    if (f == std::string::npos && !listed) {
        ncomp = 1;
        const std::string t(rtrim(text));
        // A bare name of this pattern is taken as a mixture file: "R410A" becomes "R410A.MIX",
        // while "R32" is too short and stays a fluid name.
        const std::string head = t.substr(0, 2);
        if (t.find('.') == std::string::npos && (t.size() == 4 || t.size() == 5) &&
            (head == "R4" || head == "R5" || head == "r4" || head == "r5")) {
            text = t + ".MIX";
            mixfileflag = 1;
        }
        names = fixlen(text, kLongTextLen);
    } else if (f == std::string::npos) {
        // Names and values alternate; a piece that reads as a number is the fraction of the
        // name before it.
        std::string list;
        // For "R32;0.7;R125;0.3" the first turn moves R32 to the list and 0.7 to parsed[1], the
        // second R125 and 0.3, leaving "R32;R125;" in list.
        std::string work = text;
        while (!blankRest(work)) {
            if (ncomp == kMaxComp) {
                fail(kErrFluidNameCount, -1, rtrim(TRIMLEFT(work)));
                return;
            }
            const std::size_t j = valueSeparator(work);
            ++ncomp;
            list += work.substr(0, j);
            list += ';';
            work.erase(0, j == std::string::npos ? work.size() : j + 1);
            const std::size_t l = valueSeparator(work);
            double v = 0;
            const Num got = readNumber(std::string_view(work).substr(0, l), v);
            if (got == Num::More) {
                badString();
                return;
            }
            // Without a number the piece stays in work and becomes the next name, and the fraction
            // of this one stays 0. "METHANE;ETHANE" so gives two names and a sum of 0.
            if (got == Num::One) {
                sp.parsed[static_cast<std::size_t>(ncomp)] = v;
                work.erase(0, l == std::string::npos ? work.size() : l + 1);
            }
        }
        // The last separator would otherwise announce one more, empty name.
        if (!list.empty()) list.back() = ' ';
        names = fixlen(list, kLongTextLen);
    } else {
        names = fixlen(text.substr(0, f), kLongTextLen);
        std::string work = text.substr(f + 1);
        while (!blankRest(work)) {
            if (ncomp == kMaxComp) {
                badString();
                return;
            }
            ++ncomp;
            const std::size_t j = valueSeparator(work);
            double v = 0;
            if (readNumber(std::string_view(work).substr(0, j), v) != Num::One) {
                badString();
                return;
            }
            sp.parsed[static_cast<std::size_t>(ncomp)] = v;
            work.erase(0, j == std::string::npos ? work.size() : j + 1);
        }
        // One fraction a name: any other count would leave components without theirs.
        int named = 0;
        for (std::string_view rest = rtrim(names); !isblank(rest);) {
            const std::size_t cut = rest.find_first_of(";*#");
            if (!isblank(rest.substr(0, cut))) ++named;
            rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        }
        // With nothing after the bar ncomp is 0 and the count is not compared.
        if (ncomp > 0 && ncomp != named) {
            badString();
            return;
        }
    }

    if (ncomp < 2) return;
    double s = 0;
    for (int i = 1; i <= ncomp; ++i) s += sp.parsed[static_cast<std::size_t>(i)];
    // A sum near 1 is taken as it is, without scaling. Percentages are divided, so 70 and 30
    // become 0.7 and 0.3. A sum of 0 means that the string gave no fractions, which is no error
    // and leaves x as the caller had it.
    if (std::fabs(s - 1) > 1e-4) {
        if (std::fabs(s - 100) < 0.01) {
            for (int i = 1; i <= ncomp; ++i) sp.parsed[static_cast<std::size_t>(i)] /= 100;
            s /= 100;
        } else if (s != 0) {
            sp.remembered = blankText(kLongTextLen);
            RECERR(kErrCompositionSum, 0, "Veltrix", "", 0, 0, 0, errcode, errmsg);
        }
    }
    if (s > 0)
        for (int i = 1; i <= ncomp; ++i) x[i] = sp.parsed[static_cast<std::size_t>(i)];
}

// On return z is the molar composition and x the same one on the chosen basis, where 1 is mass. A
// fluid is loaded only if the string or a raised needsetup calls for it; otherwise the call just
// converts the composition.
void SETUPSTR(std::string_view fluidstr, int basis, int splineflag, double* z, double* x, int& errcode,
              std::string& errmsg) {
    clearErr(errcode, errmsg);
    StrpathArea& sp = STRPATH;
    // A change of basis forces a reload; -1 stands for no earlier basis to compare with.
    if (basis != sp.lastbasis && sp.lastbasis != -1) SETUPSTATUS.needsetup = 1;
    sp.lastbasis = basis;
    // Asked before the load, so that the choice can be applied again to the new fluid.
    int prstate = 0;
    {
        int e = 0;
        std::string m;
        FLAGS("PR", -999, prstate, e, m);
    }
    std::string names;
    int massflag = 0, mixfileflag = 0, newflag = 0, n = 0;
    READFLUIDSTRING(fluidstr, names, massflag, mixfileflag, newflag, n, x, errcode, errmsg);
    if (errcode > 0 && errcode != 805) return;
    const int nz = std::clamp(n, 0, kMaxComp);
    for (int i = 1; i <= nz; ++i) z[i] = x[i];
    double wm = 0;
    // Converting needs the molar masses of loaded components. With a new fluid they are not there
    // yet, so its conversion waits until after the load.
    if (newflag == -1 && (basis == 1 || massflag == 1)) MAS2MOL(x, z, wm);
    if (n > 1) {
        double s = 0;
        for (int i = 1; i <= nz; ++i) s += z[i];
        if (std::fabs(s - 1) > 1e-4) {
            if (std::fabs(s - 100) < 0.01) {
                for (int i = 1; i <= nz; ++i) z[i] /= 100;
            } else if (s != 0) {
                RECERR(kErrCompositionSum, 0, "Veltrix", "", 0, 0, 0, errcode, errmsg);
            }
        }
    }
    const bool blank = isblank(given(fluidstr));
    if (newflag != -1 || (SETUPSTATUS.needsetup != 0 && !blank)) {
        // A new load counts as having no Peng-Robinson choice, so any nonzero prstate is set again
        // further down.
        sp.keptpr = 0;
        const std::string keep = sp.remembered.substr(0, kTextLen);
        if (mixfileflag > 0) {
            std::string bnc = fixlen("HMX.BNC");
            int count = 0;
            std::vector<std::string> files;
            SETMIX(mixtureFileName(names.substr(0, kTextLen)), bnc, "   ", count, files, z, errcode, errmsg);
            if (errcode != 0) ERRTEXT(errcode, errmsg);
            // The file supplies the composition in z, and x receives it, converted to mass when
            // basis is 1.
            for (int i = 1; i <= veltrix::ncomp(); ++i) x[i] = z[i];
            if (basis == 1) MOL2MAS(z, x, wm);
        } else {
            SETFLUIDS(names, errcode);
            // Fractions in the string are molar unless MASS was written, whatever the basis. Mass
            // fractions are turned into z, and on a molar basis x then takes z too, so that a
            // repeated call, which reports no massflag, can copy x straight to z.
            if (massflag == 0 && basis == 1) MOL2MAS(z, x, wm);
            if (massflag == 1) {
                MAS2MOL(x, z, wm);
                if (basis == 0)
                    for (int i = 1; i <= kMaxComp; ++i) x[i] = z[i];
            }
        }
        // Blank until the load has succeeded: after a failure the same string is tried again.
        sp.remembered = blankText(kLongTextLen);
        if (errcode != 0) ERRTEXT(errcode, errmsg);
        if (errcode > 0) return;
        sp.remembered = fixlen(keep, kLongTextLen);
        mixtureReference(z, errcode, errmsg);
        if (prstate != sp.keptpr) {
            int result = 0, e = 0;
            std::string m;
            FLAGS("PR", prstate, result, e, m);
        }
        sp.keptpr = prstate;
    }
    // A single fluid's composition is 1 on either basis, whatever the caller's arrays held:
    // the routines that take z refuse one that sums to zero.
    if (MIXSEL.numcomp == 1) z[1] = x[1] = 1;
    if (splineflag == 1) {
        const SplndataArea& sd = SPLNDATA;
        double fitted = 0;
        for (int i = 1; i <= veltrix::ncomp(); ++i) fitted += sd.zfit[i];
        // A blank string keeps splines already fitted; an all-zero zfit means there are none, so
        // they are made even then.
        if (!isblank(fluidstr) || fitted == 0) {
            int e = 0;
            std::string m = blankText();
            SATSPLN(z, e, m);
            KEEPERR(errcode, e, errmsg, m);
        }
    }
}

}  // namespace veltrix
