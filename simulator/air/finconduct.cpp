// Fin conduction between neighbouring tubes.
#include "air/finconduct.h"

#include <cmath>

#include "areas/circdat.h"

namespace frimo {

namespace {

FincndArea FINCOND;

void link(int a, int b) {
    FincndArea& f = FINCOND;
    for (int t : {a, b}) {
        const int other = t == a ? b : a;
        if (f.NNBR[t] >= kMaxNeighbours) continue;  // at most two per row by construction
        f.NBR[++f.NNBR[t]][t] = other;
    }
}

}  // namespace

void NBRTAB(const int& icoil) {
    const int ic = icoil;
    const CoildatArea& cd = COILDAT;
    FincndArea& f = FINCOND;
    const auto& nt = cd.NT[ic];
    const int rows = cd.NROWS[ic];
    for (int t = 1; t <= cd.NTOT[ic]; ++t) {
        f.NNBR[t] = 0;
        for (int k = 1; k <= kMaxNeighbours; ++k) f.NBR[k][t] = kNoNeighbour;
    }
    std::array<int, kMaxRows + 1> start{};  // tubes before each row
    for (int r = 2; r <= rows; ++r) start[r] = start[r - 1] + nt[r - 1];

    for (int r = 1; r <= rows; ++r)
        for (int j = 1; j <= nt[r] - 1; ++j) link(start[r] + j, start[r] + j + 1);

    // The row behind is shifted down half a pitch (stagger 1) when the first tube sits more
    // than half a pitch above the face edge, as the air distribution places the rows.
    int stagger = 0.5 * cd.PT[ic] < cd.OFFS[ic] ? 1 : 0;
    for (int r = 1; r <= rows - 1; ++r, stagger = 1 - stagger) {
        for (int j = 1; j <= nt[r]; ++j) {
            for (int pos : {j - 1 + stagger, j + stagger})
                if (pos >= 1 && pos <= nt[r + 1]) link(start[r] + j, start[r + 1] + pos);
        }
    }
}

void FINCND(const int& icoil) {
    const int ic = icoil;
    const CoildatArea& cd = COILDAT;
    FincndArea& f = FINCOND;
    double cond = cd.FINK[ic] * cd.DO[ic] * cd.FTHK[ic] * (cd.TLEN[ic] / cd.FPITCH[ic]);
    if (cd.IFIN[ic] == 3) cond *= 0.75;  // lanced fins conduct through less metal
    const double pt = cd.PT[ic], pl = cd.PL[ic];
    const double diagonal = std::sqrt(pl * pl + 0.25 * pt * pt);
    const int n = cd.NTOT[ic];
    for (int t = 1; t <= n; ++t) f.QFIN[t] = 0;
    for (int t = 1; t <= n; ++t) {
        for (int k = 1; k <= kMaxNeighbours; ++k) {
            const int nb = f.NBR[k][t];
            if (nb == kNoNeighbour || nb < 1 || nb > kMaxTubes) continue;
            const double dist = CIRCDAT.IROW[ic][nb] == CIRCDAT.IROW[ic][t] ? pt : diagonal;
            f.QFIN[t] += (f.TTUBE[nb] - f.TTUBE[t]) * cond / dist;
        }
    }
}

void CLRMAT2(const int&, Matrix20& a, Matrix20& b) {
    for (Matrix20* m : {&a, &b})
        for (auto& row : *m) row.fill(0);
}

void CLRVAL(const int&, const int&, double& value) { value = 0; }

FincndArea& fincondState() { return FINCOND; }
void clearFinHeat() { FINCOND.QFIN = {}; }

}  // namespace frimo
