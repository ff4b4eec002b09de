#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "core/cp0coef.h"
#include "core/derivbuf.h"
#include "core/libflags.h"
#include "core/splnstate.h"

#include "eos/arfeq.h"

#include "fluidprops/setup/setup_fixture.h"

#include "platform.h"

namespace veltrix {
namespace {

using testing::SetupTest;
namespace fs = std::filesystem;

class Clrstate : public SetupTest {};

// What every level empties by name, and what each level adds: the splines go from level 1,
// the switches and the RETURN ERRORS mode from level 2. What the registered private areas
// hold shows in the answers (ClrstateSequence below).
TEST_F(Clrstate, LevelsClearWhatTheyOwn) {
    auto dirty = [] {
        ERRSTATE.ierrdepth = 5;
        MIXSEL.ipure = 2;
        MIXSEL.mixtyp = 3;
        FEQCACHE.used[1] = true;
        FEQCACHE.slot[1].taulast = 1.5;
        FEQCACHE.slot[1].dellast = 0.5;
        FEQCACHE.slot[1].valid.fill(true);
        CP0CACHE.ph0tlast[1] = 300;
        DERIVBUF.dpdn[1] = 1;
        DERIVBUF.d2adnn[2][3] = 1;
        REFSTATE.xreflast[1] = 1;
        FLUIDK.r = 8.0;
        LIBFLAGS.itrnflag = 1;
        SPLNDATA.iavail = 1;
        SPLNDATA.nnodes = 30;
        SPLNDATA.zfit[1] = 0.5;
        LIBFLAGS.lskipref = LIBFLAGS.ipx0 = LIBFLAGS.iwriteerr = -1;
        LIBFLAGS.lcache1 = LIBFLAGS.lcache2 = 0;
        PATHSET("fluids");
    };
    dirty();
    CLRSTATE(0);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
    EXPECT_EQ(MIXSEL.ipure, 0);
    EXPECT_EQ(MIXSEL.mixtyp, 0);
    EXPECT_EQ(FEQCACHE.slot[1].taulast, 0);
    EXPECT_EQ(FEQCACHE.slot[1].dellast, 0);
    EXPECT_FALSE(FEQCACHE.slot[1].valid[0]);
    EXPECT_EQ(CP0CACHE.ph0tlast[1], 0);
    EXPECT_EQ(DERIVBUF.dpdn[1], 0);
    EXPECT_EQ(DERIVBUF.d2adnn[2][3], 0);
    EXPECT_EQ(REFSTATE.xreflast[1], 0);
    EXPECT_EQ(FLUIDK.r, kRDefault);
    EXPECT_EQ(LIBFLAGS.itrnflag, 0);
    EXPECT_TRUE(isblank(FLDPATH.hfldpath));
    EXPECT_EQ(SPLNDATA.iavail, 1);     // level 1 and above
    EXPECT_EQ(LIBFLAGS.lskipref, -1);  // level 2 and above

    dirty();
    CLRSTATE(1);
    EXPECT_EQ(SPLNDATA.iavail, 0);
    EXPECT_EQ(SPLNDATA.nnodes, 0);
    EXPECT_EQ(SPLNDATA.zfit[1], 0);
    EXPECT_EQ(LIBFLAGS.ipx0, -1);

    dirty();
    ERRSTATE.ierrdepth = 1000;  // RETURN ERRORS mode
    CLRSTATE(1);
    EXPECT_EQ(ERRSTATE.ierrdepth, 1000);
    CLRSTATE(2);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
    EXPECT_EQ(LIBFLAGS.lskipref, 0);
    EXPECT_EQ(LIBFLAGS.ipx0, 0);
    EXPECT_EQ(LIBFLAGS.iwriteerr, 0);
    EXPECT_EQ(LIBFLAGS.lcache1, -1);
    EXPECT_EQ(LIBFLAGS.lcache2, -1);
    EXPECT_EQ(SETUPSTATUS.needsetup, 1);
}

// The full reset puts back the models that the Peng-Robinson option replaced, and sets the
// reference state anew.
TEST_F(Clrstate, FullResetRestoresModelsBeforePengRobinson) {
    useScratch();
    copyWithDefault("R134A", {"ZRF"});
    ASSERT_EQ(setup({"R134A"}, "NA"), 0) << msg();
    int v = 1;
    PRSWTCH(v);
    ASSERT_EQ(MIXSEL.kfamk[1], kFamPR);
    CLRSTATE(2);
    EXPECT_EQ(MODCODES.eos[1], "FEQ");
    EXPECT_EQ(MIXSEL.kfamk[1], kFamFEQ);
    EXPECT_EQ(MIXSEL.kfammix, kFamFEQ);
    EXPECT_TRUE(isblank(PRSWITCH.hsavemix));
    EXPECT_EQ(LASTSETUP.refcode, "DEF");
    EXPECT_EQ(REFSTATE.hrefcode[1], "ZRF");  // the file's default
    EXPECT_NE(REFSTATE.hoff[1], 0);
}

// --- The order of calls never changes an answer.
//
// After each sequence of setups, pure fluids, blends, pseudo-pure fluids, model switches,
// reference states and clears below, a fixed set of probe states of a final system is
// computed and compared bit for bit with the same probes of a fresh process: this test program
// run again as a child, which loads that system and probes it, and nothing else. A kept area
// that a clear or a setup leaves behind, where it changes an answer, shows here.

// The child's side: the system to probe and the file for the answers.
constexpr const char* kFreshEnv = "KORVEX_FRESH_PROBES";

struct System {
    std::vector<std::string> files;  // as the data folder names them
    std::array<double, kMaxComp + 1> z{};
    double t = 0, p = 0;  // a two-phase temperature and pressure; probes around them
};

const std::map<std::string, System>& systems() {
    static const std::map<std::string, System> s = {
        {"R134A", {{"fluids\\R134A.FLD"}, {0, 1}, 280, 400}},
        {"PROPANE", {{"fluids\\PROPANE.FLD"}, {0, 1}, 260, 300}},
        {"R32/R125", {{"fluids\\R32.FLD", "fluids\\R125.FLD"}, {0, 0.6976, 0.3024}, 270, 800}},
        {"R410A.PPF", {{"fluids\\R410A.PPF"}, {0, 1}, 270, 800}},
    };
    return s;
}

int load(const std::string& name, std::string_view ref = "DEF") {
    const System& sys = systems().at(name);
    int code = 0;
    std::string msg;
    SETUP(static_cast<int>(sys.files.size()), sys.files, testing::kBnc, ref, code, msg);
    return code;
}

// Every output of the probes, with the codes, in the order computed.
std::vector<double> probe(const std::string& name) {
    const System& sys = systems().at(name);
    const double* z = sys.z.data();
    std::vector<double> out;
    PerComp<double> x{}, y{};
    int code = 0;
    std::string msg;
    auto keep = [&](std::initializer_list<double> v) {
        out.insert(out.end(), v);
        out.push_back(code);
        for (int i = 1; i <= ncomp(); ++i) out.insert(out.end(), {x[i], y[i]});
    };
    for (int kph : {1, 2}) {
        for (double t : {sys.t - 40, sys.t, sys.t + 20}) {
            double p = 0, dl = 0, dv = 0;
            SATT(t, z, kph, p, dl, dv, x.data(), y.data(), code, msg);
            keep({p, dl, dv});
        }
        double t = 0, dl = 0, dv = 0;
        SATP(sys.p, z, kph, t, dl, dv, x.data(), y.data(), code, msg);
        keep({t, dl, dv});
    }
    for (double q : {0.3, 0.8}) {
        double t = 0, d = 0, dl = 0, dv = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
        PQFLSH(sys.p, q, z, 1, t, d, dl, dv, x.data(), y.data(), e, h, s, cv, cp, w, code, msg);
        keep({t, d, dl, dv, e, h, s, cv, cp, w});
        double t2 = 0, d2 = 0, q2 = 0;
        PHFLSH(sys.p, h, z, t2, d2, dl, dv, x.data(), y.data(), q2, e, s, cv, cp, w, code, msg);
        keep({t2, d2, dl, dv, q2, e, s, cv, cp, w});
    }
    for (double t : {sys.t - 30, sys.t, sys.t + 60}) {
        double d = 0, dl = 0, dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
        TPFLSH(t, sys.p, z, d, dl, dv, x.data(), y.data(), q, e, h, s, cv, cp, w, code, msg);
        keep({d, dl, dv, q, e, h, s, cv, cp, w});
        double t2 = 0, d2 = 0, q2 = 0, s2 = 0;
        PHFLSH(sys.p, h, z, t2, d2, dl, dv, x.data(), y.data(), q2, e, s2, cv, cp, w, code, msg);
        keep({t2, d2, dl, dv, q2, e, s2, cv, cp, w});
        for (int kph : {1, 2}) {
            double dr = 0;
            TPRHO(t, sys.p, z, kph, 0, dr, code, msg);
            double eta = 0, tcx = 0;
            if (code == 0) TRNPRP(t, dr, z, eta, tcx, code, msg);
            keep({dr, eta, tcx});
        }
    }
    return out;
}

// The probes of name in a fresh process, read back from the child.
std::vector<double> freshProbes(const std::string& name) {
    const fs::path file = fs::temp_directory_path() / ("korvex_fresh_" + std::to_string(::getpid()) + "_" +
                                                       std::to_string(std::hash<std::string>{}(name)));
    const std::string spec = name + "|" + file.string();
    ::setenv(kFreshEnv, spec.c_str(), 1);
    platform::ChildIo io;
    io.stdout_file = fs::temp_directory_path() / (file.filename().string() + ".log");
    const int status = platform::run_child(fs::read_symlink("/proc/self/exe"),
                                           {"--gtest_filter=ClrstateSequence.OrderOfCallsChangesNoAnswer"}, io);
    ::unsetenv(kFreshEnv);
    fs::remove(*io.stdout_file);
    EXPECT_EQ(status, 0) << name;
    std::vector<double> v;
    std::ifstream in(file);
    for (std::uint64_t bits = 0; in >> std::hex >> bits;) v.push_back(std::bit_cast<double>(bits));
    fs::remove(file);
    return v;
}

// A step of a sequence: a setup of a system (on a reference state), its probes, a clear at a
// level, the Peng-Robinson switch, or the string-driven call of a fluid string in a unit
// system (the reference-state field holds its number).
struct Step {
    enum Kind { Load, Probe, Clear, PengRobinson, Call, Transport } kind;
    std::string arg;  // the system (Load, Probe), the level (Clear), on or off (PengRobinson),
                      // the fluid string (Call), "T D" (Transport, of R32/R125 loaded)
    std::string ref = "DEF";
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    std::string final;   // the system loaded and probed at the end
    bool reload = true;  // false: probed as the last step leaves it, without a new setup
};

const std::vector<Sequence>& sequences() {
    using S = Step;
    static const std::vector<Sequence> q = {
        {"nothing before", {}, "R134A"},
        {"the same fluid probed and cleared", {{S::Load, "R134A"}, {S::Probe, "R134A"}, {S::Clear, "0"}}, "R134A"},
        {"probed, cleared, probed again without a setup",
         {{S::Load, "R134A"}, {S::Probe, "R134A"}, {S::Clear, "0"}},
         "R134A",
         false},
        {"another fluid first", {{S::Load, "PROPANE"}, {S::Probe, "PROPANE"}}, "R134A"},
        {"a blend, then a clear of the splines",
         {{S::Load, "R32/R125"}, {S::Probe, "R32/R125"}, {S::Clear, "1"}},
         "R134A"},
        {"a pseudo-pure fluid, a full reset, a pure fluid",
         {{S::Load, "R410A.PPF"},
          {S::Probe, "R410A.PPF"},
          {S::Clear, "2"},
          {S::Load, "PROPANE"},
          {S::Probe, "PROPANE"}},
         "R134A"},
        {"Peng-Robinson on and a full reset",
         {{S::Load, "R134A"}, {S::PengRobinson, "1"}, {S::Probe, "R134A"}, {S::Clear, "2"}},
         "R134A"},
        {"another reference state", {{S::Load, "R134A", "NBP"}, {S::Probe, "R134A"}}, "R134A"},
        {"the string-driven call of another fluid in other units", {{S::Call, "R32", "2"}}, "R134A"},
        {"the string-driven call of the loaded fluid in other units",
         {{S::Load, "R134A"}, {S::Call, "R134A", "1"}, {S::Clear, "0"}},
         "R134A"},
        {"the blend after pure fluids and clears",
         {{S::Load, "R134A"},
          {S::Probe, "R134A"},
          {S::Clear, "0"},
          {S::Load, "PROPANE"},
          {S::Probe, "PROPANE"},
          {S::Clear, "1"}},
         "R32/R125"},
        {"the blend after its pseudo-pure file", {{S::Load, "R410A.PPF"}, {S::Probe, "R410A.PPF"}}, "R32/R125"},
        {"the pseudo-pure fluid after its blend",
         {{S::Load, "R32/R125"}, {S::Probe, "R32/R125"}, {S::Clear, "0"}},
         "R410A.PPF"},
        {"a blend probed, its splines cleared, probed again without a setup",
         {{S::Load, "R32/R125"}, {S::Probe, "R32/R125"}, {S::Clear, "1"}},
         "R32/R125",
         false},
        {"a pseudo-pure fluid probed, cleared, probed again without a setup",
         {{S::Load, "R410A.PPF"}, {S::Probe, "R410A.PPF"}, {S::Clear, "0"}},
         "R410A.PPF",
         false},
        {"a pure fluid after a blend without a clear", {{S::Load, "R32/R125"}, {S::Probe, "R32/R125"}}, "PROPANE"},
        {"a blend's transport inside its dome before the probes",
         {{S::Load, "R32/R125"}, {S::Transport, "236.51937577166962 6.6096700420105652"}},
         "R32/R125",
         false},
    };
    return q;
}

void run(const Step& s) {
    switch (s.kind) {
    case Step::Load: EXPECT_LE(load(s.arg, s.ref), 0) << s.arg; break;
    case Step::Probe: probe(s.arg); break;
    case Step::Clear: CLRSTATE(std::stoi(s.arg)); break;
    case Step::PengRobinson: {
        int v = std::stoi(s.arg);
        PRSWTCH(v);
        break;
    }
    case Step::Call: {
        std::array<double, kMaxComp + 1> z{0, 1};
        std::array<double, 200> out{};
        double q = 0;
        int code = 0;
        std::string msg;
        VXSHORT(s.arg, "TP", "D,H,S,ETA,TCX", std::stoi(s.ref), 0, 280, 0.5, z.data(), out.data(), q, code, msg);
        EXPECT_LE(code, 0) << s.arg << ": " << msg;
        break;
    }
    case Step::Transport: {
        // Answered with code 0 although two-phase: the conformal states of a state in the dome.
        std::array<double, kMaxComp + 1> z = systems().at("R32/R125").z;
        std::istringstream in(s.arg);
        double t = 0, d = 0, eta = 0, tcx = 0;
        in >> t >> d;
        int code = 0;
        std::string msg;
        TRNPRP(t, d, z.data(), eta, tcx, code, msg);
        EXPECT_EQ(code, 0) << s.arg << ": " << msg;
        break;
    }
    }
}

// The first probe whose bits differ, or where one list ends; -1 when none does.
long firstDifference(const std::vector<double>& a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

TEST(ClrstateSequence, OrderOfCallsChangesNoAnswer) {
    const fs::path home = fs::current_path();
    fs::current_path(KORVEX_DATA_DIR);
    if (const char* spec = std::getenv(kFreshEnv)) {
        // The fresh process: one setup, the probes, nothing else.
        const std::string s = spec;
        const std::string name = s.substr(0, s.find('|'));
        ASSERT_LE(load(name), 0) << name;
        std::ofstream out(s.substr(s.find('|') + 1));
        for (double v : probe(name)) out << std::hex << std::bit_cast<std::uint64_t>(v) << "\n";
        fs::current_path(home);
        return;
    }
    std::map<std::string, std::vector<double>> fresh;
    for (const auto& [name, sys] : systems()) {
        fresh[name] = freshProbes(name);
        ASSERT_FALSE(fresh[name].empty()) << name;
    }
    for (const Sequence& q : sequences()) {
        SCOPED_TRACE(q.name);
        testing::resetLibraryState();
        for (const Step& s : q.steps) run(s);
        if (q.reload && load(q.final) > 0) {
            ADD_FAILURE() << q.final << " did not load";
            continue;
        }
        const std::vector<double> got = probe(q.final), want = fresh[q.final];
        const long i = firstDifference(got, want);
        EXPECT_EQ(i, -1) << q.final << ": probe " << i << " of " << want.size() << " is "
                         << (i >= 0 && i < static_cast<long>(got.size()) ? got[i] : NAN) << ", a fresh process gives "
                         << (i >= 0 && i < static_cast<long>(want.size()) ? want[i] : NAN);
    }
    testing::resetLibraryState();
    fs::current_path(home);
}

}  // namespace
}  // namespace veltrix
