// GETENUM: the number of a unit-system name, property name or fluid-information key.
#include <string>
#include <string_view>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/textutil.h"
#include "core/units.h"

namespace veltrix {

namespace {

// DOI_xxx and WEB_xxx: the source kind and the model, characters after the seventh ignored.
int literatureKey(std::string_view w) {
    static constexpr std::string_view kModels[] = {"EOS", "VIS", "TCX", "ECS", "STN", "DIE", "MLT", "SBL"};
    int base = 0;
    if (w.substr(0, 3) == "DOI")
        base = 491;
    else if (w.substr(0, 3) == "WEB")
        base = 499;
    else
        return units::kNotFound;
    const std::string_view model = w.substr(4, 3);
    // Position in kModels is the offset from the base, so the order of the table fixes the
    // numbers: WEB_TCX gives 499 + 2 = 501.
    for (int i = 0; i < 8; ++i)
        if (model == kModels[i]) return base + i;
    return units::kNotFound;
}

}  // namespace

// Blank text returns kNotFound with errcode 0; other text that matches nothing, or a mode outside
// 0 to 3, records kErrEnumUnknown.
void GETENUM(int mode, std::string_view text, int& number, int& errcode, std::string& errmsg) {
    using namespace units;
    clearErr(errcode, errmsg);
    number = kNotFound;
    if (isblank(text)) return;

    std::string work = fixlen(text);
    // Text from an embedded NUL onward is dropped and blank-padded again; the search starts at
    // index 1, so a NUL in first place does not cut.
    const std::size_t nul = work.find('\0', 1);
    if (nul != std::string::npos) work = fixlen(std::string_view(work).substr(0, nul));
    const std::size_t pair = work.find("  ");
    // Measured before trimming: text that starts with two blanks counts as full length.
    const std::size_t len = (pair == std::string::npos || pair == 0) ? kTextLen : pair;
    work = TRIMUP(work);
    const std::string_view name = rtrim(work);

    // Mode 0 tries the tables in turn, and the first match wins.
    if (mode == 0 || mode == 1) number = findEnum(unitSystemNames(), name);
    if (number == kNotFound && (mode == 0 || mode == 2)) number = findEnum(propertyNames(), name);
    if (number == kNotFound && (mode == 0 || mode == 3)) {
        number = (len >= 6 && work[3] == '_') ? literatureKey(work) : findEnum(fluidInfoNames(), name);
    }
    if (number == kNotFound) RECERR(kErrEnumUnknown, 0, name, "", 0, 0, 0, errcode, errmsg);
}

}  // namespace veltrix
