#include "fluidfile/fldsearch.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/libflags.h"

#include "platform.h"

namespace veltrix {

namespace {

// The environment variable VXprefix, read once per process and never reset by the library.
// state: 0 not read yet, -1 absent, empty or refused, else the length of value.
struct VxprefixCache {
    int state = 0;
    std::string value;
};
VxprefixCache VXPREFIX;

}  // namespace

void resetVxprefix() { VXPREFIX = {}; }
int vxprefixState() { return VXPREFIX.state; }
const std::string& vxprefixValue() { return VXPREFIX.value; }

namespace {

constexpr std::array<char, 3> kSeps = {'\\', '/', ':'};

// Default installation folders; '?' stands for the separator of the pass.
constexpr std::array<std::string_view, 3> kInstallDirs = {"?Veltrix", "c:?Program Files?Veltrix",
                                                          "c:?Program Files (x86)?Veltrix"};

bool isSep(char c) { return c == '\\' || c == '/' || c == ':'; }

std::string slashed(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string withSep(std::string_view literal, char s) {
    std::string out(literal);
    std::replace(out.begin(), out.end(), '?', s);
    return out;
}

char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view s, std::string_view lead) {
    if (s.size() < lead.size()) return false;
    for (std::size_t i = 0; i < lead.size(); ++i)
        if (upperChar(s[i]) != upperChar(lead[i])) return false;
    return true;
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// 1-based position of the last backslash, else the last "/", else the last ":"; 0 for none.
std::size_t lastSepPos(std::string_view s) {
    for (char c : kSeps) {
        std::size_t p = s.rfind(c);
        if (p != std::string_view::npos) return p + 1;
    }
    return 0;
}

bool hasParentStep(std::string_view s) {
    std::size_t from = 0;
    while (from <= s.size()) {
        std::size_t end = s.find_first_of("\\/:", from);
        if (end == std::string_view::npos) end = s.size();
        if (s.substr(from, end - from) == "..") return true;
        from = end + 1;
    }
    return false;
}

// A path text from outside the library must stay below the folders it is put into.
bool staysInside(std::string_view s) {
    if (s.size() > kTextLen) return false;
    if (!s.empty() && isSep(s[0])) return false;
    const bool drive = s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
    return !drive && !hasParentStep(s);
}

// Length of a leading folder (with its separator) that the library configured or searches by
// default; files found there name their companions by that folder, which may be absolute.
std::size_t trustedLead(std::string_view name) {
    const std::string n = slashed(name);
    std::vector<std::string> folders;
    for (std::string_view d : {std::string_view(FLDPATH.hfldpath), std::string_view(FLDPATH.hpath)})
        folders.push_back(slashed(rtrim(d.substr(0, d.find('\0')))));
    for (std::string_view d : kInstallDirs) folders.push_back(withSep(d, '/'));
    if (VXPREFIX.state > 0) folders.push_back(slashed(VXPREFIX.value));
    for (const std::string& c : FLDPATH.callerNames) {
        const std::size_t p = lastSepPos(c);
        if (p > 1) folders.push_back(slashed(c.substr(0, p - 1)));
    }
    for (std::string f : folders) {
        while (!f.empty() && isSep(f.back())) f.pop_back();
        if (f.empty() || !startsWithNoCase(n, f) || n.size() == f.size()) continue;
        if (n[f.size()] == '/' || n[f.size()] == ':') return f.size() + 1;
    }
    return 0;
}

bool acceptableName(std::string_view name) {
    if (name.size() > kTextLen) return false;
    for (const std::string& c : FLDPATH.callerNames)
        if (c == name) return true;
    const std::size_t lead = trustedLead(name);
    if (lead == 0) return staysInside(name);
    return !hasParentStep(name.substr(lead));
}

void readVxprefix() {
    VxprefixCache& v = VXPREFIX;
    if (v.state != 0) return;
    const char* env = std::getenv("VXprefix");
    std::string_view val = env ? env : "";
    const std::size_t first = val.find_first_not_of(' ');
    val = first == std::string_view::npos ? std::string_view{} : rtrim(val.substr(first));
    // One trailing separator is dropped; on this system "/" is one as well as "\\".
    if (!val.empty() && (val.back() == '\\' || val.back() == '/')) val.remove_suffix(1);
    // The installation folder is set by whoever runs the program, not taken from a file, so an
    // absolute or relative value is honoured as given.
    if (val.empty()) {
        v.state = -1;
        v.value.clear();
        return;
    }
    v.value = std::string(val);
    v.state = static_cast<int>(val.size());
}

void logCandidate(std::string_view candidate) {
    try {
        const bool existed = platform::file_exists(kSearchLog);
        recio::OutFile log;
        if (!log.open(kSearchLog, true)) return;
        if (!existed) registerLogFile(kSearchLog);
        log.writeRecord(fixlen(candidate));
        log.close();
    } catch (const std::exception&) {
        // The log is a diagnostic aid; the search goes on without it.
    }
}

// One search: the tried-name list and the file unit it opens on.
class Search {
public:
    Search(recio::InFile& unit, std::string& found) : unit_(unit), found_(found) {}

    // Tries cand (normalised in place); true when it opened.
    bool attempt(std::string& cand, int skip) {
        int status = 1;
        TRYOPEN(unit_, count_, skip, status, cand, list_);
        if (status != 0) return false;
        found_ = fixlen(cand);
        return true;
    }
    bool attempt(std::string&& cand, int skip) { return attempt(cand, skip); }

    // A base candidate and, in the "/" and ":" passes, its four case variants. head is the
    // length of the part whose case is kept (npos: up to the last s of the normalised base).
    bool withCaseVariants(std::string base, char s, std::size_t head) {
        if (attempt(base, 0)) return true;
        if (s == '\\') return false;
        if (head == std::string::npos) {
            const std::size_t p = base.rfind(s);
            head = p == std::string::npos ? 0 : p + 1;
        }
        head = std::min(head, base.size());
        std::string rest = base.substr(head);
        rest = rest.substr(0, rest.find('\0'));
        std::string up = rest, low = rest;
        std::transform(up.begin(), up.end(), up.begin(), upperChar);
        std::transform(low.begin(), low.end(), low.begin(), lowerChar);
        const std::string keep = base.substr(0, head);
        std::string upExt = base, lowExt = base;
        for (auto [lo, hi] : {std::pair{".fld", ".FLD"}, {".bnc", ".BNC"}, {".mix", ".MIX"}}) {
            upExt = replaceAll(upExt, lo, hi);
            lowExt = replaceAll(lowExt, hi, lo);
        }
        return attempt(keep + up, 1) || attempt(keep + low, 1) || attempt(upExt, 1) || attempt(lowExt, 1);
    }

private:
    recio::InFile& unit_;
    std::string& found_;
    int count_ = 0;
    std::vector<std::string> list_;
};

}  // namespace

void TRYOPEN(recio::InFile& unit, int& count, int skip, int& status, std::string& candidate,
             std::vector<std::string>& list) {
    std::replace(candidate.begin(), candidate.end(), '\\', '/');
    if (skip > 0 && candidate.size() >= 3 && candidate.compare(1, 2, ":/") == 0) return;
    status = 1;
    const std::string_view c = rtrim(candidate);
    if (c.size() > 2 && c.find(":/", 2) != std::string_view::npos) return;
    if (c.starts_with("c::")) return;
    // A cut name, or one the system would end at a NUL, names another file.
    if (c.size() > kTextLen || c.find('\0') != std::string_view::npos) return;
    const int known = std::clamp(count, 0, static_cast<int>(list.size()));
    for (int i = 0; i < known; ++i)
        if (rtrim(list[i]) == c) return;
    if (count >= 0 && count < kTriedMax) {
        if (static_cast<std::size_t>(count) < list.size())
            list[count] = std::string(c);
        else
            list.emplace_back(c);
        ++count;
    }
    if (LIBFLAGS.idebug == 2) logCandidate(c);
    bool opened = false;
    try {
        opened = unit.open(c);
    } catch (const platform::AmbiguousPath&) {
        // Two spellings of the name differ only in case: neither is taken.
    }
    status = opened ? 0 : 2;
}

void LOCFLD(int slot, recio::InFile& unit, std::string_view name, std::string& found, int kind, int& errcode,
            std::string& errmsg) {
    const std::string given(name);  // name may view the caller's found text
    errcode = 0;
    errmsg = blankText();
    unit.close();
    found = fixlen(given, std::max(kTextLen, given.size()));

    std::string nm = given.substr(0, given.find('\0'));
    if (std::size_t cr = nm.find('\r'); cr != std::string::npos) nm.erase(cr, 1);
    nm = std::string(rtrim(nm));

    const std::string lowF = kind == 2 ? "mixtures" : "fluids";
    const std::string highF = kind == 2 ? "MIXTURES" : "FLUIDS";
    readVxprefix();

    std::string hp(rtrim(std::string_view(FLDPATH.hpath).substr(0, FLDPATH.hpath.find('\0'))));
    if (!hp.empty() && isSep(hp.back())) hp.pop_back();

    if (!acceptableName(nm)) {
        errcode = 101;
        return;
    }

    std::string dir;
    const std::size_t p = lastSepPos(nm);
    const bool hasDir = p > 0;
    if (hasDir) {
        dir = nm.substr(0, p - 1);
        nm = nm.substr(p);
    }
    std::string ext = nm.substr(nm.size() - std::min<std::size_t>(4, nm.size()));
    std::transform(ext.begin(), ext.end(), ext.begin(), upperChar);
    if (ext != ".FLD" && ext != ".BNC" && ext != ".MIX" && ext.find('.') == std::string::npos) nm += ".FLD";

    std::vector<std::string> names{nm};
    const std::string alt(rtrim(FLDPATH.altname));
    if (!alt.empty() && alt != nm && slot <= 20 && staysInside(alt)) names.push_back(alt);

    const bool hpathUsed = !hasDir && !hp.empty();
    const bool hasP = hasDir || hpathUsed;
    const std::string& pre = hasDir ? dir : hp;
    const bool nearOnly = slot <= 20 && (LIBFLAGS.idirsearch == 1 || hasDir || hpathUsed);

    Search search(unit, found);
    for (int sweep = 1; sweep <= 2; ++sweep) {
        const std::string& f = sweep == 1 ? lowF : highF;
        for (char s : kSeps) {
            for (const std::string& v : names) {
                if (sweep == 1 && hasP && search.attempt(pre + s + v, 0)) return;
                std::string inFolder = f + s + v;
                if (hasP) inFolder = pre + s + inFolder;
                if (search.attempt(inFolder, sweep == 2 ? 1 : 0)) return;
            }
        }
        if (sweep == 1 && LIBFLAGS.idirsearch == 2) break;

        for (char s : kSeps) {
            std::vector<std::string> prefixes;
            if (nearOnly) {
                const std::string front = hasP ? pre + s : std::string();
                prefixes = {front, front + f + s};
            } else {
                prefixes = {"", f + s, VXPREFIX.state > 0 ? VXPREFIX.value + s + f + s : ""};
                for (std::string_view d : kInstallDirs) prefixes.push_back(withSep(d, s) + s + f + s);
            }
            for (const std::string& v : names) {
                // Beyond the first location the case of the whole prefix (which ends in s) is kept.
                for (std::size_t loc = 0; loc < prefixes.size(); ++loc) {
                    const std::size_t keep = loc == 0 ? std::string::npos : prefixes[loc].size();
                    if (search.withCaseVariants(prefixes[loc] + v, s, keep)) return;
                }
            }
        }
    }
    unit.close();
    found = fixlen(given, std::max(kTextLen, given.size()));
    errcode = 101;
}

void ADDPATH(std::string_view ref, std::string& name) {
    if (startsWithNoCase(ref, "BDATA")) return;
    if (name.find_first_of("\\:/") != std::string::npos) return;
    const std::string_view bare = rtrim(name);
    // A result longer than 255 characters is passed on whole: the search refuses it rather
    // than trying a cut name.
    auto put = [&](std::string_view lead) {
        std::string out(lead);
        out += bare;
        name = fixlen(out, std::max(kTextLen, out.size()));
    };
    if (!isblank(FLDPATH.hfldpath)) {
        put(rtrim(FLDPATH.hfldpath));
        return;
    }
    const std::string_view r = ref.substr(0, ref.find('\0'));
    const std::size_t p = lastSepPos(rtrim(r));
    if (p > 0) put(r.substr(0, p));
}

void PATHSET(std::string_view dir) {
    std::string d = fixlen(dir.substr(0, dir.find('\0')));
    const std::size_t n = rtrim(d).size();
    if (n >= 1 && n <= kTextLen - 1 && !isSep(d[n - 1])) d[n] = '\\';
    FLDPATH.hfldpath = d;
}

void PATHGET(std::string& dir) { dir = FLDPATH.hfldpath; }

}  // namespace veltrix
