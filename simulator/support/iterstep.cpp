/*
 * Each call takes one argument and its residual and proposes the next argument, so the caller owns
 * the loop and evaluates the residual between calls. Four wrappers run the same step on separate
 * saved states; two nested loops sharing one would overwrite each other's bracket and last point.
 */
#include "support/iterstep.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <recio.h>

#include "support/simfiles.h"

namespace frimo {

namespace {

IterSaveArea ITER2SV, ITER3SV, ITER4SV, ITER5SV;

}  // namespace

void iterStep(IterSaveArea& s, const char* name, int count, double first, double lo, double hi, double x, double y,
              double tol, double& next, bool& konv, bool& bracket) {
    // Done before the bracket test, so that a bracket left by an earlier iteration cannot end the
    // new one at once.
    if (count == 1) {
        s.haveNeg = s.havePos = false;
        konv = true;
        s.recovery = true;
    }
    // A bracket already narrower than the tolerance: its midpoint is the answer.
    if (s.haveNeg && s.havePos && tol > std::abs(s.XPOS - s.XNEG)) {
        next = (s.XPOS + s.XNEG) / 2;
        bracket = true;
        return;
    }
    bracket = false;
    // A residual of exactly 0 counts as positive. Each end holds the latest point of its sign.
    if (y < 0) {
        s.haveNeg = true;
        s.XNEG = x;
    } else {
        s.havePos = true;
        s.XPOS = x;
    }
    double xn = 0;
    if (count == 1) {
        // The first step assumes a residual that falls as x grows: y = 3 at x = 10 with a step of
        // 2 tries 12, y = -3 tries 8.
        xn = y >= 0 ? x + first : x - first;
    } else if (const double dy = std::abs(s.yprev - y); dy < static_cast<double>(1e-6f)) {
        const std::string id(name);
        console({recio::formatFree({id + ", Y(2) - Y(1) = ", dy}), recio::formatFree({"DIVSION BY ZERO ERROR***"})});
        if (!s.recovery) {
            console({recio::formatFree({" OUT OF " + id + ", KONV=.FALSE."})});
            konv = false;
            return;
        }
        // The one recovery goes 0.3 of the last move further in the same direction: from 8 to 10,
        // then 10.6. Only a call with count 1 grants another.
        s.recovery = false;
        xn = x + static_cast<double>(0.3f) * (x - s.xprev);
    } else {
        // Points (10, 4) and (12, -2) give 10 + 8 / 6 = 11.33, inside the bracket and therefore
        // kept.
        xn = s.xprev - s.yprev * (s.xprev - x) / (s.yprev - y);
        if (s.haveNeg && s.havePos && (xn > std::max(s.XNEG, s.XPOS) || xn < std::min(s.XNEG, s.XPOS)))
            xn = (s.XPOS + s.XNEG) / 2;
    }
    s.xprev = x;
    s.yprev = y;
    // Keeps half a tolerance away from the limits: 0 to 100 with tol 1 allows 0.5 to 99.5.
    next = std::max(lo + tol / 2, std::min(hi - tol / 2, xn));
}

const IterSaveArea& iterSaved(int routine) {
    switch (routine) {
    case 2: return ITER2SV;
    case 3: return ITER3SV;
    case 4: return ITER4SV;
    default: return ITER5SV;
    }
}

void ITER2A(const int& count, const double& first, const double& lo, const double& hi, const double& x, const double& y,
            const double& tol, double& next, bool& konv, bool& bracket) {
    iterStep(ITER2SV, "ITER2A", count, first, lo, hi, x, y, tol, next, konv, bracket);
}
void ITER3A(const int& count, const double& first, const double& lo, const double& hi, const double& x, const double& y,
            const double& tol, double& next, bool& konv, bool& bracket) {
    iterStep(ITER3SV, "ITER3A", count, first, lo, hi, x, y, tol, next, konv, bracket);
}
void ITER4A(const int& count, const double& first, const double& lo, const double& hi, const double& x, const double& y,
            const double& tol, double& next, bool& konv, bool& bracket) {
    iterStep(ITER4SV, "ITER4A", count, first, lo, hi, x, y, tol, next, konv, bracket);
}
void ITER5A(const int& count, const double& first, const double& lo, const double& hi, const double& x, const double& y,
            const double& tol, double& next, bool& konv, bool& bracket) {
    iterStep(ITER5SV, "ITER5A", count, first, lo, hi, x, y, tol, next, konv, bracket);
}

}  // namespace frimo
