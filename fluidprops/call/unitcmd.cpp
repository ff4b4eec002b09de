// The units commands of the string-driven call: a value converted between two unit texts, the
// user unit systems, the number of a unit system's name and the units of a property list.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "veltrix.h"
#include "vxtypes.h"

#include "core/clocale.h"
#include "core/textutil.h"
#include "core/unittables.h"
#include "core/vxcall.h"

#include "call/spclparts.h"

namespace veltrix {

namespace {

constexpr int kUserCodes = 13;
constexpr int kMassSi = 2;
constexpr int kUnknownSystem = 1000;  // GETENUM numbers beyond this are "not recognised"

// The kinds the UNITUSER codes set, in the command's order, with the codes each kind knows.
struct UserKind {
    int kind, first, last;
};
constexpr std::array<UserKind, kUserCodes> kUserKinds{{
    {1, 101, 104},
    {2, 151, 162},
    {3, 201, 211},
    {6, 301, 309},
    {7, 351, 360},
    {9, 401, 405},
    {17, 451, 453},
    {10, 501, 510},
    {11, 551, 559},
    {12, 601, 604},
    {14, 751, 753},
    {27, 861, 861},
    {37, 881, 882},
}};
constexpr int kVolumeKind = 4, kVolumeOffset = 50;  // kind 4 follows kind 3: 201 -> 251

// One item of a free-form list; false when it is no number (of the kind asked).
bool parseItem(std::string item, bool integers, double& value) {
    if (item.empty()) return false;
    if (integers) {
        std::size_t i = (item[0] == '+' || item[0] == '-') ? 1 : 0;
        if (i == item.size()) return false;
        for (std::size_t k = i; k < item.size(); ++k)
            if (!std::isdigit(static_cast<unsigned char>(item[k]))) return false;
        if (item.size() - i > 9) return false;  // beyond a 32-bit integer's safe width
    } else {
        for (char& c : item)
            if (c == 'd' || c == 'D') c = 'e';
    }
    char* end = nullptr;
    const double v = strtodC(item.c_str(), &end);
    if (end != item.c_str() + item.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace

bool readNumberList(std::string_view text, bool integers, std::size_t most, std::vector<std::optional<double>>& items) {
    items.clear();
    std::size_t pos = 0;
    while (items.size() < most) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        if (pos >= text.size() || text[pos] == '/') break;
        if (text[pos] == ',') {  // a comma right after the last one's item: an empty item
            items.emplace_back(std::nullopt);
            ++pos;
            continue;
        }
        const std::size_t e = std::min(text.find_first_of(" ,/", pos), text.size());
        double value = 0;
        if (!parseItem(std::string(text.substr(pos, e - pos)), integers, value)) return false;
        items.emplace_back(value);
        pos = e;
        while (pos < text.size() && text[pos] == ' ') ++pos;
        if (pos < text.size() && text[pos] == ',') ++pos;
    }
    return true;
}

bool setUserUnits(int u, const std::vector<std::optional<double>>& codes) {
    const std::size_t n = std::min<std::size_t>(codes.size(), kUserCodes);
    for (std::size_t i = 0; i < n; ++i) {
        if (!codes[i] || *codes[i] == 0) continue;
        const double c = *codes[i];
        if (c < kUserKinds[i].first || c > kUserKinds[i].last) return false;
    }
    auto set = [u](int kind, int code) { UNITTABLES.UNITCODES[u * kUnitKinds + (kind - 1)] = code; };
    for (std::size_t i = 0; i < n; ++i) {
        if (!codes[i] || *codes[i] == 0) continue;  // 0 keeps the code
        const int code = static_cast<int>(*codes[i]);
        set(kUserKinds[i].kind, code);
        if (kUserKinds[i].kind == 3) set(kVolumeKind, code + kVolumeOffset);
    }
    return true;
}

void unitCommand(std::string_view hFld, int iUnits, double a, double b, double* Output, std::string& hUnits, int& iUnit,
                 std::string* unitTexts, int& errcode, std::string& errmsg) {
    VxcallArea& v = VXCALL;
    const std::string_view hout = v.hout;
    const std::string_view given = hFld.substr(0, hFld.find('\0'));
    iUnit = iUnits;
    const std::string_view word = hout.substr(0, 8);
    if (word == "UNITCONV") {
        if (const std::size_t p = hout.find('_'); p != std::string_view::npos) {
            Output[0] = UNITCONV(a, hout.substr(p + 1), given, v.hin, b, errcode, errmsg);
            if (errcode == 0) hUnits = fixlen(errmsg);
        }
        v.status = kVxFinished;
        return;
    }
    if (word == "UNITUSER") {
        const int u = hout.size() > 8 && hout[8] == '2' ? 12 : 11;
        iUnit = u;
        std::string list = v.hin;
        std::replace(list.begin(), list.end(), ';', ',');
        std::vector<std::optional<double>> codes;
        readNumberList(list, true, kUserCodes, codes);  // a bad item ends the list unreported
        v.status = setUserUnits(u, codes) ? kVxFinished : kVxInvalid;
        return;
    }
    if (!sameText(hout, "UNITSTRING") || !isblank(given)) {
        int number = 0;
        GETENUM(1, TRIMUP(hFld), number, errcode, errmsg);
        iUnit = std::abs(number) > kUnknownSystem ? kMassSi : number;
    }
    if (sameText(hout, "UNITNUMB")) {
        v.status = kVxFinished;
        return;
    }
    if (isblank(v.hin)) {
        v.status = kVxInvalid;
        return;
    }
    // Units only: ALLPROPS computes nothing, so any state will do.
    std::array<int, kVxMaxOut> dims{};
    bool noState = false;
    listPass(v.hin, -iUnit, 2, 300, 0, Output, unitTexts, dims.data(), errcode, errmsg, noState);
    hUnits = fixlen(std::string_view(unitTexts[0]).substr(0, 50));
    v.status = kVxUnitsDone;
}

}  // namespace veltrix
