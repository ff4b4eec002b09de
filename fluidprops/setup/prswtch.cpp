/*
 * Switches every component slot and the mixture code to a cubic model (1 and 2 give PR, 3 gives
 * PR3) or back to the codes saved at the switch; with -1 it only reports the present state in
 * value as 2, 3 or 0. After a change of models SETREF computes the offsets again, because they are
 * evaluated with the models.
 */
#include "core/refstate.h"

#include "eos/prmodel.h"

#include "setup/setup.h"

namespace veltrix {

namespace {
bool isCubic(int fam) { return fam == kFamPR || fam == kFamPR3; }
}  // namespace

void PRSWTCH(int& value) {
    if (value == -1) {
        value = MIXSEL.kfammix == kFamPR ? 2 : MIXSEL.kfammix == kFamPR3 ? 3 : 0;
        return;
    }
    if (value >= 1 && value <= 3) {
        CLRSTATE(0);
        const std::string code = value == 3 ? "PR3" : "PR ";
        // Only non-cubic codes are saved, so a 2 followed by a 3 still returns to the models in
        // use before the 2.
        if (!isCubic(MIXSEL.kfammix)) PRSWITCH.hsavemix = MIXSEL.heos;
        for (int i = 1; i <= kMaxComp; ++i) {
            if (!isCubic(MIXSEL.kfamk[i])) PRSWITCH.hsaveeos[i] = MODCODES.eos[i];
            MODCODES.eos[i] = code;
            MODFAMK(i, code);
        }
        MODFAM(code);
    } else {
        if (isblank(PRSWITCH.hsavemix)) return;
        CLRSTATE(0);
        for (int i = 1; i <= kMaxComp; ++i) {
            if (!isblank(PRSWITCH.hsaveeos[i])) {
                MODCODES.eos[i] = PRSWITCH.hsaveeos[i];
                MODFAMK(i, MODCODES.eos[i]);
            }
            PRSWITCH.hsaveeos[i].clear();
        }
        MODFAM(PRSWITCH.hsavemix);
        PRSWITCH.hsavemix.clear();
    }
    // The enthalpy and entropy offsets belong to the old models: refer them anew.
    LASTSETUP.refcode = "   ";
    PerComp<double> xref{};
    for (int i = 1; i <= kMaxComp; ++i) xref[i] = 1;
    int errcode = 0;
    std::string errmsg;
    SETREF("DEF", 1, xref.data(), 0, 0, 300, 0, errcode, errmsg);
}

}  // namespace veltrix
