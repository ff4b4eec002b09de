// Reading one fluid file into a slot: opening, the framing of the blocks, the equation-of-state
// and ancillary-line blocks, and the checks after the last block.
#include "fluidfile/fldreader.h"

#include <cmath>
#include <initializer_list>
#include <locale>
#include <sstream>

#include "core/cp0coef.h"
#include "core/cubick.h"
#include "core/eqnprog.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/textutil.h"

#include "fluidfile/ancblock.h"
#include "fluidfile/blocklines.h"
#include "fluidfile/ecsblock.h"
#include "fluidfile/feqblock.h"
#include "fluidfile/fldident.h"
#include "fluidfile/fldsearch.h"
#include "fluidfile/prblock.h"

namespace veltrix {

using fldread::isCode;
using fldread::modelText;
using fldread::startsWith;

namespace {

constexpr int kMaxSearchLines = 10000;
constexpr int kMaxCommentLines = 10000;
const std::string kZrf = "ZRF";
const std::string kNotAvailable = "Not available";

enum class Next { Block, EndBlocks, Stop };  // Stop: the reader returns at once

// One call of the reader: the slot, the names and the result so far.
// Far above any real fluid's (K, kPa, mol/L, g/mol), so that only a damaged value is refused.
constexpr double kMostTemperature = 1e4;
constexpr double kMostPressure = 1e8;
constexpr double kMostDensity = 1e3;
constexpr double kMostMolarMass = 1e4;
constexpr double kLeastAcentric = -1.0,
                 kMostAcentric = 5.0;  // helium -0.38, heavy alkanes about 1.5

struct Run {
    int slot = 0;
    std::string name;     // the file name as searched (after the alias table)
    std::string refname;  // the name as given; reference-fluid names are put next to it
    int ierr = 0;
    std::string herr = blankText();
    void keep(int e, std::string m) { KEEPERR(ierr, e, herr, m); }
};

void startRead(int slot, bool nofile) {
    FLDREAD = {};
    EQNPROG.ncoefused = 0;  // the equation blocks of one file number their lines together
    FldreadArea& st = FLDREAD;
    st.trnfb1 = st.trnfb2 = "NUL";
    st.hrefecs = blankText();
    st.hrefecsmod = "   ";
    st.nofile = nofile;
    FldinfoArea& f = FLDINFO;
    f.hhash[slot] = blankText(10);
    f.ialtidnum[slot] = 0;
    if (slot > kMaxComp) return;
    CUBICK.prcoef[slot] = {};
    CUBICK.ivtrans[slot] = 0;
    for (auto* t : {&f.hfamily, &f.hunnumber, &f.hinchi, &f.hinchikey, &f.hsafety}) (*t)[slot] = fixlen(kNotAvailable);
    f.haltid[slot] = fixlen(kNotAvailable, 15);
    for (auto* x : {&f.gwp, &f.odp, &f.hcombust, &f.dcpfus, &f.hfus, &f.vfus, &f.pfusref, &f.tfusref}) (*x)[slot] = -1;
}

void transportFallbacks(int slot) {
    if (!FLDREAD.letaread) MODCODES.eta[slot] = fixlen(FLDREAD.trnfb1, 3);
    if (!FLDREAD.ltcxread) MODCODES.tcx[slot] = fixlen(FLDREAD.trnfb2, 3);
}

// After error 102 a component still gets its fall-back transport models.
void abandon(int slot) {
    if (slot <= kMaxComp) transportFallbacks(slot);
}

void fileError(recio::InFile& unit, Run& r) {
    fldread::recordFileError(unit, r.slot, r.ierr, r.herr);
    abandon(r.slot);
}

Next eosBlock(recio::InFile& unit, Run& r) {
    FldreadArea& st = FLDREAD;
    const int slot = r.slot;
    const bool comp = slot <= kMaxComp;
    std::string& code = MODCODES.eos[slot];
    const std::string model = st.model;
    const std::string text = modelText(model, st.description);
    const bool wanted = isCode(code, model) && !st.eosread;
    int e = 0;
    std::string m = blankText();
    auto inForce = [&](std::string_view newCode) {
        st.eosread = true;
        code = fixlen(newCode, 3);
        MODFAMK(slot, code);
        if (comp) MODCODES.teos[slot] = text;
    };
    auto result = [&] {
        const int got = e;
        r.keep(e, m);
        return got != 0 ? Next::EndBlocks : Next::Block;
    };

    if (startsWith(model, "FE")) {
        if (!wanted) return Next::Block;
        if (!st.nofile) SETFEQ(unit, slot, e, m);
        const int got = e;
        r.keep(e, m);
        if (got > 0) return Next::Stop;
        inForce(model);
        MODFAM(fixlen(MIXSEL.heos, 3));
        return Next::Block;
    }
    if (startsWith(model, "BW")) {
        if (!wanted) return Next::Block;
        if (!st.nofile) RDBWR32(unit, slot, e, m);
        inForce("FEQ");  // converted to Helmholtz terms, evaluated as such
        if (startsWith(fixlen(MIXSEL.heos, 3), "BW")) MODFAM("FEQ");
        return result();
    }
    if (startsWith(model, "EC")) {
        if (!wanted) return Next::Block;
        std::string ref = blankText(), refModel = "   ";
        if (!st.nofile) RDECS(unit, slot, ref, refModel, e, m);
        inForce("ECS");
        if (startsWith(fixlen(MIXSEL.heos, 3), "EC")) MODFAM("ECS");
        if (comp && !isblank(ref)) {
            ADDPATH(r.refname, ref);
            FLDFILES.hfldname[kMaxComp + slot] = fixlen(ref);
            MODCODES.eos[kMaxComp + slot] = fixlen(refModel, 3);
        }
        return result();
    }
    if (startsWith(model, "PR")) {
        if (!comp) return Next::Block;
        const bool selected = startsWith(fixlen(code, 3), "PR");
        if (!st.nofile) RDPRBLK(selected ? 0 : 1, unit, slot, e, m);
        st.prread = true;
        if (selected) {
            inForce("PR ");
            if (startsWith(fixlen(MIXSEL.heos, 3), "PR")) MODFAM("PR ");
        }
        return result();
    }
    RECERR(kWarnUnknownModel, slot, model, "", 0, 0, 0, e, m);
    r.keep(e, m);
    return Next::Block;
}

// Kinds of the ancillary-line reader; 0 for any other block kind.
int ancillaryKind(const std::string& kind) {
    static constexpr std::string_view kinds[] = {"PL ", "PS ", "DL ", "DV ", "MLT", "SBL"};
    for (int k = 0; k < 6; ++k)
        if (kind == kinds[k]) return k + 1;
    return 0;
}

void ancillaryBlock(recio::InFile& unit, Run& r, int kind) {
    FldreadArea& st = FLDREAD;
    const int slot = r.slot;
    if (st.marker != "#" || slot > kMaxComp) return;
    ModcodesArea& c = MODCODES;
    PerComp<std::string>* codes[] = {&c.pl, &c.ps, &c.dl, &c.dv, &c.mlt, &c.sbl};
    PerComp<std::string>* texts[] = {&c.tpl, &c.tps, &c.tdl, &c.tdv, &c.tmlt, &c.tsbl};
    (*codes[kind - 1])[slot] = st.model;
    (*texts[kind - 1])[slot] = modelText(st.model, st.description);
    const char digit = st.model[2];
    (*ANCCOEF.equations(kind))[slot].ieqtype = digit >= '0' && digit <= '9' ? digit - '0' : 0;
    if (st.nofile) return;
    int e = 0;
    std::string m;
    RDANCEQ(unit, slot, kind, e, m);
    r.keep(e, m);
}

Next dispatch(recio::InFile& unit, Run& r) {
    FldreadArea& st = FLDREAD;
    const std::string& k = st.kind;
    if (k == "EOS") {
        if (st.marker == "#") fldread::adoptCode(r.slot, k, st.model);
        return eosBlock(unit, r);
    }
    if (k == "AUX" || k == "TRN" || k == "ETA" || k == "VIS" || k == "TCX" || k == "STN" || k == "DE ") {
        const std::string asRead = st.model;
        std::string model = st.model, ref = st.hrefecs, fb1 = st.trnfb1, fb2 = st.trnfb2;
        int e = 0;
        std::string m;
        RDSECT(unit, r.slot, st.marker, k, model, st.description, fb1, fb2, ref, e, m);
        st.model = model;
        st.hrefecs = ref;
        st.trnfb1 = fb1;
        st.trnfb2 = fb2;
        const int got = e;
        r.keep(e, m);
        const bool idealGas = k == "AUX" &&
                              (startsWith(asRead, "CP") || startsWith(asRead, "PH") || startsWith(asRead, "PX"));
        return idealGas && got != 0 ? Next::EndBlocks : Next::Block;
    }
    if (int kind = ancillaryKind(k)) ancillaryBlock(unit, r, kind);
    return Next::Block;
}

// Information lines, comment lines and the separator line before the body.
bool openingLines(recio::InFile& unit, int slot) {
    FldreadArea& st = FLDREAD;
    std::string last;
    if (!fldread::infoLines(unit, slot, st.marker, st.model, last)) return false;
    if (last[0] == '?') {
        for (int n = 0; n < kMaxCommentLines; ++n) {
            std::string rec;
            if (!unit.readRecord(rec)) return false;
            if (rec.empty() || rec[0] != '?') {
                last = TRIMLEFT(rec);
                break;
            }
        }
    }
    if (fldread::isBodyLine(last)) unit.backspace();
    return true;
}

// False when the reader must return at once.
bool readBlocks(recio::InFile& unit, Run& r) {
    FldreadArea& st = FLDREAD;
    while (true) {
        std::string rec;
        bool found = false;
        for (int n = 0; n < kMaxSearchLines && !found; ++n) {
            if (!unit.readRecord(rec)) return true;
            found = !rec.empty() && (rec[0] == '#' || rec[0] == '@');
        }
        if (!found) return true;
        rec = fixlen(rec, 4);
        st.marker = rec.substr(0, 1);
        st.kind = TRIMUP(rec.substr(1, 3)).substr(0, 3);
        if (st.kind == "END") return true;
        st.place = st.marker + st.kind + " block";
        expectLine("the model line");
        std::string line;
        if (!unit.readRecord(line)) {
            fileError(unit, r);
            return false;
        }
        line = fixlen(line);
        st.model = TRIMUP(line.substr(0, 3)).substr(0, 3);
        st.description = line.substr(3, 251);
        st.place = st.marker + st.kind + " " + std::string(rtrim(st.model)) + " block";
        expectLine("the information and comment lines");
        if (!openingLines(unit, r.slot)) {
            fileError(unit, r);
            return false;
        }
        expectLine("");
        const Next next = dispatch(unit, r);
        if (next == Next::Stop) return false;
        if (next == Next::EndBlocks) return true;
    }
}

// "BDATA": the blocks of the models in force are handled without a file.
void bdataBlocks(recio::InFile& unit, Run& r) {
    FldreadArea& st = FLDREAD;
    const std::string cp0 = fixlen(MODCODES.cp0[r.slot], 3);
    const std::string runs[3][2] = {{"EOS", fixlen(MIXSEL.heos, 3)}, {"AUX", cp0}, {"TRN", cp0}};
    st.marker = std::string(1, '#');
    st.description = blankText(251);
    for (const auto& run : runs) {
        st.kind = run[0];
        st.model = run[1];
        if (dispatch(unit, r) != Next::Block) return;
    }
}

void notFound(Run& r) {
    int e = 0;
    std::string m;
    const std::string name(rtrim(r.name));
    if (r.slot > kMaxComp) {
        RECERR(kWarnOpenTransportFile, r.slot, name, "", 0, 0, kErrSave, e, m);
    } else {
        std::string text = name.substr(name.find_last_of("\\/:") + 1);
        if (!isblank(FLDPATH.altname) && !sameText(FLDPATH.altname, text))
            text += " or " + std::string(rtrim(FLDPATH.altname));
        std::string dir;
        PATHGET(dir);
        if (!isblank(dir)) text += " in the path " + std::string(rtrim(dir));
        RECERR(kErrOpenFile, r.slot, text, "", 0, 0, 0, e, m);
    }
    r.keep(e, m);
}

// The checks after the last block. True when the file must be read again.
bool afterBlocks(recio::InFile& unit, Run& r) {
    const FldreadArea& st = FLDREAD;
    const int slot = r.slot;
    const bool comp = slot <= kMaxComp;
    unit.close();
    if (comp && !st.eosread && isCode(MODCODES.eos[slot], "FEK")) {
        // No GERG-2008 block: the file's own Helmholtz equation instead. The transport checks
        // wait for the second reading, which must find the codes as the first one did.
        MODCODES.eos[slot] = "FEQ";
        clearEqnProg(slot);
        return true;
    }
    int e = 0;
    std::string m;
    auto record = [&](int number, int insert, std::string_view name, std::string_view extra) {
        RECERR(number, insert, name, extra, 0, 0, 0, e, m);
        r.keep(e, m);
    };
    if (!st.letaread && !isCode(MODCODES.eta[slot], kZrf)) record(kErrEosNotFound, slot + 100, MODCODES.eta[slot], "");
    if (!st.ltcxread && !isCode(MODCODES.tcx[slot], kZrf)) record(kErrEosNotFound, slot + 100, MODCODES.tcx[slot], "");
    transportFallbacks(slot);
    if (!comp) return false;
    if (st.eosread) {
        const bool noCp0 = st.icp0state == 0 || (st.icp0state == 1 && !isCode(MODCODES.cp0[slot], "CPP"));
        if (noCp0 && st.iph0state != 2) record(kErrNoCp0, slot, "", "");
        if (!st.prread) RDPRBLK(2, unit, slot, e, m);
        return false;
    }
    record(kErrEosNotFound, slot, MODCODES.eos[slot], rtrim(r.name));
    return false;
}

// Records 122 for a constant, naming its value line (FLDREAD.lineOf) when the file has one.
void refuse(Run& r, std::string_view line, const std::string& detail) {
    int e = 0;
    std::string m;
    std::ostringstream v;
    v.imbue(std::locale::classic());  // a point, whatever the host set
    const auto at = FLDREAD.lineOf.find(line);
    if (at != FLDREAD.lineOf.end()) v << "line " << at->second << ", ";
    v << detail;
    RECERR(kErrFileConstant, r.slot, rtrim(FLDFILES.hdir[r.slot]), v.str(), 0, 0, 0, e, m);
    r.keep(e, m);
}

// A constant that is not a positive finite number of physical size names the file and stops
// the setup: a file set up with it would give every property as nonsense (a critical
// temperature of 1e300 K used to reach the reference-state solve, or run for half a minute).
// line: the name of the value line it was read from.
bool refuseConstant(Run& r, const char* what, double value, double most, std::string_view line) {
    const bool positive = value > 0 && std::isfinite(value);
    if (positive && value <= most) return false;
    std::ostringstream v;
    v.imbue(std::locale::classic());  // a point, whatever the host set
    v << what << " = " << value << (positive ? "; it must be at most " : "; it must be a positive number");
    if (positive) v << most;
    refuse(r, line, v.str());
    return true;
}

// A constant that may be zero or negative but must lie in a range (the acentric factor, the
// triple-point pressure, which the generalised blocks set to 0).
bool refuseRange(Run& r, const char* what, double value, double least, double most, std::string_view line) {
    if (value >= least && value <= most) return false;  // false for NaN too
    std::ostringstream v;
    v.imbue(std::locale::classic());  // a point, whatever the host set
    v << what << " = " << value << "; it must lie from " << least << " to " << most;
    refuse(r, line, v.str());
    return true;
}

// A constant, the bound it must not pass and the name of its value line.
struct Constant {
    const char* what;
    double value;
    double most;
    const char* line;
};

// True when one of the constants is refused (the first such is recorded).
bool anyRefused(Run& r, std::initializer_list<Constant> constants) {
    for (const Constant& c : constants)
        if (refuseConstant(r, c.what, c.value, c.most, c.line)) return true;
    return false;
}

// The header's constants, checked before the equation's blocks write their own over them: a
// header that holds nonsense is a damaged file even where the equation carries its own values.
bool headerSound(Run& r) {
    const FluidkArea& k = FLUIDK;
    const int s = r.slot;
    if (anyRefused(r, {{"molar mass (header)", k.wmas[s], kMostMolarMass, "molar mass"},
                       {"triple-point temperature (header)", k.ttpn[s], kMostTemperature, "triple-point temperature"},
                       {"normal boiling point (header)", k.tnbp[s], kMostTemperature, "normal boiling point"},
                       {"critical temperature (header)", k.tcrit[s], kMostTemperature, "critical temperature"},
                       {"critical pressure (header)", k.pcrit[s], kMostPressure, "critical pressure"},
                       {"critical density (header)", k.dcrit[s], kMostDensity, "critical density"}}))
        return false;
    return !refuseRange(r, "acentric factor (header)", k.accen[s], kLeastAcentric, kMostAcentric, "acentric factor");
}

// The constants every later evaluation divides by or scales with, and the equation's range.
void checkConstants(Run& r) {
    const FluidkArea& k = FLUIDK;
    const int s = r.slot;
    // The equation blocks' names of the lines (an ECS block reads the critical point singly).
    const bool ecs = isCode(MODCODES.eos[s], "ECS");
    const char* const critical = "the critical temperature, pressure and density";
    if (anyRefused(r,
                   {{"molar mass", k.wmas[s], kMostMolarMass, "the molar mass"},
                    {"critical temperature", k.tcrit[s], kMostTemperature, ecs ? "the critical temperature" : critical},
                    {"critical pressure", k.pcrit[s], kMostPressure, ecs ? "the critical pressure" : critical},
                    {"critical density", k.dcrit[s], kMostDensity, ecs ? "the critical density" : critical},
                    {"reducing temperature", k.tz[s], kMostTemperature, "the reducing temperature and density"},
                    {"reducing density", k.rhoz[s], kMostDensity, "the reducing temperature and density"},
                    {"lower temperature limit", k.tmeos[s], kMostTemperature, "the lower temperature limit"},
                    {"upper temperature limit", k.txeos[s], kMostTemperature, "the upper temperature limit"},
                    {"upper pressure limit", k.pxeos[s], kMostPressure, "the upper pressure limit"},
                    {"upper density limit", k.dxeos[s], kMostDensity, "the upper density limit"},
                    {"triple-point temperature", k.ttpn[s], kMostTemperature, "the triple-point temperature"},
                    {"triple-point density", k.dtpn[s], kMostDensity, "the triple-point density"}}) ||
        refuseRange(r, "triple-point pressure", k.ptpn[s], 0.0, kMostPressure, "the triple-point pressure"))
        return;
    refuseRange(r, "acentric factor", k.accen[s], kLeastAcentric, kMostAcentric, "the acentric factor");
}

void readSlot(int slot, const PerSlot<std::string>& hfldname, int& ierr, std::string& herr) {
    Run r;
    r.slot = slot;
    r.refname = fixlen(hfldname[slot]);
    r.name = r.refname;
    FLDINFO.hinpnme[slot] = r.name;
    const bool nofile = startsWith(r.name, "BDATA") || startsWith(r.name, "bdata");
    recio::InFile unit;  // closed on every way out
    std::string found;
    if (!nofile) {
        int e = 0;
        std::string m;
        FLDALIAS(slot, r.name, e, m);
        if (e < 0) r.keep(e, m);  // an outdated name (an error) is saved by the alias table itself
        r.name = fixlen(r.name);
        FLDFILES.hdir[slot] = fixlen("File not found");
        e = 0;
        LOCFLD(slot, unit, r.name, found, 1, e, m);
        if (e != 0) {
            notFound(r);
            ierr = r.ierr;
            herr = r.herr;
            return;
        }
        FLDFILES.hdir[slot] = fixlen(found);
    }
    try {
        while (true) {
            startRead(slot, nofile);
            if (nofile) {
                bdataBlocks(unit, r);
            } else {
                if (!fldread::readHeader(unit, slot, r.ierr, r.herr) || !headerSound(r)) {
                    abandon(slot);
                    break;
                }
                if (!readBlocks(unit, r)) break;
            }
            if (!afterBlocks(unit, r)) break;
            if (!nofile && !unit.open(rtrim(found))) {
                fileError(unit, r);
                break;
            }
        }
    } catch (const recio::RecordError& e) {
        // A file that is no text (a NUL byte, a lone CR, a record too long) is an error of the
        // file like any other: the set-up's callers take an error code, not an exception.
        int code = 0;
        std::string m;
        RECERR(kErrFile, slot, FLDINFO.hname[slot], "; " + std::string(e.what()), 0, 0, 0, code, m);
        r.keep(code, m);
        abandon(slot);
    }
    if (!nofile && r.ierr <= 0) checkConstants(r);
    ierr = r.ierr;
    herr = r.herr;
}

}  // namespace

void SETFLD(int slot, const PerSlot<std::string>& hfldname, int keep, int& errcode, std::string& errmsg) {
    const int incoming = errcode;
    errmsg = blankText();
    int ierr = 0;
    std::string herr = blankText();
    if (slot >= 1 && slot <= kMaxSlot) readSlot(slot, hfldname, ierr, herr);
    if (keep == 0) {
        errcode = ierr;
        errmsg = fixlen(herr);
        return;
    }
    int kept = incoming;
    std::string keptText = blankText();
    KEEPERR(kept, ierr, keptText, herr);
    errcode = kept;
    errmsg = keptText;
}

}  // namespace veltrix
