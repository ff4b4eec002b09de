// Partial derivatives among P, D and T, and of enthalpy and entropy, at (T, D, x).
#pragma once

namespace veltrix {

void DIFPDT(double t, double d, const double* x, double& dpdd, double& dpdt, double& d2pdd2, double& d2pdt2,
            double& d2pdtd, double& dddp, double& dddt, double& d2ddp2, double& d2ddt2, double& d2ddpt, double& dtdp,
            double& dtdd, double& d2tdp2, double& d2tdd2, double& d2tdpd);
void DIFPDT1(double t, double d, const double* x, double& p, double& dpdd, double& dpdt, double& dddp, double& dddt,
             double& dtdp, double& dtdd);

// The extended property set, in argument order.
struct PropTdx {
    double p, e, h, s, cv, cp, w, z, hjt, a, g, xkappa, beta, dpdd, d2pdd2, dpdt, dddt, dddp, d2pdt2, d2pdtd, spare1,
        spare2;
};
void PROPTDX(double t, double d, const double* x, PropTdx& out);
void KAPBET(double t, double d, const double* x, double& xkappa, double& beta, double& xisenk, double& xktt,
            double& betas, double& bs, double& xkkt, double& thrott, double& pint, double& spht);
void DHDERV(double t, double d, const double* x, double& dhdt_d, double& dhdt_p, double& dhdd_t, double& dhdd_p,
            double& dhdp_t, double& dhdp_d);
void DSDERV(double t, double d, const double* x, double& dsdt_d, double& dsdt_p, double& dsdd_t, double& dsdd_p,
            double& dsdp_t, double& dsdp_d);

}  // namespace veltrix
