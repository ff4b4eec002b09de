// The storage of one PROPBYCD call: the state, the basic set and the outputs of every routine
// that is evaluated once per call. Shared by the code tables (pbc_*.cpp), nothing else.
#pragma once

#include <array>
#include <string>

#include "eos/virial.h"

namespace veltrix {

struct PbcWork {
    double t = 0, d = 0;
    const double* z = nullptr;
    std::string* errmsg = nullptr;

    // Always set: gas constant of the composition, molar mass, and M over that of air.
    double r = 0, mm = 0, rdair = 0;

    // The basic set of PROPTD and the guarded density; filled on first need (or up front).
    bool basicDone = false;
    double p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, jt = 0, dg = 0;
    void basic();

    // Once-per-call routines: done flag and outputs in the routine's argument order.
    // clang-format off
    bool kapDone = false;   std::array<double, 10> kap{};
    bool difDone = false;   std::array<double, 15> dif{};
    bool dhDone = false;    std::array<double, 6> dh{};
    bool dsDone = false;    std::array<double, 6> ds{};
    bool virDone = false;   VirialSet vir{};
    bool excDone = false;   std::array<double, 6> exc{};
    bool igDone = false;    std::array<double, 9> ig{};
    bool resDone = false;   std::array<double, 8> res{};
    bool redDone = false;   double tr = 0, dr = 0, tau = 0, del = 0;
    bool critDone = false;  std::array<double, 3> crit{};
    bool estDone = false;   std::array<double, 3> est{};
    bool limDone = false;   std::array<double, 4> lim{};
    bool trnDone = false;   double eta = 0, tcx = 0;
    bool cv2pDone = false;  double cv2p = 0, csat = 0;
    bool dptDone = false;   double dpdts = 0;
    bool heatDone = false;  double hg = 0, hn = 0;
    bool cstarDone = false; double cstar = 0;
    bool phiDone = false;   std::array<double, 21> dadn{}, dnadn{};
    // clang-format on

    // Each returns the routine's message on its first evaluation in the call, else 0.
    int kapbet();
    int difpdt();
    int virset();
    int trnprp();
    int heat();
    void redpar();
};

// The code tables. Each evaluates property c (component k) into *value where it has one and
// returns the message number m of the code; the value place is untouched otherwise.
int pbcDerivs(int c, PbcWork& w, double* value);            // 41..188
int pbcHelmholtz(int c, PbcWork& w, double* value);         // 201..274
int pbcTransSat(int c, PbcWork& w, double* value);          // 281..349
int pbcEnergy(int c, PbcWork& w, double* value);            // 351..419
int pbcComponent(int c, int k, PbcWork& w, double* value);  // 420..469

// Joins a code's message m (its text the current errmsg) into the kept one: the first error
// wins, except that an error above 100 displaces a kept one of 100 or below; a warning is
// kept only while nothing is.
void PBCJOIN(int m, const std::string& errmsg, int& kept, std::string& keptText);

// Division with the -9999960 marker for a divisor of (almost) zero.
double pbcQuot(double a, double b);

}  // namespace veltrix
