// Text outputs of the output list: the fluid file's identification texts per component.
#include "call/allprops_text.h"

#include "vxtypes.h"

#include "core/fldinfo.h"
#include "core/libstate.h"

namespace veltrix {

// Indexes the per-component arrays with k unchecked, so the caller must have bounded it first;
// textOutput does so with its 1..n test.
std::string fluidText(int number, int k, bool& isLong) {
    const FldinfoArea& f = FLDINFO;
    const FldfilesArea& ff = FLDFILES;
    const auto i = static_cast<std::size_t>(k);
    isLong = false;
    switch (number) {
    case 471: return fixlen(f.hcas[i], 12);
    case 472: return fixlen(f.hhash[i], 10);
    case 473: return fixlen(f.hname[i]);
    // Flagged long because an output place keeps only 50 characters; the caller then also puts the
    // text in VXCALL.textValue.
    case 474: isLong = true; return fixlen(ff.hdir[i]);
    case 476: return fixlen(f.haltid[i], 15);
    case 477: isLong = true; return fixlen(f.hinchi[i]);
    case 478: return fixlen(f.hfamily[i]);
    case 479: return fixlen(f.hsafety[i]);
    case 481: return fixlen(ff.hfldname[i]);
    case 482: return fixlen(f.hsynonym[i]);
    case 483: return fixlen(f.hformula[i]);
    case 484: return fixlen(f.hinchikey[i]);
    case 485: return fixlen(f.hfullname[i]);
    case 486: return fixlen(f.hunnumber[i]);
    case 487: return fixlen(f.hrefdef[i], 3);
    case 488: return fixlen(f.hformulaline[i]);
    default: break;
    }
    if (number >= 491 && number <= 506) {
        isLong = true;
        // Two runs of eight share one section index: 491..498 read hdoi 1..8 and 499..506 read
        // hweb 1..8, so 499 gives 8 % 8 + 1 = 1.
        const int sec = (number - 491) % 8 + 1;
        const auto& t = number < 499 ? f.hdoi[i] : f.hweb[i];
        return fixlen(t[static_cast<std::size_t>(sec)]);
    }
    // Reached by 475, 480, 489, 490 and 507 up.
    return blankText();
}

}  // namespace veltrix
