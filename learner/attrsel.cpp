/*
 * Rates how well the values of an attribute separate the classes and turns the ratings into a bit
 * set with one flag per attribute. build_selection drives this: it stores a promise from
 * attrpromise for each attribute, then either tests it in selectattrs or takes the front of
 * sortpromise's order. The class lists and the value-space layout must be in place before it runs.
 */
#include "attrsel.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "bits.h"
#include "state.h"

namespace lum {

float attrpromise(int a) {
    const State& s = st();
    std::vector<const ClassRec*> cls;
    for (const ClassRec* k = s.classes; k; k = k->next) cls.push_back(k);
    const size_t H = cls.size();
    std::vector<int> known(H, 0);
    // Events with all values of the attribute set tell nothing about it and are left out of both
    // counts.
    for (size_t c = 0; c < H; ++c)
        for (const Node* e = cls[c]->trhead; e; e = e->next)
            if (!a_all(e->v, a)) ++known[c];
    float best = 0, sum = 0;
    for (int v = 0; v < attrsize(a); ++v) {
        std::vector<int> count(H, 0);
        int total = 0;
        for (size_t c = 0; c < H; ++c)
            for (const Node* e = cls[c]->trhead; e; e = e->next)
                if (!a_all(e->v, a) && a_testvalue(e->v, a, v)) {
                    ++count[c];
                    ++total;
                }
        size_t b = 0;
        // On equal counts the class with fewer known events wins: 3 of 4 beats 3 of 10.
        for (size_t c = 1; c < H; ++c)
            if (count[c] > count[b] || (count[c] == count[b] && known[c] < known[b])) b = c;
        if (H == 0) continue;
        if (s.attrsel.max) {
            // The equality case also catches total 0, which would otherwise divide 0 by 0.
            float score = count[b] == total ? float(total) : float(count[b]) / float(total);
            if (score > best) best = score;
        } else if (known[b] > 0) {
            sum += float(count[b]) / float(known[b]);
        }
    }
    return s.attrsel.max ? best : sum;
}

void build_selection() {
    State& s = st();
    const int A = static_cast<int>(s.attrs.size());
    s.selected.assign((A + 7) / 8, 0);
    s.promise.assign(A, 0.0);
    if (!s.attrselect_on) {
        for (int i = 0; i < A; ++i) flag_set(s.selected, i);
        return;
    }
    int H = 0;
    for (const ClassRec* k = s.classes; k; k = k->next) ++H;
    for (int i = 0; i < A; ++i) {
        float p = attrpromise(i);
        float promise;
        // The added half rounds up at a whole-number threshold: 49.5 is stored as 50.
        if (s.attrsel.max)
            promise = p > 1 ? 100.0f : p * 100 + 0.5f;
        else  // a single class gives every attribute no promise
            promise = H > 1 ? (p - 1) * 100 / (H - 1) + 0.5f : 0.0f;
        s.promise[i] = promise;
    }
    if (s.attrsel.threshold_t) {
        for (int i = 0; i < A; ++i) selectattrs(i, s.promise[i]);
    } else {
        std::vector<int> order = sortpromise();
        for (int k = 0; k < s.attrsel.number && k < A; ++k) flag_set(s.selected, order[k]);
    }
}

void selectattrs(int attr, float promise) {
    State& s = st();
    if (promise >= s.attrsel.number)
        flag_set(s.selected, attr);
    else
        flag_clear(s.selected, attr);
}

std::vector<int> sortpromise() {
    const State& s = st();
    std::vector<int> order(s.promise.size());
    std::iota(order.begin(), order.end(), 0);
    // A merge sort: of equal promises the lower attribute first.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return s.promise[x] > s.promise[y]; });
    return order;
}

bool attr_selected(int i) {
    const State& s = st();
    // An index past the set, as before build_selection, reads as unselected.
    return i / 8 < static_cast<int>(s.selected.size()) && flag_test(s.selected, i);
}

}  // namespace lum
