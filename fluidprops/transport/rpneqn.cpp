// Evaluator of the equation language: a stack machine over one compiled section.
#include "transport/rpneqn.h"

#include <cmath>
#include <numbers>

#include "veltrix.h"

#include "core/composition.h"
#include "core/eqnprog.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/pressure.h"

#include "fluidfile/trncoef.h"

#include "transport/collint.h"
#include "transport/etapure.h"

namespace veltrix {

namespace {

// Nothing but their own stores changes them: not even a new setup.
struct EqncellsArea {
    std::array<double, kEqnCells> v{}, c{};
};
// Shared by every slot and call: a section can read what its base pass, an earlier call or another
// slot's program left here, so a result may depend on the order of calls. Only resetEqnCells()
// returns both sets to zero.
EqncellsArea EQNCELLS;

}  // namespace

void resetEqnCells() { EQNCELLS = {}; }

namespace {

using namespace eqn;

// The stack holds entries 1..99 above its bottom entry and the three entries above the top
// are cleared after every command: deeper programs are refused.
constexpr int kStack = 100, kMaxDepth = kStack - 4;
// Backward jumps of one pass; a program that loops longer does not end.
constexpr int kMaxBackJumps = 100000;

// Thrown from any depth of a command to end the run; RPNEQN catches it and turns the text into the
// error pair. It keeps only the pointer, so give it a string literal.
struct Halt {
    const char* detail;
};

// The variables of one call, kept across its passes.
struct CallState {
    // tr and dr start as the plain T and D, and stay so until a command reduces or overwrites
    // them.
    double tr, dr, tred = 1, dred = 1, tau = 1, del = 1, tau1 = 1, del1 = 1;
    double factor = 1, result = 0;
};

// The fluid's own equation for the slot alone: a component through its unit composition,
// a reference slot through its residual model.
class SlotEos {
public:
    // For a reference slot the composition stays all zero; a() then goes by the slot number alone.
    SlotEos(int k, double t) : k_(k), t_(t) {
        if (k >= 1 && k <= kMaxComp) x_[k] = 1;
    }
    // A_ij at density d, with the reducing values and gas constant that go with it.
    double a(int i, int j, double d) {
        // Also sets r_ as a side effect, so call a() in a statement of its own before using r().
        // Until then r() is the default constant.
        double tred = 0, dred = 0;
        if (component()) {
            REDPAR(x_, tred, dred);
            r_ = FLUIDK.r;
            return ARDERV(i, j, tred / t_, d / dred, x_);
        }
        tred = FLUIDK.tz[k_];
        dred = NZONE(FLUIDK.rhoz[k_]);
        r_ = fixedGasConstant() ? kRDefault : FLUIDK.reos[k_];
        return ARCOMP(k_, i, j, tred / t_, d / dred);
    }
    double r() const { return r_; }
    bool component() const { return k_ >= 1 && k_ <= kMaxComp; }
    const double* x() const { return x_; }
    double dred() {
        if (!component()) return NZONE(FLUIDK.rhoz[k_]);
        double tred = 0, dred = 0;
        REDPAR(x_, tred, dred);
        return dred;
    }

private:
    int k_;
    double t_;
    double x_[kMaxComp + 1] = {};
    double r_ = kRDefault;
};

// One call of one slot's program. The stack and coefficient pointer start afresh in each pass,
// while st carries variables, reducing values, factor and result from the base section to the
// section asked for.
class Machine {
public:
    Machine(int slot, double t, double d, const double* x, double eta)
        : slot_(slot), t_(t), d_(d), x_(x), eta_(eta), prog_(EQNPROG.s[slot]) {
        st.tr = t;
        st.dr = d;
    }

    void pass(int s) {
        const EqnSection& sec = prog_.sec[s];
        for (double& e : stack_) e = 0;
        depth_ = 0;
        // line() steps before it reads, so the pointer starts one line ahead of the section's
        // first.
        p_ = sec.firstcoef - 1;
        int backJumps = 0;
        for (int i = 1; i <= sec.ncmd;) {
            const int code = sec.code[i];
            if (code == 0) throw Halt{"Notation missing."};
            // The default is to go on with the next command; jumps and exits overwrite it.
            Flow f{i + 1, false};
            command(sec, i, code, sec.ncoef[i], f);
            // Commands may take the depth below zero and leave it to this test to stop the pass,
            // so it must come before the depth is used as an index again. At the deepest legal
            // entry, 96, the clearing below reaches 99, the last one.
            if (depth_ < 0) throw Halt{"Stack depleted."};
            if (depth_ > kMaxDepth) throw Halt{"Stack overflow."};
            for (int j = 1; j <= 3; ++j) stack_[depth_ + j] = 0;
            if (f.exit) break;
            // A jump to the command itself counts as backward too. The count starts again with
            // each pass.
            if (f.next <= i && ++backJumps > kMaxBackJumps) throw Halt{"Too many backward jumps."};
            i = f.next;
        }
        // An empty stack keeps the earlier result, so a section that only stores values returns
        // what its base pass gave. The factor is the one in force at the end: with 2 from RED and
        // 3 on top the result is 6.
        if (depth_ >= 1) st.result = st.factor * stack_[depth_];
    }

    CallState st;

private:
    struct Flow {
        int next;
        bool exit;
    };

    double& top() { return stack_[depth_]; }
    // Tested before the write, since the test in pass() comes only after the command has run.
    void push(double v) {
        if (depth_ >= kMaxDepth) throw Halt{"Stack overflow."};
        stack_[++depth_] = v;
    }
    // The top entry for a store (the bottom entry of an empty stack, which stays).
    double take() {
        // On an empty stack this reads the bottom entry, which starts each pass at 0 but can be
        // changed by a one-operand command.
        const double v = stack_[depth_];
        if (depth_ > 0) --depth_;
        return v;
    }

    // Moves to the next coefficient line and returns it. p_ then stands on that line, which is how
    // sum() finds the matching kexp entry.
    const std::array<double, kEqnColumns>& line() {
        ++p_;
        if (p_ < 1 || p_ > kEqnCoefLines) throw Halt{"Coefficient line out of range."};
        return prog_.coef[p_];
    }

    // Runs one command, where n is the number of coefficient lines it owns. Branches that read or
    // move the pointer themselves return early; the rest fall to the end, which steps over n
    // lines. Adding n after reading them would shift every later command's coefficients.
    void command(const EqnSection& sec, int i, int code, int n, Flow& f) {
        if (code >= kNumber) {
            // A whole number is coded as kNumber plus its value.
            push(code - kNumber);
        } else if (code >= kPushV && code < kPushV + kEqnCells) {
            push(EQNCELLS.v[code - kPushV]);
        } else if (code >= kPushC && code < kPushC + kEqnCells) {
            push(EQNCELLS.c[code - kPushC]);
        } else if (code >= kStoreV && code < kStoreV + kEqnCells) {
            EQNCELLS.v[code - kStoreV] = take();
        } else if (code >= kStoreC && code < kStoreC + kEqnCells) {
            EQNCELLS.c[code - kStoreC] = take();
        } else if (code >= kLabel && code < kLabel + kEqnCells) {
            // a label does nothing
        } else if (code >= kJmp && code < kJmp + kEqnCells) {
            // Pushes the code of the matching label, not a position; the jump that follows looks
            // that code up with find().
            push(kLabel + (code - kJmp));
        } else if ((code >= 1 && code <= 10) || code == kCmplx) {
            push(code == kCmplx ? cmplx(n) : sum(code, n));
            return;  // the lines are consumed
        } else if (code > kPopIf && code <= kJumpIf + 6 && code % 10 >= 1 && code % 10 <= 6) {
            // The last digit is the comparison, 1 to 6, and the rest tells what to do when it
            // holds.
            conditional(sec, i, code, n, f);
            return;
        } else if (!simple(code)) {
            // simple() does the work as well as the test: false means that the code was not
            // handled there.
            if (code == 301) {  // CNST
                push(line()[0]);
                return;
            }
            if (code == 459) {  // RED
                // With T = 600 and a second coefficient of 300, tr becomes 2. The factor and both
                // reducing values stay in force for the next pass.
                const auto& c = line();
                st.factor = c[0];
                st.tred = c[1];
                st.dred = c[2];
                st.tr = SDIVBIG(t_, st.tred);
                st.dr = SDIVBIG(d_, st.dred);
                return;
            }
            if (code == 603) {  // EXIT
                f.exit = true;
            } else if (code == 604) {  // JUMP
                // With two or more entries the target is the one below the top, and the top is
                // dropped unused; with one entry that entry is the target. An unknown target just
                // goes on with the next command.
                const int removed = depth_ >= 2 ? 2 : 1;
                const double target = stack_[depth_ - removed + 1];
                depth_ -= removed;
                const int to = find(sec, target, false);
                if (to > 0) f.next = to + 1;
                p_ += n;
                return;  // the coefficient pointer stays where it is
            } else {
                throw Halt{"Unknown index."};
            }
        }
        p_ += n;  // lines a command is given but does not read
    }

    // Arithmetic, functions, constants, variables and fluid quantities; false for the rest.
    bool simple(int code) {
        if (code >= 101 && code <= 135) return twoOperand(code);
        if (code >= 201 && code <= 231) return oneOperand(code);
        switch (code) {
        case 302: push(1.0 / 3.0); return true;
        case 303: push(2.0 / 3.0); return true;
        case 304: push(1.380648509796223e-23); return true;
        case 306: push(std::numbers::pi); return true;
        case 307: push(8.3144598); return true;
        case 308: push(FLUIDK.wmas[slot_]); return true;
        case 401: push(t_); return true;
        case 402: push(d_); return true;
        case 403: push(st.tau); return true;
        case 404: push(st.del); return true;
        case 405: push(st.tau1); return true;
        case 406: push(st.del1); return true;
        case 407: push(st.tr); return true;
        case 408: push(st.dr); return true;
        case 409: push(FLUIDK.tcrit[slot_]); return true;
        case 410: push(FLUIDK.dcrit[slot_]); return true;
        case 411: push(FLUIDK.pcrit[slot_]); return true;
        case 412: push(st.tred); return true;
        case 413: push(st.dred); return true;
        // A direct store changes tr or dr alone. Codes 457 and 458 store the reducing value and
        // work out tr or dr anew from the call's T or D.
        case 451: st.tr = take(); return true;
        case 452: st.dr = take(); return true;
        case 453: st.tau = take(); return true;
        case 454: st.del = take(); return true;
        case 455: st.tau1 = take(); return true;
        case 456: st.del1 = take(); return true;
        case 457:
            st.tred = take();
            st.tr = SDIVBIG(t_, st.tred);
            return true;
        case 458:
            st.dred = take();
            st.dr = SDIVBIG(d_, st.dred);
            return true;
        case 601: push(top()); return true;
        case 602:
            if (depth_ > 0) --depth_;
            return true;
        default: break;
        }
        if (code >= 501 && code <= 514) {
            push(fluidQuantity(code));
            return true;
        }
        return false;
    }

    bool twoOperand(int code) {
        // With fewer than two entries a known operator does nothing and still counts as handled,
        // while an unknown code gives false. Keep this list in step with the switch below.
        if (depth_ < 2)
            return code <= 104 || (code >= 111 && code <= 114) || (code >= 121 && code <= 126) || code == 135;
        // t is the top and s the one below it. With 5 pushed and then 3, code 102 gives 5 - 3 = 2,
        // but the comparisons read from the top: code 121 asks whether 3 > 5 and gives 0.
        const double t = stack_[depth_], s = stack_[depth_ - 1];
        auto truth = [](bool b) { return b ? 1.0 : 0.0; };
        double v = 0;
        switch (code) {
        case 101: v = s + t; break;
        case 102: v = s - t; break;
        case 103: v = s * t; break;
        case 104: v = SDIVBIG(s, t); break;
        case 111: v = truth(s != 0 && t != 0); break;
        case 112: v = truth(s != 0 || t != 0); break;
        case 113: v = truth((s != 0) != (t != 0)); break;
        case 114: v = truth(s == 0 && t == 0); break;
        case 121: v = truth(t > s); break;
        case 122: v = truth(t < s); break;
        case 123: v = truth(t >= s); break;
        case 124: v = truth(t <= s); break;
        case 125: v = truth(NEAREQ(t, s)); break;
        case 126: v = truth(!NEAREQ(t, s)); break;
        case 135: v = SPOW(s, t); break;
        default: return false;
        }
        --depth_;
        top() = v;
        return true;
    }

    bool oneOperand(int code) {
        // On an empty stack this is the bottom entry, so the function changes that and the depth
        // stays 0.
        double& x = top();
        switch (code) {
        case 201: x = x * x; break;
        case 202: x = SSQRT(x); break;
        case 203: x = x * x * x; break;
        case 204: x = CBRTS(x); break;
        case 205: x = -x; break;
        case 206: x = std::fabs(x); break;
        case 207: x = SDIVBIG(1, x); break;
        case 221: x = SEXP100(x); break;
        case 222: x = SLOG(x); break;
        case 223:
            // Zero and negative values are left as they are.
            if (x > 0) x = std::log10(x);
            break;
        case 224: x = std::pow(10.0, x); break;
        case 225: x = std::sin(x); break;
        case 226: x = std::cos(x); break;
        case 227: x = std::tan(x); break;
        case 228: x = std::sinh(x); break;
        case 229: x = std::cosh(x); break;
        case 230: x = std::tanh(x); break;
        case 231: x = x == 0 ? 1 : 0; break;
        default: return false;
        }
        return true;
    }

    // Compares the top with the entry below it and removes both. With one entry the bottom entry
    // is the other side; with none the depth falls to -1 and the pass halts.
    bool holds(int cond) {
        const double t = stack_[depth_], s = depth_ >= 1 ? stack_[depth_ - 1] : 0;
        depth_ -= depth_ >= 2 ? 2 : 1;
        switch (cond) {
        case 1: return NEAREQ(t, s);
        case 2: return t <= s;
        case 3: return t >= s;
        case 4: return t < s;
        case 5: return t > s;
        default: return !NEAREQ(t, s);
        }
    }

    void conditional(const EqnSection& sec, int i, int code, int n, Flow& f) {
        const int base = code / 10 * 10, cond = code % 10;
        const bool yes = holds(cond);
        // The command's own lines are passed first, so the shifts for a jump below start from the
        // end of command i.
        p_ += n;
        if (base == kPopIf) {
            if (yes) --depth_;
        } else if (base == kExitIf) {
            f.exit = yes;
        } else {
            if (depth_ < 0) return;  // refused as a depleted stack
            // The target lies under the two compared values and is removed whether or not the jump
            // is taken, so the stack has the same depth on both paths.
            const double target = stack_[depth_];
            --depth_;
            if (depth_ < 0 || !yes) return;
            // The first match is taken here, the last one in JUMP; this matters when a code occurs
            // twice.
            const int to = find(sec, target, true);
            // From command 5 back to a label at 2, the lines of commands 3 to 5 are taken off, so
            // command 3 reads its own lines again. From 2 forward to 5 the same lines are added.
            if (to <= 0) return;
            // Commands run again consume their lines again; skipped ones are passed over.
            if (to > i)
                for (int q = i + 1; q <= to; ++q) p_ += sec.ncoef[q];
            else
                for (int q = to + 1; q <= i; ++q) p_ -= sec.ncoef[q];
            f.next = to + 1;
        }
    }

    // Position of the first (or last) command whose code equals target; 0 when none.
    static int find(const EqnSection& sec, double target, bool first) {
        // Written so that a NaN fails too. The limits keep the cast to int in range, and a
        // fraction never matches a command.
        if (!(target >= 1 && target < 1e9) || std::trunc(target) != target) return 0;
        const int code = static_cast<int>(target);
        int at = 0;
        for (int q = 1; q <= sec.ncmd; ++q) {
            if (sec.code[q] != code) continue;
            at = q;
            if (first) break;
        }
        return at;
    }

    double sum(int kind, int n) {
        double total = 0;
        for (int l = 0; l < n; ++l) {
            const auto& c = line();
            const int k = prog_.kexp[p_];
            // The kind of sum replaces the variables or divides the exponents: in a kSumTThrd sum,
            // c[1] = 2 means the power 2/3.
            double xt = st.tr, xd = st.dr, dt = 1, dd = 1;
            switch (kind) {
            case kSumTau: xt = st.tau; break;
            case kSumDel: xd = st.del; break;
            case kSumTauDel: xt = st.tau, xd = st.del; break;
            case kSumTThrd: dt = 3; break;
            case kSumDThrd: dd = 3; break;
            case kSumLogT: xt = SLOG(st.tr); break;
            case kSumLogD: xd = SLOG(st.dr); break;
            default: break;
            }
            double term = c[0] * std::pow(xt, c[1] / dt);
            if (c[2] != 0) term *= std::pow(xd, c[2] / dd);
            // This power is always of del, whichever density variable the kind uses.
            if (c[3] != 0) term *= std::pow(st.del, c[3]);
            // With c = (2, 1, 1, 0), k = 2, tr = 3 and xd = 1 the term is 6 * SEXP100(-1). A k
            // below 1 leaves the term without this part.
            if (k >= 1) {
                const double xk = std::pow(xd, k);
                term *= kind == kSumLogL ? SLOG(xk) : SEXP100(-xk);
            }
            total += term;
        }
        return kind == kSumEx ? SEXP100(total) : total;
    }

    double cmplx(int n) {
        double total = 0;
        for (int l = 0; l < n; ++l) {
            const auto& c = line();
            // c[7] and c[8] are the centres in tr and dr. The temperature difference goes with
            // c[4] and c[6], the density difference with c[3] and c[5]. An exponent of 1 takes the
            // absolute difference, so tr = 0.8 and 1.2 around a centre of 1 both give 0.2.
            double a = st.tr - c[7], b = st.dr - c[8];
            if (c[4] == 1) a = std::fabs(a);
            if (c[3] == 1) b = std::fabs(b);
            total += c[0] * std::pow(st.tr, c[1]) * std::pow(st.dr, c[2]) *
                     SEXP100(c[6] * std::pow(a, c[4]) + c[5] * std::pow(b, c[3]));
        }
        return total;
    }

    double fluidQuantity(int code) {
        const EtaModel& m = ETACOEF.s[slot_];
        switch (code) {
        case 505: return eta_;
        case 506: {
            // Uses the collision integral the slot itself names, while codes 507 to 510 ask for a
            // fixed one whatever the slot's model is.
            const double omega = COLLINT(slot_, t_, m.etaeps, MODCODES.etaci[slot_]);
            return SDIVBIG(m.etacea * std::pow(SDIVBIG(t_, m.etatred), m.etacet), m.etasigma * m.etasigma * omega);
        }
        case 507: return COLLINT(slot_, t_, m.etaeps, "CI0");
        case 508: return COLLINT(slot_, t_, m.etaeps, "CI1");
        case 509: return COLLINT(slot_, t_, m.etaeps, "CI2");
        case 510: return COLLINT(slot_, t_, m.etaeps, "CI3");
        case 511: return CINEUF(2, 2, SDIVBIG(t_, m.etaeps));
        case 512:
        case 513:
        case 514: return caloric(code);
        default: return thermal(code);
        }
    }

    double thermal(int code) {
        SlotEos eos(slot_, t_);
        switch (code) {
        case 501: {
            if (eos.component()) {
                double p = 0;
                PRESTD(t_, d_, eos.x(), p);
                return p;
            }
            const double a01 = eos.a(0, 1, d_);
            return d_ * eos.r() * t_ * (1 + a01);
        }
        case 502: {
            const double a01 = eos.a(0, 1, d_), a02 = eos.a(0, 2, d_);
            return eos.r() * t_ * (1 + 2 * a01 + a02);
        }
        case 503: {
            // The full form divides by the density. Near zero density a01 grows in proportion to
            // D, so its value at this limit gives the finite slope 2RT a01/D in its place.
            constexpr double kDlim = 1e-8;
            if (d_ > kDlim) {
                const double a01 = eos.a(0, 1, d_), a02 = eos.a(0, 2, d_), a03 = eos.a(0, 3, d_);
                return (2 * a01 + 4 * a02 + a03) * eos.r() * t_ / d_;
            }
            const double a01 = eos.a(0, 1, kDlim);
            return 2 * eos.r() * t_ * a01 / kDlim;
        }
        default: {
            if (std::fabs(d_) <= 1e-12) return 1;
            const double a01 = eos.a(0, 1, d_), a11 = eos.a(1, 1, d_);
            return d_ * eos.r() * (1 + a01 - a11);
        }
        }
    }

    double caloric(int code) {
        double cv = 0, cp = 0, w = 0;
        // PROPTD works on the caller's composition; the other branch uses the slot's own equation
        // and also serves a null x.
        if (x_ && PURECMP(x_) != 0) {
            double p = 0, e = 0, h = 0, s = 0, hjt = 0;
            PROPTD(t_, d_, x_, p, e, h, s, cv, cp, w, hjt);
        } else {
            trnSlotCvCp(slot_, t_, d_, cv, cp);
            const double mw = FLUIDK.wmas[slot_];
            // kPa/(mol/L) equals J/mol, and 1000 over g/mol makes that m²/s². With cp/cv = 1.4, a
            // derivative of 2500 and a molar mass of 28, w2 is 125000 and w about 354 m/s.
            const double w2 = SDIVBIG(cp, cv) * trnSlotDpdd(slot_, t_, d_) * 1000 / NZONE(mw);
            w = SSQRT(w2);
        }
        return code == 512 ? cv : code == 513 ? cp : w;
    }

    const int slot_;
    const double t_, d_;
    const double* x_;
    const double eta_;
    const EqnSlot& prog_;
    double stack_[kStack] = {};
    // Index of the top entry; 0 means empty, with stack_[0] as the bottom entry.
    int depth_ = 0;
    // Number of the coefficient line read or passed last.
    int p_ = 0;
};

// Sections 2 to 5 build on 1 and sections 7 to 9 on 6; the others stand alone. Asking for 8 thus
// runs 6 first.
int baseSection(int s) { return s <= 5 ? 1 : s <= 9 ? 6 : s; }

}  // namespace

// Runs one section of a slot's program and returns its result. Wrong indices are refused before
// they reach the program table.
double RPNEQN(int mode, int slot, int section, double t, double d, const double* x, double eta, int& errcode,
              std::string& errmsg) {
    clearErr(errcode, errmsg);
    const char* bad = nullptr;
    if (mode != 0)
        bad = "Incorrect input for mode.";
    else if (slot < 1 || slot > kMaxSlot || section < 1 || section > kEqnSections)
        bad = "Unknown index.";
    if (bad) {
        RECERR(kErrRpnSetup, 0, bad, "", 0, 0, 0, errcode, errmsg);
        return 0;
    }
    const EqnSlot& prog = EQNPROG.s[slot];
    // A state out of range or an empty section gives 0 with the error pair clear, so a caller
    // can't tell it from a computed 0.
    if (t <= 0 || d < 0 || prog.sec[section].ncmd <= 0) return 0;
    Machine run(slot, t, d, x, eta);
    try {
        const int base = baseSection(section);
        // Both passes use the same machine, so what the base section sets up is there for the
        // section itself.
        if (base != section && prog.sec[base].ncmd > 0) run.pass(base);
        run.pass(section);
    } catch (const Halt& h) {
        RECERR(kErrRpnSetup, 0, h.detail, "", 0, 0, 0, errcode, errmsg);
    }
    // After a halt this is the result of the last pass that finished, or 0 if none did, so look at
    // errcode before using it.
    return run.st.result;
}

double RPNPURE(int k, int section, double t, double d, double eta, int& errcode, std::string& errmsg) {
    // For a slot beyond the components x stays all zero, but it is still passed as a non-null
    // array.
    double x[kMaxComp + 1] = {};
    if (k >= 1 && k <= kMaxComp) x[k] = 1;
    return RPNEQN(0, k, section, t, d, x, eta, errcode, errmsg);
}

}  // namespace veltrix
