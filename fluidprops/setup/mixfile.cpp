// Fluid systems named by a string of fluid names or by a predefined-mixture file.
#include "setup/mixfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/predefmix.h"
#include "core/refstate.h"
#include "core/textutil.h"

#include "fluidfile/fldsearch.h"

#include "setup/setup.h"

namespace veltrix {

namespace {

std::string_view given(std::string_view s) { return s.substr(0, s.find('\0')); }

// The mixture file: its lines in the order they are read. False at any read that fails.
struct MixContents {
    std::string name;
    double tc = 0, pc = 0, dc = 0;
    int n = 0;
    std::vector<std::string> files;
    std::array<double, kMaxComp + 1> x{};
    int flag = 0;
};

// The line a read stopped at and what was expected there; line 0 while nothing failed.
struct ReadFailure {
    int line = 0;
    const char* what = "";
};

bool readContents(recio::InFile& unit, MixContents& mix, bool& countBad, ReadFailure& fail) {
    countBad = false;
    int line = 0;
    auto failed = [&](const char* what) {
        fail = {line, what};
        return false;
    };
    try {
        ++line;
        if (!unit.readRecord(mix.name)) return failed("end of file before the mixture name");
        double unused = 0;
        ++line;
        if (!unit.tryReadList({unused, mix.tc, mix.pc, mix.dc}))
            return failed("molar mass, critical temperature, pressure and density expected");
        ++line;
        if (!unit.tryReadList({mix.n})) return failed("number of components expected");
        if (mix.n < 1 || mix.n > kMaxComp) {
            countBad = true;
            return false;
        }
        for (int i = 1; i <= mix.n; ++i) {
            std::string text;
            ++line;
            if (!unit.readRecord(text)) return failed("end of file before a component file name");
            mix.files.push_back(fixlen(given(text)));
        }
        std::span<double> fractions(mix.x.data() + 1, static_cast<std::size_t>(mix.n));
        ++line;
        if (!unit.tryReadList({fractions})) return failed("one mole fraction per component expected");
        ++line;
        if (!unit.tryReadList({mix.flag})) return failed("the parameter flag expected");
    } catch (const recio::RecordError&) {
        return failed("a value that does not read as a number");
    }
    return true;
}

}  // namespace

void SETFLUIDS(std::string_view fluidstr, int& errcode) {
    std::array<std::string, kMaxComp> names;
    names.fill(blankText());
    int count = 0, code = 0;
    std::string rest;
    SPLITNMS(kMaxComp, given(fluidstr).substr(0, kLongTextLen), ";*#|", count, names, code, rest);
    std::string errmsg;
    if (count >= 1 && count <= kMaxComp && !noAnswer(code)) {
        SETUP(count, std::vector<std::string>(names.begin(), names.begin() + count), "HMX.BNC", "   ", errcode, errmsg);
        return;
    }
    clearErr(errcode, errmsg);
    if (noAnswer(code))
        RECERR(kErrFluidNameCount, -1, "SETFLUIDS", rtrim(rest), 0, 0, 0, errcode, errmsg);
    else
        RECERR(kErrFluidNameCount, count, "SETFLUIDS", "", 0, 0, 0, errcode, errmsg);
}

void SETMIX(std::string_view mixname, std::string& bncfile, std::string_view refcode, int& count,
            std::vector<std::string>& files, double* x, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    int kept = 0;
    std::string keptText = blankText();
    FLDPATH.altname = blankText();
    const std::string name = fixlen(given(mixname));
    // The caller's own name may lead anywhere, as the names given to SETUP may.
    FLDPATH.callerNames.assign(1, std::string(rtrim(name)));
    recio::InFile unit;
    std::string found;
    {
        int e = 0;
        std::string m;
        LOCFLD(0, unit, name, found, 2, e, m);
        if (e != 0) {
            RECERR(kErrOpenFile, 101, "SETMIX", rtrim(name), 0, 0, 0, errcode, errmsg);
            return;
        }
    }
    MixContents mix;
    bool countBad = false;
    ReadFailure fail;
    const bool ok = readContents(unit, mix, countBad, fail);
    unit.close();
    // What was read is handed back even when the file ends early.
    count = mix.n;
    files = mix.files;
    for (int i = 1; i <= kMaxComp; ++i) x[i] = mix.x[i];
    if (countBad) {
        // A count beyond the component slots would index past every per-component table.
        RECERR(kErrMixRead, 0, "SETMIX", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    if (!ok) {
        RECERR(kErrMixRead, fail.line, rtrim(found), fail.what, 0, 0, 0, errcode, errmsg);
        return;
    }
    FLDINFO.hname[0] = fixlen(mix.name);
    FLDINFO.hfullname[0] = fixlen(mix.name);
    std::string bnc = fixlen(given(bncfile));
    for (const std::string& f : mix.files) ADDPATH(f, bnc);
    bncfile = bnc;

    double s = 0;
    for (int i = 1; i <= mix.n; ++i) s += x[i];
    if (!(s > 0) || !std::isfinite(s)) {
        // No composition to normalise: a setup from it would give every property as nonsense.
        RECERR(kErrMixNoSum, 0, rtrim(found), "", s, 0, 0, errcode, errmsg);
        return;
    }
    if (std::fabs(s - 1) > 1e-4 && s > 0 && mix.n > 1) {
        RECERR(kErrCompositionSum, 0, "SETMIX", "", 0, 0, 0, kept, keptText);
        for (int i = 1; i <= mix.n; ++i) x[i] /= s;
    }
    if (mix.flag != 0) RECERR(kWarnMixUpdatedIgnored, 0, "SETMIX", "", 0, 0, 0, kept, keptText);

    SETUP(mix.n, mix.files, bncfile, refcode, errcode, errmsg);
    KEEPERR(errcode, kept, errmsg, keptText);
    if (errcode > 0) return;
    // The setup blanks every slot's names; the mixture's stay with the loaded system.
    FLDINFO.hname[0] = fixlen(mix.name);
    FLDINFO.hfullname[0] = fixlen(mix.name);
    PredefmixArea& p = PREDEFMIX;
    newGeneration();
    p.count = mix.n;
    p.tc = mix.tc;
    p.pc = mix.pc;
    p.dc = mix.dc;
    p.x = {};
    for (int i = 1; i <= std::min(MIXSEL.numcomp, kMaxComp); ++i) p.x[i] = x[i];
    std::string up = TRIMUP(name);
    const std::size_t cut = up.find(".MIX");
    if (cut != std::string::npos) up.erase(cut);
    p.name = std::string(rtrim(up));
}

// The name of a mixture file as SETMIXTURE and the fluid-string path take it.
std::string mixtureFileName(std::string_view mixname) {
    std::string name(given(mixname));
    const std::size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first);
    if (TRIMUP(name).find(".MIX") == std::string::npos) name = std::string(rtrim(name)) + ".mix";
    return fixlen(name);
}

// The mixture reference state of the MIXTURE REFERENCE switch, folded into errcode as a warning.
void mixtureReference(const double* x, int& errcode, std::string& errmsg) {
    if (LIBFLAGS.imixref <= 0) return;
    const StrpathArea& s = STRPATH;
    int e = 0;
    std::string m = blankText();
    SETREF(s.hrefcode, LIBFLAGS.imixref, x, s.h0, s.s0, s.t0, s.p0, e, m);
    if (e == 0) return;
    int w = -std::abs(e);
    // The text keeps its own wording; only the number says it no longer stops anything.
    KEEPERR(errcode, w, errmsg, m);
}

void SETMIXTURE(std::string_view mixname, double* x, int& errcode) {
    std::string bnc = fixlen("HMX.BNC");
    int count = 0;
    std::vector<std::string> files;
    std::string errmsg;
    SETMIX(mixtureFileName(mixname), bnc, "   ", count, files, x, errcode, errmsg);
    mixtureReference(x, errcode, errmsg);
}

}  // namespace veltrix
