// Information lines and the blocks of the ideal-gas, transport, surface-tension and
// dielectric models.
#include <cmath>

#include "core/cp0coef.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/textutil.h"

#include "fluidfile/ancblock.h"
#include "fluidfile/blocklines.h"
#include "fluidfile/cp0block.h"
#include "fluidfile/fldreader.h"
#include "fluidfile/fldsearch.h"
#include "fluidfile/trncoef.h"

namespace veltrix {

namespace fldread {

namespace {

// Bounds the scan, not the content: infoLines stops after this many records and still returns
// true, with last holding the final record it read.
constexpr int kMaxInfoLines = 10000;
// Stands for a code that is still open. adoptInto overwrites a code only while it equals this one.
const std::string kZrf = "ZRF";

// DOI and WEB texts are kept per model section; 0: the model has none.
int infoSection(std::string_view model) {
    static constexpr std::string_view heads[] = {"FE", "VS", "TC", "EC", "ST", "DE", "ML", "SB"};
    // Only the first two characters decide, so "VS1" and "VS5" both give 2. "BW" shares section 1
    // with "FE". The loop indexes heads up to kInfoSections, so the constant and the list have to
    // change together.
    std::string_view h = model.substr(0, 2);
    if (h == "BW") return 1;
    for (int i = 0; i < kInfoSections; ++i)
        if (h == heads[i]) return i + 1;
    return 0;
}

// The first model to arrive fills the open code. A code that was chosen beforehand, or filled by
// an earlier block, is left as it is.
void adoptInto(std::string& code, std::string_view model) {
    if (isCode(code, kZrf)) code = fixlen(model, 3);
}

}  // namespace

// The code is padded to three characters before the description is joined on, so the description
// begins at the fourth character even after a shorter code.
std::string modelText(std::string_view model, std::string_view description) {
    return fixlen(fixlen(model, 3) + std::string(description));
}

// Expects the line without its leading blanks, as only the first character is tested. The blank
// test has to come first because an empty view has no character 0.
bool isBodyLine(std::string_view trimmed) {
    if (isblank(trimmed)) return false;
    char c = trimmed[0];
    return c != '!' && c != ':' && c != '?';
}

// Consumes records up to and including the first that is not an information line and hands that
// one back in last, without leading blanks. False means the records ran out first. Lines that are
// not to be stored are still consumed, so the unit ends up at the same place whatever the slot or
// marker.
bool infoLines(recio::InFile& unit, int slot, std::string_view marker, std::string_view model, std::string& last) {
    const bool keep = slot >= 1 && slot <= kMaxSlot && (marker == "#" || (marker == "@" && startsWith(model, "EC")));
    const int sec = infoSection(model);
    FldinfoArea& f = FLDINFO;
    for (int n = 0; n < kMaxInfoLines; ++n) {
        std::string rec;
        if (!unit.readRecord(rec)) return false;
        last = TRIMLEFT(rec);
        if (last[0] != ':') return true;
        std::string t = last.substr(0, last.find('!'));
        // The search starts behind the leading colon. For ":DOI: text" it finds position 4, which
        // gives the key "DOI" and the value "text". Later colons stay in the value, so a web
        // address survives whole. A line with no second colon ends the block like any other
        // foreign line.
        std::size_t colon = t.find(':', 1);
        if (colon == std::string::npos) return true;
        if (!keep) continue;
        std::string key(rtrim(TRIMUP(TRIMLEFT(t.substr(1, colon - 1)))));
        std::string value = TRIMLEFT(t.substr(colon + 1));
        // A model without a section stores nothing at all, the true critical point included,
        // although that value is not kept per section.
        if (sec == 0) continue;
        if (key == "DOI")
            f.hdoi[slot][sec] = value;
        else if (key == "WEB")
            f.hweb[slot][sec] = value;
        else if (key == "TRUECRITICALPOINT") {
            // Both numbers must parse before either is stored, so the temperature and density of
            // the true critical point come from the same line.
            double v[2];
            if (numbersIn(value, v, 2)) {
                f.tctrue[slot] = v[0];
                f.dctrue[slot] = v[1];
            }
        }
    }
    return true;
}

// Fills the open codes of a slot from the model heading a section. With a single component the
// mixture-wide codes in MIXSEL are treated the same way, so that they agree with the slot.
void adoptCode(int slot, std::string_view kindText, std::string_view model) {
    if (slot < 1 || slot > kMaxSlot) return;
    // Padding makes the two-letter kind "DE" compare equal to "DE " below.
    const std::string kind = fixlen(kindText, 3);
    ModcodesArea& c = MODCODES;
    MixselArea& m = MIXSEL;
    const bool single = m.numcomp == 1;
    if (kind == "EOS") {
        adoptInto(c.eos[slot], model);
        if (single && isCode(m.heos, kZrf)) MODFAM(model);
    } else if (kind == "TRN" || kind == "ETA" || kind == "VIS" || kind == "TCX") {
        // "TRN" covers both properties, "ETA" and "VIS" viscosity alone, and "TCX" thermal
        // conductivity alone.
        const bool eta = kind != "TCX", tcx = kind == "TRN" || kind == "TCX";
        if (eta) adoptInto(c.eta[slot], model);
        if (tcx) adoptInto(c.tcx[slot], model);
        if (single && eta) adoptInto(m.hmxeta, model);
        if (single && tcx) adoptInto(m.hmxtcx, model);
    } else if ((kind == "STN" || kind == "DE ") && slot <= kMaxComp) {
        adoptInto(kind == "STN" ? c.stn[slot] : c.de[slot], model);
        if (single) adoptInto(kind == "STN" ? m.hmxstn : m.hmxde, model);
    }
}

}  // namespace fldread

using fldread::isCode;
using fldread::startsWith;

namespace {

// Texts of the kinds that also exist for the reference slots 21..41.
std::string& transportText(PerComp<std::string>& comp, PerSlot<std::string>& ref, int slot) {
    // The second table is indexed by the slot number itself, not by its distance from kMaxComp.
    return slot <= kMaxComp ? comp[slot] : ref[slot];
}

// Decides whether an ideal-gas block is read and whether it comes into force. In icp0state and
// iph0state, 0 means nothing read yet, 1 a default block read and 2 the block named by the slot's
// code read. A default is taken only from state 0, so a second one is passed over.
void idealGasBlock(recio::InFile& unit, int slot, std::string& model, const std::string& text, int& errcode,
                   std::string& errmsg) {
    FldreadArea& st = FLDREAD;
    std::string& code = MODCODES.cp0[slot];
    const bool comp = slot <= kMaxComp;
    // With nofile set nothing is read, yet the states, codes and texts below still change as if it
    // had been.
    auto read = [&](int kind) {
        if (!st.nofile) RDCP0(unit, slot, kind, errcode, errmsg);
    };
    auto inForce = [&](int kcp0) {
        CP0COEF.kcp0mod[slot] = kcp0;
        if (comp) MODCODES.tcp0[slot] = text;
    };
    if (startsWith(model, "CP") && isCode(code, model) && comp) {
        read(kCp0BlockCpp);
        inForce(kCp0Model);
        st.icp0state = 2;
    } else if (model == "CPP" && st.icp0state == 0) {
        read(kCp0BlockCpp);
        st.icp0state = 1;
        // The default CPP block is read in either case, but must not displace a PH or PX block
        // that is already in force.
        if (st.iph0state != 2) inForce(kCp0Model);
    } else if (startsWith(model, "PH") && isCode(code, model) && st.iph0state != 2) {
        read(kCp0BlockPh0);
        inForce(kPh0Model);
        st.iph0state = 2;
    } else if (startsWith(model, "PX") && isCode(code, model)) {
        read(kCp0BlockPx0);
        inForce(kPh0Model);
        // From here on the block counts as its PH counterpart: "PX1" becomes "PH1" in the slot's
        // code and, as model is a reference, in the caller's variable too.
        model.replace(0, 2, "PH");
        code = fixlen(model, 3);
        st.iph0state = 2;
    } else if ((model == "PX0" || model == "PH0") && st.iph0state == 0) {
        // A default block is read without inForce, so kcp0mod and the model text keep their
        // values.
        read(model == "PX0" ? kCp0BlockPx0 : kCp0BlockPh0);
        st.iph0state = 1;
    }
}

// Collision-integral and critical-enhancement blocks of the transport models in force.
void transportAuxBlock(recio::InFile& unit, int slot, const std::string& model, const std::string& text, int& errcode,
                       std::string& errmsg) {
    const bool read = !FLDREAD.nofile;
    ModcodesArea& c = MODCODES;
    if (startsWith(model, "CI")) {
        // One collision-integral block can serve viscosity, conductivity or both, so a match with
        // either code is enough.
        if ((isCode(c.etaci[slot], model) || isCode(c.tcxci[slot], model)) && read)
            RDCINT(unit, slot, model, errcode, errmsg);
        return;
    }
    const bool ecsTk6 = model == "TK6" && isCode(ECSTRN.s[slot].tkecs, model);
    const bool inForce = startsWith(model, "TK") && isCode(c.tcxtk[slot], model);
    // A tktmin of practically zero shows that no enhancement limits have been stored for this
    // slot. The first TK3 block is then read even if no code names it, and its own nonzero limit
    // keeps later ones out.
    const bool firstTk3 = model == "TK3" && std::abs(TKCOEF.s[slot].tktmin) < 1e-10;
    if (!ecsTk6 && !inForce && !firstTk3) return;
    if (read) RDTCXC(unit, slot, model, errcode, errmsg);
    transportText(c.ttkk, c.ttkkRef, slot) = text;
}

void unknownModel(int slot, const std::string& model, int& errcode, std::string& errmsg) {
    RECERR(kWarnUnknownModel, slot, model, "", 0, 0, 0, errcode, errmsg);
}

}  // namespace

// Expects the unit on the first body line of the block. The model comes back padded to three
// characters and may be renamed by idealGasBlock. A block whose model does not match the slot's
// code is left unread and raises no error.
void RDSECT(recio::InFile& unit, int slot, std::string_view marker, std::string_view kind, std::string& model,
            std::string_view description, std::string& trnfb1, std::string& trnfb2, std::string& hreffile, int& errcode,
            std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (slot < 1) return;
    FldreadArea& st = FLDREAD;
    ModcodesArea& c = MODCODES;
    const std::string k = fixlen(kind, 3);
    model = fixlen(model, 3);
    const bool primary = marker == "#";
    const std::string text = fldread::modelText(model, description);
    // Has to come before the tests below: they compare the block's model with the slot's code,
    // which may be open until this call fills it.
    if (primary) fldread::adoptCode(slot, k, model);

    if (k == "TRN") {
        if (primary)
            st.letaread = st.ltcxread = true;
        else
            trnfb1 = trnfb2 = model;
        if (slot > kMaxSlot) return;
        // The ECS block is needed as long as at least one of the two transport properties is not
        // switched off by "NUL".
        if (model == "ECS" && !(isCode(MIXSEL.hmxeta, "NUL") && isCode(MIXSEL.hmxtcx, "NUL"))) {
            if (!st.nofile) RDECSM(unit, slot, hreffile, st.hrefecsmod, errcode, errmsg);
            for (std::string* t : {&transportText(c.teta, c.tetaRef, slot), &transportText(c.ttcx, c.ttcxRef, slot)})
                if (sameText(*t, "NUL")) *t = text;
            if (slot <= kMaxComp && !isblank(hreffile)) {
                std::string name = fixlen(hreffile);
                ADDPATH(FLDFILES.hfldname[slot], name);
                // The reference fluid's name and equation of state go to the last slot, where the
                // next ECS block overwrites them, and to the component's own reference slot, where
                // the first entry stays. With 20 components, slot 3 uses slot 23.
                FLDFILES.hfldname[kMaxSlot] = fixlen(name);
                c.eos[kMaxSlot] = fixlen(st.hrefecsmod, 3);
                if (sameText(FLDFILES.hfldname[kMaxComp + slot], "NUL")) {
                    FLDFILES.hfldname[kMaxComp + slot] = fixlen(name);
                    c.eos[kMaxComp + slot] = fixlen(st.hrefecsmod, 3);
                }
            }
        }
        return;
    }
    if (slot > kMaxSlot) return;

    if (k == "AUX") {
        if (startsWith(model, "CI") || startsWith(model, "TK"))
            transportAuxBlock(unit, slot, model, text, errcode, errmsg);
        else
            idealGasBlock(unit, slot, model, text, errcode, errmsg);
    } else if (k == "ETA" || k == "VIS") {
        if (startsWith(model, "VS") && isCode(c.eta[slot], model)) {
            if (!st.nofile) RDETAM(unit, slot, model, errcode, errmsg);
            st.letaread = true;
            transportText(c.teta, c.tetaRef, slot) = text;
        }
    } else if (k == "TCX") {
        if (startsWith(model, "TC") && isCode(c.tcx[slot], model)) {
            if (!st.nofile) RDTCXM(unit, slot, model, errcode, errmsg);
            st.ltcxread = true;
            transportText(c.ttcx, c.ttcxRef, slot) = text;
        }
    } else if (k == "STN" && slot <= kMaxComp) {
        if (model == "ST1") {
            if (isCode(c.stn[slot], model)) {
                if (!st.nofile) RDANCEQ(unit, slot, kAncSTN, errcode, errmsg);
                c.tstn[slot] = text;
            }
        } else if (primary) {
            unknownModel(slot, model, errcode, errmsg);
        }
    } else if (k == "DE " && slot <= kMaxComp) {
        if (startsWith(model, "DE")) {
            // Any code of the DE family accepts the block, whereas surface tension above requires
            // "ST1" itself.
            if (startsWith(fixlen(c.de[slot], 3), "DE")) {
                if (!st.nofile) RDANCEQ(unit, slot, kAncDE, errcode, errmsg);
                c.tde[slot] = text;
            }
        } else if (primary) {
            unknownModel(slot, model, errcode, errmsg);
        }
    }
}

void RDLITSEC(int slot, recio::InFile& unit, std::string_view marker, std::string_view model, int& errcode) {
    errcode = 0;
    std::string last;
    if (!fldread::infoLines(unit, slot, marker, fixlen(model, 3), last)) {
        std::string msg;
        expectLine("the information lines");
        recordBlockError(unit, slot, errcode, msg);
        return;
    }
    // The record that ended the information lines already belongs to the model, so it is put back
    // for the block reader. Blank and comment lines are not.
    if (fldread::isBodyLine(last)) unit.backspace();
}

}  // namespace veltrix
