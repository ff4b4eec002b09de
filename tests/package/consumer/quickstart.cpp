// Quick start with Veltrix: set up R134A and R410A (R32/R125, 50/50 by mass) from the
// installed fluid files, then a flash, a saturation state and the transport properties.
#include <cstdio>
#include <string>
#include <vector>

#include <veltrix.h>

#ifndef VELTRIX_FLUIDS_DIR
#error "build against the installed package: find_package(Veltrix CONFIG)"
#endif

namespace vx = veltrix;

// One fluid system: SETUP with the files named by absolute path (the binary-parameter file
// is found beside the first one), then the three calls.
static int show(const char* title, const std::vector<std::string>& names, const double* massfrac) {
    const std::string dir = VELTRIX_FLUIDS_DIR;
    std::vector<std::string> files;
    for (const std::string& n : names) files.push_back(dir + "/" + n + ".FLD");
    int err = 0;
    std::string msg;
    vx::SETUP(static_cast<int>(files.size()), files, "HMX.BNC", "DEF", err, msg);
    if (err > 0) {
        std::printf("%s: set-up failed: %s\n", title, std::string(vx::rtrim(msg)).c_str());
        return 1;
    }
    double z[vx::kMaxComp + 1] = {}, wm = 0;
    vx::MAS2MOL(massfrac, z, wm);  // compositions are 1-based: z[1..nc]

    // Flash at 300 K and 500 kPa: a vapour for both.
    double d, dl, dv, x[vx::kMaxComp + 1], y[vx::kMaxComp + 1], q, e, h, s, cv, cp, w;
    vx::TPFLSH(300, 500, z, d, dl, dv, x, y, q, e, h, s, cv, cp, w, err, msg);
    if (err > 0) return 1;
    std::printf("%s: 300 K, 500 kPa: D = %.6f mol/L, h = %.3f J/mol, w = %.3f m/s\n", title, d, h, w);

    // Bubble point at 273.15 K.
    double p = 0;
    vx::SATT(273.15, z, vx::kphLiquid, p, dl, dv, x, y, err, msg);
    if (err > 0) return 1;
    std::printf("%s: bubble point at 273.15 K: P = %.3f kPa, Dl = %.5f mol/L\n", title, p, dl);

    // Viscosity (uPa s) and thermal conductivity (W/(m K)) of the flashed vapour.
    double eta = 0, tcx = 0;
    vx::TRNPRP(300, d, z, eta, tcx, err, msg);
    if (err > 0) return 1;
    std::printf("%s: eta = %.4f uPa s, lambda = %.6f W/(m K)\n", title, eta, tcx);
    return 0;
}

// The string-driven call with a predefined mixture: PATH names the folder above fluids/, so
// both fluids/ and mixtures/ of the installed tree are found.
int byName() {
    double z[vx::kMaxComp + 1] = {}, x[vx::kMaxComp + 1], y[vx::kMaxComp + 1];
    double x3[vx::kMaxComp + 1], out[200], q = 0;
    int iUnit = 0, err = 0;
    std::string units, msg;
    const std::string data = std::string(VELTRIX_FLUIDS_DIR) + "/..";
    vx::Veltrix(data, "PATH", "", 0, 0, 0, 0, 0, z, out, units, iUnit, x, y, x3, q, err, msg);
    vx::Veltrix("R410A", "TQ", "P", 0, 0, 0, 273.15, 0, z, out, units, iUnit, x, y, x3, q, err, msg);
    if (err > 0) return std::printf("R410A by name: %s\n", std::string(vx::rtrim(msg)).c_str()), 1;
    std::printf("R410A by name: bubble point at 273.15 K: P = %.3f kPa\n", out[0]);
    return 0;
}

int main() {
    const double pure[vx::kMaxComp + 1] = {0, 1.0};
    const double r410a[vx::kMaxComp + 1] = {0, 0.5, 0.5};
    int bad = show("R134A", {"R134A"}, pure);
    bad += show("R410A", {"R32", "R125"}, r410a);
    bad += byName();
    return bad == 0 ? 0 : 1;
}
