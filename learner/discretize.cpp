/*
 * Turns the numeric training values of continuous attributes into a short list of interval bounds.
 * During the first pass collect_real parks the cells of a row and collect_class files them under
 * the row's class. Afterwards compute_cuts runs discretize per attribute, which starts with one
 * interval per distinct value and merges neighbours whose class counts differ too little by a
 * chi-square test. apply_discretization then stores the bounds as domain values, so it must come
 * after compute_cuts.
 */
#include "discretize.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "alloc.h"
#include "out.h"

namespace lum {

namespace {

constexpr int kItmax = 150;
constexpr float kEps = 3e-7f;

// Series for P(a, x); the sum so far when it does not converge.
float gammaseries(float a, float x) {
    float gln = loggamma(a);
    // At x = 0 the integral is empty, and returning early keeps log(0) out of the final
    // expression.
    if (x <= 0) {
        if (x < 0) {
            pf("x less than 0.");
            lum_exit(1);
        }
        return 0.0f;
    }
    float ap = a, sum = 1.0f / a, del = sum;
    for (int n = 1; n <= kItmax; ++n) {
        ap += 1;
        del *= x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * kEps) break;
        if (n == kItmax) pf("a too large, ITMAX too small.");
    }
    return sum * std::exp(-x + a * std::log(x) - gln);
}

// Continued fraction for Q(a, x); the last estimate when it does not converge.
float gcf(float a, float x) {
    float gln = loggamma(a);
    float gold = 0, g = 0, fac = 1, b1 = 1, b0 = 0, a0 = 1, a1 = x;
    for (int n = 1; n <= kItmax; ++n) {
        float an = float(n), ana = an - a;
        // Scaling by fac, the inverse of the last a1, keeps the terms from growing out of float
        // range. A zero a1 leaves fac and g as they were for that round.
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        float anf = an * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0) {
            fac = 1.0f / a1;
            g = b1 * fac;
            if (g != 0 && std::fabs((g - gold) / g) < kEps) break;
            gold = g;
        }
        if (n == kItmax) pf("a too large, ITMAX too small in gcf.");
    }
    return std::exp(-x + a * std::log(x) - gln) * g;
}

void pairchisq(std::vector<std::vector<int>>& counts, std::vector<float>& chi, int N) {
    const size_t n = counts.size();
    chi.assign(n, 0.0f);
    for (size_t a = 0; a + 1 < n; ++a) {
        const std::vector<int>* rows[2] = {&counts[a], &counts[a + 1]};
        int R[2] = {0, 0};
        for (int j = 0; j < 2; ++j)
            for (int c : *rows[j]) R[j] += c;
        float sum = 0;
        for (size_t i = 0; i < counts[a].size(); ++i) {
            int C = counts[a][i] + counts[a + 1][i];
            for (int j = 0; j < 2; ++j) {
                // The expected count is cut to an integer and the divisor is held at 0.5 or more,
                // so sparse cells cannot divide by zero. With R = 3, C = 2 and N = 10 the
                // expectation is 0, and an observed 2 adds 4 / 0.5 = 8.
                int E = N > 0 ? R[j] * C / N : 0;
                float d = float((*rows[j])[i] - E);
                sum += d * d / std::max(float(E), 0.5f);
            }
        }
        chi[a] = sum;
    }
}

}  // namespace

float loggamma(float xx) {
    static const double cof[6] = {76.18009173, -86.50532033, 24.01409822, -1.231739516, 0.120858003e-2, -0.536382e-5};
    // Lanczos approximation, meant for xx > 0. The sums run in double and only the result is
    // narrowed to float.
    double x = xx - 1.0, tmp = x + 5.5;
    tmp -= (x + 0.5) * std::log(tmp);
    double ser = 1.0;
    for (double c : cof) {
        x += 1.0;
        ser += c / x;
    }
    return static_cast<float>(-tmp + std::log(2.50662827465 * ser));
}

float incgamma(float a, float x) {
    if (x < 0 || a <= 0) {
        pf("Invalid arguments\n");
        lum_exit(1);
    }
    // Returns the upper tail Q(a, x). The series converges quickly below a + 1 and the continued
    // fraction above it, so each side uses its better method.
    return x < a + 1 ? 1.0f - gammaseries(a, x) : gcf(a, x);
}

float chiquantile(float s, float k) {
    // The root is the x below which a chi-square variable with k degrees of freedom falls with
    // probability s, about 3.84 for s = 0.95 and k = 1. The bracket has a sign change only for s
    // strictly between 0 and 1; otherwise the program exits.
    auto f = [&](float x) { return incgamma(k / 2, x / 2) + s - 1; };
    float x1 = 0, x2 = 1300;
    float f1 = f(x1), f2 = f(x2);
    if (f1 * f2 >= 0) {
        pf("Root must be bracketed");
        lum_exit(1);
    }
    float r, d;
    // The search keeps r on the side where f is not positive, and d points from there across the
    // root, so d may be negative.
    if (f1 < 0) {
        r = x1;
        d = x2 - x1;
    } else {
        r = x2;
        d = x1 - x2;
    }
    // Halving 1300 takes 24 rounds to fall below 0.0001, so the 40 rounds leave room to spare.
    for (int j = 0; j < 40; ++j) {
        d *= 0.5f;
        float m = r + d;
        float fm = f(m);
        if (fm <= 0) r = m;
        if (std::fabs(d) < 0.0001f || fm == 0) return r;
    }
    pf("Too many bisections.");
    return 0.0f;
}

std::vector<double> discretize(const std::vector<RealValue>& values, int K, int N, double scope) {
    std::set<double> distinct;
    allocating("allocation error in makebtreenode\n", [&] {
        for (const RealValue& v : values)
            if (v.known) distinct.insert(v.value);
    });
    std::vector<double> p;
    allocating("allocation error in traversebtree\n", [&] { p.assign(distinct.begin(), distinct.end()); });
    const size_t n = p.size();
    if (n == 0) return {};
    std::vector<double> lower, upper;
    allocating("allocation error in make_intv_str\n", [&] {
        lower.assign(n, 0.0);
        upper.assign(n, 0.0);
    });
    for (size_t k = 0; k < n; ++k) {
        lower[k] = k == 0 ? p[0] : upper[k - 1];
        // Bounds lie halfway between neighbouring values, and the last one is the maximum itself.
        // The values 1, 2 and 4 give upper bounds 1.5, 3 and 4.
        upper[k] = k + 1 < n ? (p[k] + p[k + 1]) / 2 : p[k];
    }
    const int classes = K > 0 ? K : 1;
    std::vector<std::vector<int>> counts;
    allocating("allocation error in addclasses\n", [&] { counts.assign(n, std::vector<int>(classes, 0)); });
    for (const RealValue& v : values) {
        if (!v.known) continue;
        // The search stops at the first upper bound not below the value, so a value equal to a
        // bound belongs to the lower interval.
        size_t k = 0;
        while (k + 1 < n && upper[k] < v.value) ++k;
        if (v.cls >= 0 && v.cls < classes) ++counts[k][v.cls];
    }
    // One class leaves nothing to test: the intervals stay as they are.
    if (K >= 2) {
        float T = chiquantile(static_cast<float>(scope), static_cast<float>(K - 1));
        float M = 0;
        std::vector<float> chi;
        while (T > M) {
            pairchisq(counts, chi, N);
            M = 1000.0f;
            size_t cand = 0;
            // Because of the <=, equal chi values select the rightmost pair.
            for (size_t a = 0; a + 1 < counts.size(); ++a)
                if (chi[a] <= M) {
                    M = chi[a];
                    cand = a;
                }
            if (M >= T) break;
            // With one interval left no pair is tested and M stays at 1000, so this check ends the
            // loop when T is larger than that.
            if (counts.size() < 2) break;
            // The left interval is folded into its right neighbour, which keeps its own upper
            // bound and takes over the lower one. The three vectors must lose the same index to
            // stay aligned.
            for (int i = 0; i < classes; ++i) counts[cand + 1][i] += counts[cand][i];
            lower[cand + 1] = lower[cand];
            counts.erase(counts.begin() + cand);
            lower.erase(lower.begin() + cand);
            upper.erase(upper.begin() + cand);
        }
    }
    return upper;
}

void collect_real(int attr, const std::string& text) {
    State& s = st();
    if (!s.prepass) return;
    RealValue v;
    v.known = true;
    // Only the stored text is cut to 26 characters; the number is parsed from the full cell.
    v.text = text.substr(0, 26);
    v.value = std::strtod(text.c_str(), nullptr);
    s.pendingreals.push_back(v);
    s.pendingattrs.push_back(attr);
}

void collect_class(int cls) {
    State& s = st();
    if (!s.prepass) return;
    if (!s.reals_started) {
        // The domains as they stand at the first training example decide what is discretized.
        s.reals_started = true;
        s.reals.assign(s.attrs.size(), RealCollection{});
        for (size_t i = 0; i < s.attrs.size(); ++i) {
            s.reals[i].attr = static_cast<int>(i);
            s.reals[i].novalues = s.attrs[i].dom->type == CON && !s.attrs[i].dom->values;
        }
    }
    for (size_t k = 0; k < s.pendingreals.size(); ++k) {
        size_t a = s.pendingattrs[k];
        // Cells of attributes that were not yet known at the first example have no collection and
        // are dropped.
        if (a >= s.reals.size()) continue;
        s.pendingreals[k].cls = cls;
        s.reals[a].train.push_back(s.pendingreals[k]);
    }
    s.pendingreals.clear();
    s.pendingattrs.clear();
}

bool compute_cuts() {
    State& s = st();
    bool any = false;
    s.cuts.assign(s.attrs.size(), {});
    s.hascuts.assign(s.attrs.size(), false);
    s.cutwidth.assign(s.attrs.size(), 0);
    for (const RealCollection& r : s.reals) {
        if (!r.novalues) continue;
        any = true;
        s.cuts[r.attr] = discretize(r.train, s.nclasses, s.ntrainex, s.attrs[r.attr].dom->scope);
        s.hascuts[r.attr] = true;
        // Remembers the longest cell text so that printed columns can be made wide enough.
        for (const RealValue& v : r.train) s.cutwidth[r.attr] = std::max<int>(s.cutwidth[r.attr], v.text.size());
    }
    return any;
}

void apply_discretization() {
    State& s = st();
    for (size_t i = 0; i < s.hascuts.size() && i < s.attrs.size(); ++i) {
        if (!s.hascuts[i]) continue;
        Domain* d = s.attrs[i].dom;
        // Attributes may point to the same domain; once one of them has filled it, the others
        // leave it alone.
        if (d->type != CON || d->values) continue;
        ValueEntry* tail = nullptr;
        for (double c : s.cuts[i]) {
            s.valuestore.emplace_back();
            // The list links entries by address, so valuestore must not move its elements when it
            // grows.
            ValueEntry* e = &s.valuestore.back();
            e->kind = 0;
            e->num = c;
            if (tail)
                tail->next = e;
            else
                d->values = e;
            tail = e;
        }
        // Three bounds give maxidx 3 and thus indexes 0 to 3, one more than there are listed
        // bounds.
        d->maxidx = static_cast<int>(s.cuts[i].size());
        d->width = std::max(d->width, s.cutwidth[i]);
    }
}

}  // namespace lum
