/*
 * Loads a system of fluids into the shared areas and keeps a record of it. A caller may first
 * request models through SETMOD; SETUP, or SETUP0 which cuts one text into names, then compares
 * the call with LASTSETUP and the file stamps. If nothing changed, at most the reference state is
 * renewed. Otherwise the areas are emptied and the component files are read, then the further
 * slots, the mixing rules and the reference state, which needs all of these. An error that stops
 * the load leaves no component. SELPURE and NCSET act on the loaded system, while a GERG08 request
 * waits for the next SETUP.
 */
#include "setup/setup.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/cp0coef.h"
#include "core/cubick.h"
#include "core/eqnprog.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/feqcoef.h"
#include "core/fldinfo.h"
#include "core/inputcheck.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/predefmix.h"
#include "core/refstate.h"
#include "core/splnstate.h"
#include "core/textutil.h"
#include "core/trnlims.h"
#include "core/unittables.h"

#include "eos/aga8.h"
#include "eos/idealgas.h"
#include "eos/prmodel.h"

#include "fluidfile/ancblock.h"
#include "fluidfile/ecsblock.h"
#include "fluidfile/fldreader.h"
#include "fluidfile/fldsearch.h"
#include "fluidfile/trncoef.h"

#include "transport/trnprp.h"

#include "setup/flags.h"
#include "setup/hmxsetup.h"

#include "platform.h"

namespace veltrix {

namespace {

// NUL and ZRF are not interchangeable: ZRF leaves the choice of a model open until the setup
// settles it, while NUL says that there is none, and a slot named NUL is not read.
const std::string kNul = "NUL";
const std::string kZrf = "ZRF";

std::string code3(std::string_view s) { return fixlen(TRIMUP(s), 3); }
bool startsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }
// A name as the caller meant it: texts from outside end at their first NUL.
std::string_view given(std::string_view s) { return s.substr(0, s.find('\0')); }
// A recorded code matches when it is the same or the default that takes what the file has.
bool matches(std::string_view recorded, std::string_view now) {
    // The test is not symmetric. A recorded ZRF accepts any present code, but a present ZRF
    // against a recorded FEQ differs, so codes that SETMOD has reset lead to a new load.
    return sameText(recorded, kZrf) || fixlen(recorded, 3) == fixlen(now, 3);
}

// A setup that stops while loading leaves no component behind: neither a half-read slot nor
// the system loaded before may answer a property call.
void abandonSetup() {
    MIXSEL.numcomp = 0;
    MIXSEL.kfamk.fill(0);
    // The ideal-gas part too: a slot read in full before the failing one would still answer.
    CP0COEF.kcp0mod.fill(0);
    clearCp0Cache();
    MODFAM(kZrf);
    REFSTATE.ldone = 0;
    // The blank record matches only a blank mixture code, so sameSystem cannot take the abandoned
    // system for the one a later call asks for.
    LASTSETUP.heos = "   ";
}

// Names go into 255-character tables; a longer name would be cut into another file's name.
bool namesFit(int nc, const std::vector<std::string>& files, std::string_view bncfile, int& errcode,
              std::string& errmsg) {
    // The list may hold fewer names than nc, so both bounds are needed. Trailing blanks do not
    // count towards the length.
    for (int i = 1; i <= nc && i <= static_cast<int>(files.size()); ++i) {
        const std::string_view name = rtrim(given(files[i - 1]));
        if (name.size() > kTextLen) {
            RECERR(kErrOpenFile, i, name, "", 0, 0, 0, errcode, errmsg, static_cast<int>(kTextLen), 0);
            return false;
        }
    }
    const std::string_view bnc = rtrim(given(bncfile));
    if (bnc.size() > kTextLen) {
        RECERR(kErrOpenFile, 101, "SETUP", bnc, 0, 0, 0, errcode, errmsg, 5, static_cast<int>(kTextLen));
        return false;
    }
    return true;
}

// True when the codes, the names and the contents of the files are those of the last load. Names
// are compared as the caller wrote them, so another spelling of the same file, even in case only,
// means a new load.
bool sameSystem(int nc, const PerComp<std::string>& names, const std::string& bnc) {
    const LastsetupArea& l = LASTSETUP;
    const MixselArea& m = MIXSEL;
    const ModcodesArea& c = MODCODES;
    if (!matches(l.heos, m.heos) || !matches(l.eta, m.hmxeta) || !matches(l.tcx, m.hmxtcx) || !matches(l.stn, m.hmxstn))
        return false;
    for (int i = 1; i <= nc; ++i) {
        if (fixlen(l.files[i]) != names[i]) return false;
        if (!matches(l.eos[i], c.eos[i]) || !matches(l.ceta[i], c.eta[i]) || !matches(l.ctcx[i], c.tcx[i]) ||
            !matches(l.cstn[i], c.stn[i]))
            return false;
    }
    if (fixlen(l.bncfile) != bnc) return false;
    // Comes last because it reads and hashes every stamped file, while the comparisons above only
    // look at memory.
    return std::none_of(SETUPAREA.files.begin(), SETUPAREA.files.end(), fileChanged);
}

// The files the system just loaded was read from: each slot's fluid file as the search found
// it, and the binary-parameter file when the mixing rules read one.
void stampFiles() {
    std::vector<FileStamp>& files = SETUPAREA.files;
    files.clear();
    for (int i = 1; i <= kMaxSlot; ++i) {
        const std::string_view found = rtrim(FLDFILES.hdir[i]);
        // resetSystem blanked hdir before the load, so a slot that this setup did not read gives
        // no stamp. The text for a failed search is not a path and is left out too.
        if (!found.empty() && found != "File not found") files.push_back(fileStamp(found));
    }
    if (MIXSEL.kfammix == kFamHMX && !SETUPAREA.bnc.path.empty()) files.push_back(SETUPAREA.bnc);
}

// The reference state of an unchanged system; false when the system must be loaded again.
bool shortcut(const double* xref, int& errcode, std::string& errmsg) {
    SetupArea& a = SETUPAREA;
    // 1 and -1 are switches still waiting for a load. Setting lmodreset makes SETUP drop the
    // present model codes before it loads again.
    if (a.igerg08 == 1 || a.igerg08 == -1) {
        SETUPSTATUS.lmodreset = -1;
        return false;
    }
    if (LIBFLAGS.ipx0 != 0) return true;
    const std::string last = fixlen(LASTSETUP.refcode, 3);
    // A call without a reference code keeps the one in force, for example an IIR set earlier
    // through SETREF. Only when none is recorded does the blank become DEF below.
    if (isblank(a.refcode) && !isblank(last)) return true;
    if (a.refcode == "DEF" && last == "DEF") return true;
    if (isblank(a.refcode)) a.refcode = "DEF";
    if (a.refcode != last) {
        SETREF(a.refcode, REFSTATE.mixflaglast, xref, 0, 0, 0, 0, errcode, errmsg);
    } else if (REFSTATE.mixflaglast == 2) {
        // The code is the same but was last applied to a mixture. SETREF1 finds mixflaglast at 2
        // and goes back to the references of the single components. DEF does not get here, as it
        // returned above.
        SETREF1(a.refcode, xref, 0, 0, 0, 0, errcode, errmsg);
    }
    return true;
}

void blankIdentification() {
    FldinfoArea& f = FLDINFO;
    for (int i = 0; i <= kMaxSlot; ++i) {
        for (auto* t : {&f.hname, &f.hfullname, &f.hformulaline, &f.hformula, &f.hsynonym, &f.hfamily, &f.hunnumber,
                        &f.hinchi, &f.hinchikey, &f.hsafety, &f.hinpnme})
            (*t)[i] = blankText();
        f.hcas[i] = blankText(12);
        f.hhash[i] = blankText(10);
        f.haltid[i] = blankText(15);
        f.hrefdef[i] = "   ";
        f.refvals[i] = {};
        f.ihashnum[i] = 0;
        f.ialtidnum[i] = 0;
        FLUIDK.ifluidid[i] = 0;
    }
}

// Everything a slot's fluid file fills is emptied, so a slot never keeps data of a file of
// an earlier setup.
void resetSystem() {
    clearTrnCoef();
    trnParts() = {};
    // FLUIDK is replaced as a whole, so rfile has to be carried across by hand, and so would any
    // other value that must outlive a setup.
    const PerSlot<double> rfile = FLUIDK.rfile;  // the last value each slot's block stated
    FLUIDK = FluidkArea{};
    FLUIDK.rfile = rfile;

    FeqcoefArea& q = FEQCOEF;
    for (auto* n : {&q.ntermf, &q.npowf, &q.ncrt, &q.ngaussf, &q.nnonanf, &q.nrgaussf, &q.maxlfeq}) n->fill(0);
    q.lgenfeq.fill(false);
    q.lrfile = 0;
    Cp0coefArea& c = CP0COEF;
    for (auto* n : {&c.ncp0poly, &c.ncp0exp, &c.ncp0cosh, &c.ncp0sinh, &c.nph0log, &c.nph0pow, &c.nph0pe, &c.nph0cosh,
                    &c.nph0sinh})
        n->fill(0);
    ANCCOEF = AnccoefArea{};
    ECSCOEF = EcscoefArea{};
    clearEqnProg();
    clearCubicPairs();
    clearPairRules();
    TRNLIMS = TrnlimsArea{};
    blankIdentification();
    FLDFILES.hdir.fill(blankText());
    clearSplndata();
    LIBFLAGS.lrcommon = LIBFLAGS.lrall = -1;
    AGA8STATE.lrefresh = 0;
    resetPredefmix();
    MIXSEL.lppf.fill(0);
    MIXSEL.kfamk.fill(0);
    // Without this, SETREF would find the same code and mixture flag as last time and return
    // early, leaving the offsets of the earlier fluids in force for the new ones.
    REFSTATE.ldone = 0;
}

// Settles the mixture code before any file is read. More than one component ends up with HMX
// whatever was requested; a single one keeps an explicit code, and an open ZRF becomes its own
// equation code, which may itself still be ZRF at this point.
void mixingModel(int nc) {
    if (fixlen(MIXSEL.heos, 3) == kZrf) {
        MODFAM("HMX");
        if (nc == 1) MODFAM(fixlen(MODCODES.eos[1], 3));
    } else if (nc > 1 && code3(MIXSEL.heos) != "HMX") {
        MODFAM("HMX");
    }
}

void mixtureTransport(int nc) {
    MixselArea& m = MIXSEL;
    const ModcodesArea& c = MODCODES;
    // An open ZRF becomes the component's own code for one fluid and the mixture method for
    // several. With forceMix a mixture loses any other code as well: for two components a NUL in
    // hmxeta turns into ECS, while a NUL in hmxstn stays.
    auto pick = [nc](std::string& code, const std::string& own, const char* mix, bool forceMix) {
        if (fixlen(code, 3) == kZrf)
            code = nc == 1 ? fixlen(own, 3) : std::string(mix);
        else if (forceMix && nc > 1 && fixlen(code, 3) != mix)
            code = mix;
    };
    pick(m.hmxeta, c.eta[1], "ECS", true);
    pick(m.hmxtcx, c.tcx[1], "ECS", true);
    pick(m.hmxstn, c.stn[1], "PAR", false);
    pick(m.hmxde, c.de[1], "DEM", false);
}

void setNames(int nc, const PerComp<std::string>& names) {
    ModcodesArea& c = MODCODES;
    for (auto* t : {&c.teos, &c.tcp0, &c.teta, &c.tvsk, &c.ttcx, &c.ttkk, &c.tstn, &c.tde, &c.tmlt, &c.tsbl, &c.tps,
                    &c.tpl, &c.tdl, &c.tdv})
        t->fill(fixlen(kNul));
    for (auto* t : {&c.tetaRef, &c.ttcxRef, &c.ttkkRef}) t->fill(fixlen(kNul));
    // Slots above kMaxComp start as NUL too, so SETUP reads one of them only if a name has been
    // put there while the components were read.
    for (int i = 1; i <= kMaxSlot; ++i) FLDFILES.hfldname[i] = fixlen(kNul);
    for (int i = 1; i <= nc; ++i) {
        FLDFILES.hfldname[i] = names[i];
        // Recorded before the load has succeeded. The names count only together with
        // LASTSETUP.heos, which is blanked when the setup fails.
        LASTSETUP.files[i] = names[i];
    }
}

bool loadable(const std::string& name) { return !isblank(name) && name[0] != '\0' && !sameText(name, kNul); }

// Reads slot; false (numcomp 0) on an error, else the result goes into the kept warning.
bool readSlot(int slot, int& errcode, std::string& errmsg, int& kept, std::string& keptText) {
    SETFLD(slot, FLDFILES.hfldname, 0, errcode, errmsg);
    if (errcode > 0) return false;
    // Positive codes are errors and have returned above; what is merged here is a warning or zero,
    // so that the next read may overwrite errcode.
    KEEPERR(kept, errcode, keptText, errmsg);
    return true;
}

void recordSetup(int nc, const std::string& bnc) {
    LastsetupArea& l = LASTSETUP;
    const MixselArea& m = MIXSEL;
    const ModcodesArea& c = MODCODES;
    // The codes are recorded as they stand after the load. A SETMOD that later changes one of them
    // therefore makes sameSystem fail, and the system is loaded again.
    l.bncfile = bnc;
    l.heos = fixlen(m.heos, 3);
    l.eta = fixlen(m.hmxeta, 3);
    l.tcx = fixlen(m.hmxtcx, 3);
    l.stn = fixlen(m.hmxstn, 3);
    for (int i = 1; i <= nc; ++i) {
        l.eos[i] = fixlen(c.eos[i], 3);
        l.ceta[i] = fixlen(c.eta[i], 3);
        l.ctcx[i] = fixlen(c.tcx[i], 3);
        l.cstn[i] = fixlen(c.stn[i], 3);
    }
}

// Success and warnings both give -1, an error gives its own code: 0 and -22 become -1, 117 stays
// 117. SETUP sets setupstat to 0 at its start, so a 0 left there means that it stopped early.
int finish(int errcode) { return errcode > 0 ? errcode : -1; }

// A fluid given twice is no blend: its pair would be estimated against itself, and every
// answer would be that of another fluid. The fluid is known by its CAS number, or by the file
// the search found where the file states none. Error 122 names the second file and the first.
bool refuseRepeatedFluid(int n, int& errcode, std::string& errmsg) {
    auto identity = [](int i) {
        const std::string_view cas = rtrim(FLDINFO.hcas[i]);
        return std::string(cas.empty() ? rtrim(FLDFILES.hdir[i]) : cas);
    };
    // Each component is compared with those before it, so the first repetition is the one
    // reported: for A, B, A it is j = 3 against i = 1. This needs the files read, as the CAS
    // numbers and paths come from them. An empty identity matches nothing.
    for (int j = 2; j <= n; ++j) {
        const std::string id = identity(j);
        for (int i = 1; i < j; ++i) {
            if (id.empty() || id != identity(i)) continue;
            RECERR(kErrFileConstant, j, rtrim(FLDFILES.hdir[j]),
                   "the fluid " + std::string(rtrim(FLDINFO.hname[j])) + " is component " + std::to_string(i) +
                       " already; a blend holds each fluid once",
                   0, 0, 0, errcode, errmsg);
            return true;
        }
    }
    return false;
}

// Names split as SPLITNMS does it (the first delimiter of the set that occurs decides each
// cut, leading blanks dropped), but kept whole so that SETUP can refuse a name that is too long.
// more: names were left after kMaxComp of them; rest is what was left.
std::vector<std::string> splitNames(std::string_view text, bool& more, std::string& rest) {
    static constexpr std::string_view kDelims = ";*#|";
    std::string work(given(text).substr(0, kLongTextLen));
    std::vector<std::string> out;
    more = false;
    auto trimLeft = [](std::string_view s) {
        const std::size_t p = s.find_first_not_of(' ');
        return std::string(p == std::string_view::npos ? std::string_view{} : s.substr(p));
    };
    // In "A|B;C" the semicolon is tried first, so the names are "A|B" and "C". Two delimiters in a
    // row give an empty name between them, which counts; a delimiter at the end adds none, because
    // only blanks are left and the loop stops.
    while (!isblank(work)) {
        std::size_t q = std::string::npos;
        for (char d : kDelims)
            if ((q = work.find(d)) != std::string::npos) break;
        if (static_cast<int>(out.size()) == kMaxComp) {
            more = true;
            rest = fixlen(work);
            break;
        }
        out.push_back(trimLeft(std::string_view(work).substr(0, q)));
        work.erase(0, q == std::string::npos ? work.size() : q + 1);
    }
    return out;
}

}  // namespace

FileStamp fileStamp(std::string_view path) {
    FileStamp s;
    s.path = std::string(path);
    // Found as the library's search opens files: in any case.
    std::optional<std::filesystem::path> at;
    // A path that fits several files leaves at empty, just as a missing file does, and the stamp
    // comes back with only its path filled in.
    try {
        at = platform::resolve_existing(s.path);
    } catch (const platform::AmbiguousPath&) {
    }
    if (!at) return s;
    std::ifstream in(*at, std::ios::binary);
    if (!in) return s;
    // FNV-1a over the bytes: with the size, an edit that keeps both is practically impossible.
    std::uint64_t h = 14695981039346656037ULL;
    char buf[8192];
    std::uintmax_t size = 0;
    // The last block is usually short: read then fails but gcount still holds its bytes. A file of
    // 10000 bytes gives 8192, then 1808, and the third pass ends the loop. Testing read alone
    // would lose the 1808.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        const std::streamsize n = in.gcount();
        // The cast keeps a byte above 127 from being sign-extended where char is signed, which
        // would change the upper bits of h. The product is meant to wrap at 64 bits.
        for (std::streamsize k = 0; k < n; ++k) h = (h ^ static_cast<unsigned char>(buf[k])) * 1099511628211ULL;
        size += static_cast<std::uintmax_t>(n);
    }
    // Reaching the end of the file is not bad; a read error is, and then the partial hash is not
    // stored.
    s.readable = !in.bad();
    if (s.readable) {
        s.size = size;
        s.hash = h;
    }
    return s;
}

bool fileChanged(const FileStamp& stamp) {
    // A file that can no longer be read counts as unchanged, so a loaded system stays in use after
    // its file is gone. Only contents that can be read and differ ask for a new load.
    const FileStamp now = fileStamp(stamp.path);
    return now.readable && now != stamp;
}

void SETUP(int nc, const std::vector<std::string>& files, std::string_view bncfile, std::string_view refcode,
           int& errcode, std::string& errmsg) {
    // Both negative counts are queries and return before any shared state is touched: -1 hands out
    // the version, -2 puts the number of loaded components into errcode and leaves errmsg alone.
    if (nc == -1) {
        errcode = kVersionCode;
        errmsg = fixlen(kVersionText);
        return;
    }
    if (nc == -2) {
        errcode = MIXSEL.numcomp;
        return;
    }
    newGeneration();
    SetupStatusArea& st = SETUPSTATUS;
    SetupArea& a = SETUPAREA;
    clearErr(errcode, errmsg);
    ERRSTATE.ierrsaved = 0;
    std::array<double, kMaxComp + 1> xref{};
    // Pure component 1 serves as composition for SETREF. With mixture flag 1 it is merely
    // recorded; when shortcut passes on a flag of 2, it is the mixture that the reference is set
    // for.
    xref[1] = 1;
    st.setupstat = 0;
    a.refcode = code3(given(refcode));
    if (!namesFit(nc, files, bncfile, errcode, errmsg)) {
        abandonSetup();
        return;
    }
    // The clamped count only bounds the table loops. SETMOD is given nc itself and answers a count
    // outside 1 to kMaxComp with an error.
    const int n = std::clamp(nc, 0, kMaxComp);
    PerComp<std::string> names;
    names.fill(blankText());
    for (int i = 1; i <= n && i <= static_cast<int>(files.size()); ++i) names[i] = fixlen(given(files[i - 1]));
    std::string bnc = fixlen(given(bncfile));
    FLDPATH.callerNames.clear();
    for (int i = 1; i <= n; ++i)
        if (!isblank(names[i])) FLDPATH.callerNames.emplace_back(rtrim(names[i]));
    if (!isblank(bnc)) FLDPATH.callerNames.emplace_back(rtrim(bnc));

    if (st.lnoreuse == 0 && nc == MIXSEL.numcomp && nc != 0 && sameSystem(n, names, bnc) &&
        shortcut(xref.data(), errcode, errmsg)) {
        st.setupstat = finish(errcode);
        return;
    }

    CLRSTATE(0);
    if (st.lmodreset != 0) {
        st.lnoreuse = 0;
        std::vector<std::string> codes(MODCODES.eos.begin() + 1, MODCODES.eos.begin() + 1 + kMaxComp);
        SETMOD(nc, kZrf, fixlen(MIXSEL.heos, 3), codes, errcode, errmsg);
    } else {
        // This load uses the codes already requested. Barring reuse makes the next SETUP load
        // again even for the same files; otherwise sameSystem would find nothing changed and the
        // requested models would stay in force without a new request.
        st.lnoreuse = -1;
    }
    // Marks the request as used up, so that the next SETMOD starts from cleared codes. It has to
    // follow the call above, because SETMOD sets the flag to 0.
    st.lmodreset = -1;
    if (errcode > 0) {
        abandonSetup();
        return;
    }
    // A request made for two components cannot serve a setup of three. The exception is lgerg08:
    // it is set when the previous SETUP made the request itself, and that count does not bind the
    // caller.
    if (nc != MODREQ.nc && a.lgerg08 == 0) {
        RECERR(kErrComponentsNotSetmod, 0, "SETUP", "", 0, 0, 0, errcode, errmsg);
        abandonSetup();
        return;
    }
    a.lgerg08 = 0;
    // Holds for a switch that is waiting (1) and for one already in force (2), so the GERG models
    // are requested again at every load until GERG08 turns them off. A waiting -1 ends as 0 in the
    // other branch.
    if (a.igerg08 > 0) {
        const std::vector<std::string> codes(static_cast<std::size_t>(n), "FEK");
        int e = 0;
        std::string m;
        SETMOD(nc, "EOS", "HMX", codes, e, m);
        a.igerg08 = 2;
        a.lgerg08 = -1;
    } else {
        a.igerg08 = 0;
    }

    MIXSEL.numcomp = n;
    resetSystem();
    {
        int result = 0, e = 0;
        std::string m;
        FLAGS("Calorie", 0, result, e, m);
    }
    // The first setup of the process fills the unit tables; later ones keep user systems.
    if (UNITTABLES.UNITCODES[0] == 0) UNITINI();
    mixingModel(n);
    mixtureTransport(n);
    setNames(n, names);

    int kept1 = 0, kept2 = 0;
    std::string kept1Text = blankText(), kept2Text = blankText();
    for (int i = 1; i <= n; ++i) {
        const bool ppf = TRIMUP(names[i]).find(".PPF") != std::string::npos;
        if (!readSlot(i, errcode, errmsg, kept1, kept1Text)) {
            abandonSetup();
            return;
        }
        if (ppf) MIXSEL.lppf[i] = 1;
    }
    if (refuseRepeatedFluid(n, errcode, errmsg)) {
        abandonSetup();
        return;
    }
    if (LIBFLAGS.lskipecs == 0) {
        for (int i = 1; i <= n; ++i) {
            if (!loadable(FLDFILES.hfldname[kMaxComp + i])) continue;
            if (!readSlot(kMaxComp + i, errcode, errmsg, kept2, kept2Text)) {
                abandonSetup();
                return;
            }
        }
        // One component keeps the name that the reads left in the last slot; a mixture takes
        // NITROGEN.FLD instead. If the slot still says NUL, nothing is read, for a mixture either.
        std::string& ref = FLDFILES.hfldname[kMaxSlot];
        if (!sameText(ref, kNul)) {
            if (n > 1) ref = fixlen("NITROGEN.FLD");
            ADDPATH(FLDFILES.hfldname[1], ref);
            if (!readSlot(kMaxSlot, errcode, errmsg, kept2, kept2Text)) {
                abandonSetup();
                return;
            }
        }
    }

    // The warnings of the reads are held in kept1 and kept2 by now; from here errcode carries only
    // the results of the mixing rules and the reference state.
    clearErr(errcode, errmsg);
    if (!isblank(bnc)) ADDPATH(FLDFILES.hfldname[1], bnc);
    if (MIXSEL.kfammix == kFamHMX) {
        SETHMX(bnc, errcode, errmsg);
        // Code 117 does not stop the setup: the components stay loaded and the reference state is
        // still set. Any other error here abandons the system.
        if (errcode > 0 && errcode != 117) {
            abandonSetup();
            return;
        }
        KEEPERR(kept2, errcode, kept2Text, errmsg);
    }

    // An OT code needs a point and target values, which SETUP has no arguments for. DEF is used
    // instead, and the warning is given only if SETHMX left no result of its own.
    if (startsWith(a.refcode, "OT")) {
        a.refcode = "DEF";
        if (errcode == 0) RECERR(kWarnRefOthNeedsSetref, 0, "SETUP", "", 0, 0, 0, errcode, errmsg);
    }
    {
        int e = 0;
        std::string m = blankText();
        // A blank code is replaced inside SETREF by the last recorded one, so a reference of IIR
        // carries over to the new fluids. The call must follow the reads and SETHMX, because the
        // offsets are evaluated with the loaded models.
        SETREF(a.refcode, 1, xref.data(), 0, 0, 0, 0, e, m);
        KEEPERR(errcode, e, errmsg, m);
    }
    if (errcode <= 0) {
        // The caller's own text is recorded rather than bnc, which has been through ADDPATH;
        // sameSystem compares it with the text of the next call.
        recordSetup(n, fixlen(given(bncfile)));
        stampFiles();
    } else {
        LASTSETUP.heos = "   ";
    }
    for (int i = 1; i <= n; ++i) PRVSHFT(i);

    // Without an error, a warning from the further slots or the mixing rules takes the place of
    // one from SETREF; the warnings of the components are merged after that.
    if (errcode <= 0 && kept2 < 0) {
        errcode = kept2;
        errmsg = kept2Text;
    }
    KEEPERR(errcode, kept1, errmsg, kept1Text);
    RECERR(kErrNone, 0, "", "", 0, 0, kErrHandOutSaved, errcode, errmsg);

    if (LIBFLAGS.ipx0 > 0) {
        int result = 0, e = 0;
        std::string m;
        FLAGS("CP0PH0", 2, result, e, m);
    }
    if (AGA8STATE.iaga8req > 0) {
        // SETAGA runs when the components, mixing rules and offsets are in place. Its result is
        // merged after the record was made, so it shows in errcode and setupstat but does not
        // alter the record.
        AGA8STATE.iaga8req = 1;
        int e = 0;
        std::string m = blankText();
        SETAGA(e, m);
        KEEPERR(errcode, e, errmsg, m);
    }
    st.needsetup = 0;
    STRPATH.lastbasis = -1;
    st.setupstat = finish(errcode);
}

void SETUP0(int nc, std::string_view names, std::string_view bncfile, std::string_view refcode, int& errcode,
            std::string& errmsg) {
    if (nc == -1) {
        SETUP(-1, {}, bncfile, refcode, errcode, errmsg);
        return;
    }
    clearErr(errcode, errmsg);
    int expected = nc;
    // With -3 as many names are expected as components are loaded. Setting numcomp to 0 then keeps
    // SETUP from taking its shortcut, so the files are read again. If nothing was loaded, the 0
    // falls through to the rule below and the names themselves give the count.
    if (nc == -3) {
        expected = MIXSEL.numcomp;
        MIXSEL.numcomp = 0;
    }
    bool more = false;
    std::string rest;
    const std::vector<std::string> list = splitNames(names, more, rest);
    const int found = static_cast<int>(list.size());
    if (expected == 0) expected = found;
    // Names beyond the twentieth count as more names than a full system can take.
    const bool beyond = more && found == expected;
    if (found != expected || beyond) {
        const bool tooMany = found > expected || beyond;
        std::string extra = rest;
        if (!beyond) {
            // Picks the first name too many for the message: with 2 expected and A, B, C given,
            // pos is 3 and extra is C. With too few names pos lies beyond the list and extra stays
            // empty.
            const int pos = std::min(std::max(expected + 1, 1), kMaxComp);
            extra = pos <= found ? list[static_cast<std::size_t>(pos - 1)] : std::string();
        }
        RECERR(kErrFluidNameCount, tooMany ? -1 : found, "SETUP0", extra, 0, 0, 0, errcode, errmsg);
        return;
    }
    SETUP(expected, list, bncfile, refcode, errcode, errmsg);
}

void SETMOD(int nc, std::string_view kind, std::string_view mixcode, const std::vector<std::string>& compcodes,
            int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // Checked before anything is changed, so a refused call leaves an earlier request as it was.
    if (nc < 1 || nc > kMaxComp) {
        RECERR(kErrComponentCount, 0, "SETUP", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    CLRSTATE(0);
    ModreqArea& q = MODREQ;
    q.nc = nc;
    // The codes that PRSWTCH saved belong to the models before this request; kept, they would let
    // a later switch back bring those models in again.
    PRSWITCH.hsavemix.clear();
    for (std::string& s : PRSWITCH.hsaveeos) s.clear();
    q.kind = code3(given(kind));
    q.mixcode = code3(given(mixcode));
    // A code that is not given becomes blank, and a blank leaves the present code of that
    // component alone further down.
    for (int i = 1; i <= nc; ++i)
        q.comp[i] = code3(i <= static_cast<int>(compcodes.size()) ? given(compcodes[i - 1]) : "");
    SetupStatusArea& st = SETUPSTATUS;
    if (q.kind != kZrf) st.needsetup = 1;

    ModcodesArea& c = MODCODES;
    MixselArea& m = MIXSEL;
    // The first request after a SETUP clears every code, the following ones add to it: an EOS and
    // then an ETA request both hold at the next SETUP. The kind ZRF always clears, and the
    // component codes that came with it are dropped.
    if (q.kind == kZrf || st.lmodreset != 0) {
        MODFAM(kZrf);
        m.hmxeta = m.hmxtcx = m.hmxstn = m.hmxde = kZrf;
        for (int i = 1; i <= kMaxSlot; ++i)
            for (auto* t : {&c.eos, &c.cp0, &c.eta, &c.tcx, &c.etaci, &c.etack, &c.tcxci, &c.tcxtk}) (*t)[i] = kZrf;
        for (int i = 0; i <= kMaxComp; ++i)
            for (auto* t : {&c.ps, &c.pl, &c.dl, &c.dv, &c.mlt, &c.sbl}) (*t)[i] = kZrf;
        // Overrides part of the loop over all slots: the four codes become NUL for the components,
        // and ZRF remains only in the slots above kMaxComp.
        for (int i = 1; i <= kMaxComp; ++i) {
            c.de[i] = c.stn[i] = kZrf;
            for (auto* t : {&c.etaci, &c.etack, &c.tcxci, &c.tcxtk}) (*t)[i] = kNul;
        }
        st.lmodreset = 0;
        if (q.kind == kZrf) q.comp.fill(kZrf);
    }

    // Component codes of the request, and the mixture code (for one component: its own).
    auto apply = [&](std::string& mixture, auto& perComp) {
        mixture = nc == 1 ? q.comp[1] : q.mixcode;
        for (int i = 1; i <= nc; ++i)
            if (!isblank(q.comp[i])) perComp[i] = q.comp[i];
    };
    if (q.kind == "EOS") {
        MODFAM(q.mixcode);
        if (nc == 1) MODFAM(q.comp[1]);
        for (int i = 1; i <= nc; ++i)
            if (!isblank(q.comp[i])) c.eos[i] = q.comp[i];
    } else if (q.kind == "ETA" || q.kind == "VIS") {
        apply(m.hmxeta, c.eta);
    } else if (q.kind == "TCX") {
        apply(m.hmxtcx, c.tcx);
    } else if (q.kind == "STN") {
        apply(m.hmxstn, c.stn);
    } else if (q.kind != kZrf) {
        RECERR(kErrUnknownModelType, 0, "SETMOD", q.kind, 0, 0, 0, errcode, errmsg);
        return;
    }
    // A request that succeeds ends with this warning and not with zero, so a caller has to test
    // for a positive code, as SETUP does.
    RECERR(kWarnSetmodPending, 0, "SETMOD", "", 0, 0, 0, errcode, errmsg);
}

void MODQUERY(int comp, std::string_view kind, std::string& code, std::string& text) {
    // These blanks are the answer for a component out of range or an unknown kind; no error is
    // reported. A kind whose entry has not been filled since setNames ran reads NUL.
    text = blankText();
    code = "   ";
    if (comp < 1 || comp > kMaxComp) return;
    // code3 pads to three characters; trimming again lets the two-letter kinds such as DE or PS
    // match the table.
    const std::string k(rtrim(code3(given(kind))));
    const ModcodesArea& c = MODCODES;
    static const std::array<std::pair<std::string_view, PerComp<std::string> ModcodesArea::*>, 15> kinds{{
        {"EOS", &ModcodesArea::teos},
        {"CP0", &ModcodesArea::tcp0},
        {"ETA", &ModcodesArea::teta},
        {"VIS", &ModcodesArea::teta},
        {"VSK", &ModcodesArea::tvsk},
        {"TCX", &ModcodesArea::ttcx},
        {"TKK", &ModcodesArea::ttkk},
        {"STN", &ModcodesArea::tstn},
        {"DE", &ModcodesArea::tde},
        {"MLT", &ModcodesArea::tmlt},
        {"SBL", &ModcodesArea::tsbl},
        {"PS", &ModcodesArea::tps},
        {"PL", &ModcodesArea::tpl},
        {"DL", &ModcodesArea::tdl},
        {"DV", &ModcodesArea::tdv},
    }};
    for (const auto& [name, table] : kinds) {
        if (k != name) continue;
        text = fixlen((c.*table)[comp]);
        code = text.substr(0, 3);
        return;
    }
}

void NCSET(int nc) {
    MIXSEL.numcomp = nc;
    // Nothing is loaded here, only the count changes. FEQ is replaced for more than one component;
    // any other mixture code stays.
    if (nc > 1 && MIXSEL.heos == "FEQ") MODFAM("HMX");
}

void SELPURE(int comp) {
    CLRSTATE(0);
    // Cleared first, so that a valid selection lifts the refusal left by a bad one. With two
    // components loaded, 0, 1 and 2 are accepted, while 3 leaves ipure at -1 and ipurebad at 3.
    MIXSEL.ipurebad = 0;
    if (comp >= 0 && comp <= MIXSEL.numcomp) {
        MIXSEL.ipure = comp;
        return;
    }
    // A component the system does not hold: answering the whole mixture instead would report
    // it as the state asked for. The calls that follow are refused (943) until the next
    // selection or setup; SELPURE itself has no error output but the recorded error.
    MIXSEL.ipure = -1;
    MIXSEL.ipurebad = comp;
    refuseBadSelection("SELPURE");
}

void GERG08(int onoff, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // The state runs through a cycle: 0 is off, 1 waits to be switched on, 2 is in force, -1 waits
    // to be switched off. GERG08 makes the steps to 1 and -1, SETUP those to 2 and 0. Switching on
    // while in force changes nothing.
    int& st = SETUPAREA.igerg08;
    const int before = st;
    if (onoff > 0) {
        if (st == 0 || st == -1) st = 1;
        if (st == 1) SETUPSTATUS.needsetup = 1;
    } else {
        if (st == 1 || st == 2) st = -1;
        if (st == -1) SETUPSTATUS.needsetup = 1;
    }
    // GERG and AGA8 exclude each other, so a switch that would wait for a setup is refused while
    // AGA8 is active and the earlier state is put back.
    if (AGA8STATE.laga8 != 0 && (st == 1 || st == -1)) {
        RECERR(kErrAgaGergBoth, 0, "GERG08", "", 0, 0, 0, errcode, errmsg);
        st = before;
    }
}

}  // namespace veltrix
