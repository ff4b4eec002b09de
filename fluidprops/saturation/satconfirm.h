// Saturation of a single component from close start values: Newton steps on the equality of
// the two phases' pressures and Gibbs energies with both densities among the unknowns, each
// pass one evaluation of the residual Helmholtz energy per phase. The fitted curves
// (satcurves.h) take their nodes from it, each started from its neighbours, and check their
// values with it. Compositions are 1-based.
#pragma once

namespace veltrix {

class PureSatConfirm {
public:
    // The component icomp of z (PURECMP's answer), described by a Helmholtz equation; sets the
    // gas constant of z. passes: how many Newton passes may settle the state.
    PureSatConfirm(int icomp, const double* z, int passes = 3);

    // At t, from the start densities dl, dv: the pressure and both densities. false (the
    // arguments then undefined) when the steps do not settle within a few passes or a phase
    // leaves its stable branch.
    bool atT(double t, double& p, double& dl, double& dv) const;

private:
    int icomp_, passes_;
    double r_ = 0, tred_ = 0, dred_ = 0;
};

}  // namespace veltrix
