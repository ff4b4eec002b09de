// Composition derivatives of the residual Helmholtz energy of a mixture (all models; the
// cubic one hands its work to PHIDERVPR). Compositions and per-component outputs are 1-based.
#pragma once

#include <string>

#include "core/derivbuf.h"
#include "core/libstate.h"

namespace veltrix {

// The part of the full (iderv != 1) result set that DERIVBUF has no room for; same lifetime
// and indexing as DERIVBUF (vectors [i], matrices [i][j]).
struct DerivbufMoreArea {
    PerComp<double> dadxi{};     // d alphar / d x_i at fixed tau, delta
    PerComp<double> daddx{};     // the same for the delta derivative (order 01)
    PerComp<double> dadtx{};     // the same for the tau derivative (order 10)
    PerComp<double> daddn{};     // d2addn(i) - ar01 (1 + dvdn(i))
    PerComp<double> d2addn{};    // delta d(dadn_i)/d delta
    PerComp<double> d2adtn{};    // tau d(dadn_i)/d tau
    PerComp<double> d2adbn{};    // d(dnadn_i)/dT at fixed V, 1/K
    PerComp<double> dadxitv{};   // d alphar / d x_i at fixed T, V
    PerComp<double> daddxitv{};  // its delta form
    PerComp<double> xlnfi{};     // ln(x_i phi_i)
    PerPair<double> dadxij{};    // pair departure value without x_i x_j (0 on the diagonal)
    PerPair<double> dtrdxn{};    // n d(dTr/dx_j)/dn_i
    PerPair<double> ddrdxn{};    // n d(drhor/dx_j)/dn_i
    PerPair<double> d2adxn{};    // mixed n_i / x_j derivative of alphar
    PerPair<double> d2adxntv{};  // its fixed-T,V form, stored [j][i] (mole-fraction index first)
    // [j][i] = d ln phi_i / d x_j at fixed T, P (x taken as independent): the MOLE-FRACTION
    // index comes first, as in DERIVBUF.dphidxj ([j][i] = d ln(x_i phi_i) / d x_j). So the
    // derivative of ln f_a along x_b - x_n is dphidxj[b][a] - dlnphiidxj[n][a] (- 1/x_n if a = n).
    PerPair<double> dlnphiidxj{};
};
inline DerivbufMoreArea DERIVBUFMORE;

void resetDerivbufMore();

// dadn[i] = n (d alphar / d n_i) at fixed T, V; dnadn[i] = d(n alphar)/d n_i = dadn[i] + ar00,
// i.e. ln phi_i + ln Z. iderv 1 gives these only (plus dtdn, dvdn, dadxi); any other value
// also fills, for a mixture, every DERIVBUF / DERIVBUFMORE entry of the present components:
//   DERIVBUF.dphidt[i]  d ln phi_i / dT at fixed P, x            (1/K)
//   DERIVBUF.dphidp[i]  d ln phi_i / dP at fixed T, x            (1/kPa)
//   DERIVBUF.dphidnj[i][j]  n d ln phi_i / d n_j at fixed T, P   (Gibbs-Duhem: sum_i x_i . = 0)
//   DERIVBUF.d2adnn[i][j]   n d2(n alphar)/dn_i dn_j at fixed T, V
//   DERIVBUF.dpdn[i]  n dP/dn_i at fixed T, V (kPa); dddn[i] n dD/dn_i at fixed T, P (mol/L)
//   DERIVBUF.dphidxj[j][i] = DERIVBUFMORE.dlnphiidxj[j][i] + 1/x_i when j = i: the derivative
//       of ln(x_i phi_i) by x_j, mole-fraction index FIRST (see dlnphiidxj);
//   DERIVBUF.dlnfinidt, dlnfinidv, dmurdt; DERIVBUFMORE.xlnfi[i] = ln(x_i phi_i);
//   DERIVBUF.p, dpdd, dpdt: the state's pressure (kPa), dP/dD at fixed T (kPa L/mol), dP/dT at
//       fixed D (kPa/K).
// The full set needs a true mixture and 1 + ar01 > 1e-10: otherwise error 321.
// T not above 0 or D below 1e-12: no error, every result 0.
void PHIDERV(int iderv, double t, double d, const double* x, double* dadn, double* dnadn, int& errcode,
             std::string& errmsg);

}  // namespace veltrix
