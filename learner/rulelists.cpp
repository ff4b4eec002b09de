/*
 * Builds unions of learned rules, names values, and filters, picks from and copies lists of
 * complexes. The filters and picks take over the list they are given: each node is moved to a
 * result or released, so a caller must go on with the returned list or the updated head. The
 * distance pick also leaves nodes in the shared state, which the joined variant hands over to its
 * caller.
 */
#include "rulelists.h"

#include <cstdio>

#include "bits.h"
#include "cover.h"
#include "nodes.h"
#include "out.h"
#include "print.h"

namespace lum {

namespace {

constexpr size_t kMaxUnions = 20;
constexpr int kMaxPicked = 11;

// The loop and the recursion overlap, so a union can appear more than once: five rules a to e give
// abcde, bcde, cde and cde again. The number doubles with each further rule, hence the limit,
// which is tested both on entry and in the loop.
void unions(const Node* list, std::vector<Bits>& out) {
    if (listlength(list) < 3 || out.size() >= kMaxUnions) return;
    Bits u(list->v.size(), 0);
    for (const Node* r = list; r; r = r->next) b_or(u, r->v);
    out.push_back(std::move(u));
    for (const Node* p = list->next; p && out.size() < kMaxUnions; p = p->next) unions(p, out);
}

}  // namespace

std::vector<Bits> ruleunions() {
    std::vector<Bits> out;
    if (const Concept* c = st().concepts) unions(c->lrhead, out);
    for (size_t k = 0; k < out.size(); ++k) pc('\n');
    return out;
}

void valuename(int attr, int k, std::string& buffer) {
    const State& s = st();
    buffer.assign(1, ' ');
    const int i = attr - 1;
    const ValueEntry* e = i >= 0 && i < static_cast<int>(s.attrs.size()) ? value_entry(s.attrs[i].dom, k) : nullptr;
    if (e && e->kind == 1 && k >= 0) {
        buffer += e->name;
    } else {
        char num[16];
        std::snprintf(num, sizeof num, "%d", k);
        buffer += num;
    }
}

// Keeps the order of the survivors, and keeps everything when others is empty. The two lists must
// not share nodes, as others is walked again after nodes of list are released.
Node* dropcovering(Node* list, const Node* others) {
    Node *kept = nullptr, *tail = nullptr;
    while (list) {
        Node* c = popnode(list);
        bool covering = false;
        for (const Node* o = others; o && !covering; o = o->next) covering = covers(o->v, c->v);
        if (covering)
            freenode(c);
        else
            appendnode(c, kept, tail);
    }
    return kept;
}

// prevA and prevB trail the two cursors because unlinking needs the node before; a null prevA
// stands for the head. Of two equal complexes the earlier goes and the later stays.
void absorbcompare(Node*& list, int& count) {
    Node* prevA = nullptr;
    for (Node* a = list; a;) {
        bool a_removed = false;
        Node* prevB = a;
        for (Node* b = a->next; b;) {
            const int rel = b_compare(a->v, b->v);
            if (rel == 2) {  // b lies within a
                Node* gone = unlinknode(list, prevB, b);
                freenode(gone);
                --count;
                continue;
            }
            if (rel == 1 || rel == 3) {  // a lies within b, or equals it
                Node* gone = unlinknode(list, prevA, a);
                freenode(gone);
                --count;
                a_removed = true;
                break;
            }
            prevB = b;
            b = b->next;
        }
        if (!a_removed) {
            prevA = a;
            a = a->next;
        }
    }
}

// One pass for each distance keeps list order among equals: distances 2, 1, 0, 1 are picked as 1,
// 1, 2. Pointers into an earlier pick die here.
Node* pickbydistance(Node* list) {
    State& s = st();
    freelist(s.distpick);
    s.distpick = nullptr;
    Node* tail = nullptr;
    int picked = 0;
    const int A = static_cast<int>(s.attrs.size());
    for (int d = 1; d <= A && picked < kMaxPicked; ++d) {
        Node* prev = nullptr;
        for (Node* n = list; n && picked < kMaxPicked;) {
            if (n->cint[0] != d) {
                prev = n;
                n = n->next;
                continue;
            }
            appendnode(unlinknode(list, prev, n), s.distpick, tail);
            ++picked;
        }
    }
    Node* atzero = nullptr;
    Node* rest = sortbydistance(list, atzero);
    freelist(atzero);
    return rest;
}

Node* pickbydistance_joined(Node* list) {
    State& s = st();
    Node* rest = pickbydistance(list);
    Node* picked = s.distpick;
    // Ownership passes to the caller; left set, the next pick would release these nodes.
    s.distpick = nullptr;
    return splicelist(picked, rest, true);
}

void tocomplexes(const Node* list, Node*& head, Node*& tail) {
    head = tail = nullptr;
    for (; list; list = list->next) {
        Node* c = newcpx();
        copynode(c, list, false);
        appendnode(c, head, tail);
    }
}

}  // namespace lum
