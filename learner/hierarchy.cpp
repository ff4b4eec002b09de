/*
 * Spreads values down or up a structured domain's hierarchy within one attribute of a bit vector.
 * hierarchy() turns the domain's linked nodes into an index of children, parents and value-to-node
 * links, kept inside the Domain and reused while its key fields match. closedown, closeup and
 * addsubtree fetch that index and run a worklist over it. Beyond its starting entries, work is
 * queued only for a bit that was just set, so the walks end even if the links form a cycle.
 */
#include "hierarchy.h"

#include <algorithm>

#include "bits.h"

namespace lum {

namespace {

// The values of attr present in v, stepping over whole empty bytes.
std::vector<int> present(const Bits& v, int attr, int n) {
    std::vector<int> out;
    const int s = attrstart(attr);
    // A byte is skipped only when it lies wholly inside the attribute. With s = 3 and n = 20, bits
    // 3 to 7 are tested singly, an empty byte 1 is jumped, and the last seven bits are again
    // tested singly.
    for (int x = 0; x < n; ++x) {
        const int b = s + x;
        if (b % 8 == 0 && x + 8 <= n && !v[b / 8])
            x += 7;
        else if (b_test(v, b))
            out.push_back(x);
    }
    return out;
}

}  // namespace

const Hierarchy& hierarchy(const Domain* d) {
    // The index is rebuilt in place, so a reference got earlier sees the new contents.
    Hierarchy& h = d->hier;
    if (h.built && h.rev == d->structrev && h.maxidx == d->maxidx && h.head == d->structs) return h;
    h = Hierarchy{};
    h.built = true;
    h.rev = d->structrev;
    h.maxidx = d->maxidx;
    h.head = d->structs;
    const int n = d->maxidx + 1 > 0 ? d->maxidx + 1 : 0;
    h.node_of.assign(n, -1);
    h.parents.assign(n, {});
    for (const StructNode* p = d->structs; p; p = p->next) {
        const int k = static_cast<int>(h.nodes.size());
        h.nodes.push_back(p);
        const bool ok = p->rank >= 0 && p->rank < n;
        h.valid.push_back(ok);
        // If two nodes share a value, the first in the list answers for it in node_of; the later
        // one still gets its own children and parent links.
        if (ok && h.node_of[p->rank] < 0) h.node_of[p->rank] = k;
        std::vector<int> subs;
        // Bounded by both the domain and the stored bits, which keeps x a valid index into
        // parents.
        const int m = std::min<int>(n, static_cast<int>(p->subs.size()) * 8);
        for (int x = 0; x < m; ++x)
            if (!p->subs[x / 8]) {
                x |= 7;  // a whole empty byte
            } else if (flag_test(p->subs, x)) {
                subs.push_back(x);
                h.parents[x].push_back(k);
            }
        h.children.push_back(std::move(subs));
    }
    return h;
}

void closedown(Bits& v, int attr) {
    const Domain* d = st().attrs[attr].dom;
    if (!d->structs) return;
    const Hierarchy& h = hierarchy(d);
    std::vector<int> todo = present(v, attr, d->maxidx + 1);
    std::vector<bool> done(h.nodes.size(), false);
    while (!todo.empty()) {
        const int x = todo.back();
        todo.pop_back();
        const int k = h.node_of[x];
        // A value without a node has nothing below it; done keeps a node from being expanded
        // twice.
        if (k < 0 || done[k]) continue;
        done[k] = true;
        for (int c : h.children[k])
            if (!a_testvalue(v, attr, c)) {
                a_setvalue(v, attr, c);
                todo.push_back(c);
            }
    }
}

void closeup(Bits& v, int attr) {
    const Domain* d = st().attrs[attr].dom;
    if (!d->structs) return;
    const Hierarchy& h = hierarchy(d);
    std::vector<int> todo = present(v, attr, d->maxidx + 1);
    while (!todo.empty()) {
        const int x = todo.back();
        todo.pop_back();
        for (int k : h.parents[x]) {
            // A node whose value lies outside the domain has no bit to set.
            if (!h.valid[k]) continue;
            const int r = h.nodes[k]->rank;
            if (a_testvalue(v, attr, r)) continue;
            a_setvalue(v, attr, r);
            todo.push_back(r);
        }
    }
}

void addsubtree(Bits& v, int attr, int k) {
    const Hierarchy& h = hierarchy(st().attrs[attr].dom);
    std::vector<int> todo{k};
    while (!todo.empty()) {
        const int q = todo.back();
        todo.pop_back();
        for (int c : h.children[q]) {
            if (a_testvalue(v, attr, c)) continue;
            a_setvalue(v, attr, c);
            const int below = h.node_of[c];
            // Node q is already being expanded, so a node listed among its own sub-values is not
            // queued again.
            if (below >= 0 && below != q) todo.push_back(below);
        }
    }
}

}  // namespace lum
