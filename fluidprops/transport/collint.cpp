#include "transport/collint.h"

#include <cmath>

#include "core/guarded.h"

#include "fluidfile/trncoef.h"

#include "transport/termpow.h"

namespace veltrix {

namespace {

// The last values of CINEUF: a mixture's pairs and its components' own dilute forms ask for
// the same reduced temperatures several times in one transport call. The form has no
// parameters, so an entry stands for its T* and integral alone.
struct CineufmemoArea {
    struct Entry {
        double tstar = 0;  // 0: empty (T* < 1e-20 is never kept)
        bool omega11 = false;
        double value = 0;
    };
    std::array<Entry, 8> entry{};
    int next = 0;
};
CineufmemoArea CINEUFMEMO;

double omega22(double ts) {
    return 1.16145 / std::pow(ts, 0.14874) + 0.52487 * SEXP9(-0.7732 * ts) + 2.16178 * SEXP9(-2.43787 * ts);
}

bool inTable(int i) { return i >= 1 && i <= kMaxSlot; }

// exp of a sum of integer powers of y ("CI1": y = ln T*, "CI3": y = T*).
double powerSeries(int i, double y) {
    if (std::fabs(y) < 1e-20) y = 1e-20;
    if (!inTable(i)) return 1;
    const CollisionSet& c = CICOEF.s[i];
    double s = 0;
    for (int j = 1; j <= c.count1 && j <= kMaxCiTerms; ++j) s += c.b[j] * termPow(y, c.nexp[j]);
    return SEXP9(s);
}

}  // namespace

double COLLINT(int i, double t, double epsk, std::string_view code) {
    if (t < 0) return 1;
    const std::string_view c = code.substr(0, 3);
    const bool tiny = std::fabs(epsk) <= 1e-20;
    if (c == "CI1") return powerSeries(i, tiny ? 1e-20 : SLOG(t / epsk));
    if (c == "CI3") return powerSeries(i, tiny ? 1e-20 : t / epsk);
    if (c == "CI2") {
        const double u = t > 0 ? std::cbrt(epsk / t) : 1.0;
        double s = 0;
        if (inTable(i)) {
            const CollisionSet& cs = CICOEF.s[i];
            for (int j = 1; j <= cs.count2 && j <= kMaxCiTerms; ++j) s += cs.c[j] * std::pow(u, 4 - j);
        }
        return std::fabs(s) > 1e-20 ? 1 / s : 1.0;
    }
    if (c == "CI0") {
        if (tiny) return 1;
        const double ts = t / epsk;
        return CINEUF(2, 2, ts);
    }
    return 1;
}

double CINEUF(int l, int s, double tstar) {
    if (tstar < 1e-20) return 0;
    const bool omega11 = l == 1 && s == 1;
    CineufmemoArea& m = CINEUFMEMO;
    for (const auto& e : m.entry)
        if (e.tstar == tstar && e.omega11 == omega11) return e.value;
    const double v = omega11 ? 1.06036 / std::pow(tstar, 0.1561) + 0.193 * SEXP9(-0.47635 * tstar) +
                                   1.03587 * SEXP9(-1.52996 * tstar) + 1.76474 * SEXP9(-3.89411 * tstar)
                             : omega22(tstar);
    auto& e = m.entry[static_cast<std::size_t>(m.next)];
    e = {tstar, omega11, v};
    m.next = (m.next + 1) % static_cast<int>(m.entry.size());
    return v;
}

}  // namespace veltrix
