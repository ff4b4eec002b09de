#include "fluidfile/blocklines.h"

#include <string_view>
#include <type_traits>
#include <vector>

#include "core/errors.h"
#include "core/fldinfo.h"

namespace veltrix {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

std::vector<std::string_view> tokens(std::string_view rec) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < rec.size()) {
        while (i < rec.size() && isSeparator(rec[i])) ++i;
        std::size_t j = i;
        while (j < rec.size() && !isSeparator(rec[j])) ++j;
        if (j > i) out.push_back(rec.substr(i, j - i));
        i = j;
    }
    return out;
}

// Number syntax is the record library's (D exponents, signs, no decimal point needed), so
// these blocks read exactly like every other numeric field of the file.
template <class T> bool convert(std::string_view tok, T& out) {
    const std::string width = std::to_string(tok.size());
    const std::string layout = std::is_same_v<T, int> ? "(I" + width + ")" : "(F" + width + ".0)";
    try {
        recio::parse(recio::Format(layout), tok, {out});
        return true;
    } catch (const recio::RecordError&) {
        return false;
    }
}

}  // namespace

bool skipBlockLines(recio::InFile& unit, int n) {
    std::string rec;
    for (int k = 0; k < n; ++k)
        if (!unit.readRecord(rec)) return false;
    return true;
}

bool readBlockReals(recio::InFile& unit, std::span<double> values) {
    std::string rec;
    if (!unit.readRecord(rec)) return false;
    const std::vector<std::string_view> tok = tokens(rec);
    if (tok.size() < values.size()) return false;
    for (std::size_t k = 0; k < values.size(); ++k)
        if (!convert(tok[k], values[k])) return false;
    return true;
}

int readBlockInts(recio::InFile& unit, std::span<int> values) {
    std::string rec;
    if (!unit.readRecord(rec)) return -1;
    const std::vector<std::string_view> tok = tokens(rec);
    int found = 0;
    for (std::size_t k = 0; k < values.size() && k < tok.size(); ++k) {
        int v = 0;
        if (!convert(tok[k], v)) break;
        values[k] = v;
        ++found;
    }
    return found;
}

bool countsFit(std::span<const int> counts, int capacity) {
    long long total = 0;
    for (int n : counts) {
        if (n < 0) return false;
        total += n;
    }
    return total <= capacity;
}

void recordBlockError(int icomp, int& errcode, std::string& errmsg) {
    const std::string_view name = icomp >= 0 && icomp <= kMaxSlot ? std::string_view(FLDINFO.hname[icomp]) : "";
    RECERR(102, icomp, name, "", 0, 0, 0, errcode, errmsg);
}

}  // namespace veltrix
