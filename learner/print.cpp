/*
 * Turns names, values, rules and whole tables into text in the shared output buffer. prttable
 * picks a heading and then a body by table kind. A rule goes through prtcpx: groupattrs first
 * joins attributes of one domain that allow the same values, then prtsel writes one bracketed
 * selector for each attribute that leads a group, choosing runs, intervals or hierarchy names by
 * domain type. The groups sit in the shared state and are refilled for each rule, so they must not
 * be read as those of an earlier one.
 */
#include "print.h"

#include <algorithm>
#include <climits>

#include "alloc.h"
#include "bits.h"
#include "echo.h"
#include "hierarchy.h"
#include "out.h"
#include "output.h"

namespace lum {

void prtname(const std::string& text) {
    int n = 0;
    for (char c : text) {
        if (c == ' ' || n >= 21) break;
        pc(c);
        ++n;
    }
}

// Counts characters by the same rule as prtname, so the two must change together; a name longer
// than width is not cut to it.
void prtnamepad(const std::string& text, int width) {
    int n = 0;
    for (char c : text) {
        if (c == ' ' || n >= 21) break;
        ++n;
    }
    prtname(text);
    for (; n < width; ++n) pc(' ');
}

// A v past the end of the list gives null, but a negative v gives the first entry, which is why
// prtvalue tests v >= 0 itself.
const ValueEntry* value_entry(const Domain* d, int v) {
    const ValueEntry* e = d ? d->values : nullptr;
    for (int k = 0; e && k < v; ++k) e = e->next;
    return e;
}

void prtvalue(int v, int attr) {
    const ValueEntry* e = attr >= 0 ? value_entry(st().attrs[attr].dom, v) : nullptr;
    if (e && e->kind == 1 && v >= 0)
        prtname(e->name);
    else
        pf("%1d", v);
}

void prtblanks(int n) {
    for (int k = 0; k < n; ++k) pc(' ');
}

int leadingint(const std::string& text) {
    size_t k = 0;
    while (k < text.size() && k < 22 && !(text[k] >= '0' && text[k] <= '9')) ++k;
    if (k >= text.size() || k >= 22) return 0;
    long long v = 0;
    // Digits past what an int holds keep it at its largest value.
    for (; k < text.size() && k < 22 && text[k] >= '0' && text[k] <= '9'; ++k)
        v = std::min<long long>(v * 10 + (text[k] - '0'), INT_MAX);
    return static_cast<int>(v);
}

const char* typekeyword(int type) {
    switch (type) {
    case NOM: return "nom";
    case LIN: return "lin";
    case CYC: return "cyc";
    case STR: return "str";
    case CON: return "con";
    case IGN: return "ign";
    default: return "";
    }
}

namespace {

bool same_selector(const Bits& v, int a, int b) {
    int n = attrsize(a);
    if (attrsize(b) != n) return false;
    for (int k = 0; k < n; ++k)
        if (a_testvalue(v, a, k) != a_testvalue(v, b, k)) return false;
    return true;
}

double cut(const Domain* d, int k) {  // cut point k, counted from 1
    const ValueEntry* e = value_entry(d, k - 1);
    return e ? e->num : 0.0;
}

}  // namespace

void groupattrs(const Bits& v, std::vector<std::vector<uint8_t>>& group) {
    const State& s = st();
    int A = static_cast<int>(s.attrs.size());
    for (auto& g : group) clearflags(g);
    if (group.size() != static_cast<size_t>(A)) {
        static const char* const kNoMemory = "Memory allocation error in prtcpx - program aborted\n";
        // One attribute set per attribute: their bytes grow with the square of the attributes.
        const size_t bytes = static_cast<size_t>(A) * ((static_cast<size_t>(A) + 7) / 8);
        allocbound(bytes, kMaxVectorBytes / 4, kNoMemory);
        allocating(kNoMemory, [&] { group.assign(A, std::vector<uint8_t>((A + 7) / 8, 0)); });
    }
    std::vector<bool> joined(A, false);
    for (int i = 0; i < A; ++i) {
        // An attribute that allows all its values prints nothing and so leads no group. With
        // attributes 0 and 2 of one domain both allowing {1,3}, group[0] becomes {0,2} and
        // group[2] stays empty.
        if (joined[i] || a_all(v, i)) continue;
        flag_set(group[i], i);
        for (int j = i + 1; j < A; ++j)
            if (!joined[j] && s.attrs[j].dom == s.attrs[i].dom && same_selector(v, i, j)) {
                flag_set(group[i], j);
                joined[j] = true;
            }
    }
}

// Without a group the attribute is printed alone; with one, the members share the brackets, as in
// [a.b=1,2]. An empty group means that the attribute joined an earlier one or allows everything,
// so nothing is written. An attribute with no value left prints false, without brackets.
void prtsel(const Bits& v, int attr, const std::vector<uint8_t>* group) {
    const State& s = st();
    int A = static_cast<int>(s.attrs.size());
    if (group) {
        bool any = false;
        for (uint8_t c : *group)
            if (c) any = true;
        if (!any) return;
    }
    if (a_none(v, attr)) {
        pf("false");
        return;
    }
    if (a_all(v, attr)) return;
    const Domain* d = s.attrs[attr].dom;
    const int n = attrsize(attr);
    const int m = n - 1;
    pc('[');
    if (group) {
        bool first = true;
        for (int j = attr; j < A; ++j)
            if (flag_test(*group, j)) {
                if (!first) pc('.');
                prtname(s.attrs[j].name);
                first = false;
            }
    } else {
        prtname(s.attrs[attr].name);
    }
    auto has = [&](int k) { return k >= 0 && k < n && a_testvalue(v, attr, k); };
    int count = a_count(v, attr);
    if (count == 1) {
        int k = firstvalue(v, attr);
        // With cut points 1.5 and 4.0 there are three values: 0 prints <1.50, 1 prints =1.50..4.00
        // and 2 prints >4.00.
        if (d->type == CON && m >= 1) {
            if (k == 0)
                pf("<%1.2f", cut(d, 1));
            else if (k < m)
                pf("=%1.2f..%1.2f", cut(d, k), cut(d, k + 1));
            else
                pf(">%1.2f", cut(d, m));
        } else {
            pc('=');
            prtvalue(k, attr);
        }
        pc(']');
        return;
    }
    const char* joiner = s.run && s.run->PrettyPrint ? " or " : ",";
    bool firstitem = true;
    auto lead = [&]() {
        ps(firstitem ? "=" : joiner);
        firstitem = false;
    };
    // The values k..e, or the one value k.
    auto item = [&](int k, int e) {
        lead();
        prtvalue(k, attr);
        if (e > k) {
            ps("..");
            prtvalue(e, attr);
        }
    };
    // Maximal runs of consecutive values from k on; returns the run's last value.
    auto run_end = [&](int k) {
        while (has(k + 1)) ++k;
        return k;
    };
    switch (d->type) {
    case LIN:
    case INT:
        // Values 1, 2, 3 and 5 print as =1..3,5 with the comma joiner; k jumps to the end of each
        // run so that no value is printed twice.
        for (int k = 0; k < n; ++k) {
            if (!has(k)) continue;
            int e = run_end(k);
            item(k, e);
            k = e;
        }
        break;
    case CYC: {
        int from = 0, upto = n - 1;
        // The values form a ring, so a run across the end is printed once, before the rest. With n
        // = 7 and values 0, 1, 3, 5 and 6, lo is 5 and hi is 1, giving 5..1, and the scan below
        // covers only 2 to 4 and adds 3. Full sets returned earlier, so a gap lies between hi and
        // lo.
        if (has(0) && has(n - 1)) {
            int lo = n - 1;
            while (lo > 0 && has(lo - 1)) --lo;
            int hi = run_end(0);
            lead();
            prtvalue(lo, attr);
            ps("..");
            prtvalue(hi, attr);
            from = hi + 1;
            upto = lo - 1;
        }
        for (int k = from; k <= upto; ++k) {
            if (!has(k)) continue;
            int e = k;
            while (e + 1 <= upto && has(e + 1)) ++e;
            item(k, e);
            k = e;
        }
        break;
    }
    case CON:
        for (int k = 0; k < n; ++k) {
            if (!has(k)) continue;
            int e = run_end(k);
            const char* j = firstitem ? "=" : joiner;
            firstitem = false;
            // Value k lies between cut points k and k + 1, so a run k..e reaches from cut k to cut
            // e + 1. The outermost intervals have no cut on their far side and print -INF or INF
            // instead.
            if (k == 0)
                pf("%s-INF", j);
            else
                pf("%s%1.2f", j, cut(d, k));
            ps("..");
            if (e == m)
                ps("INF");
            else
                pf("%1.2f", cut(d, e + 1));
            k = e;
        }
        break;
    case STR: {
        std::vector<bool> set(n);
        for (int k = 0; k < n; ++k) set[k] = has(k);
        const Hierarchy& h = hierarchy(d);
        const std::vector<const StructNode*>& nodes = h.nodes;
        std::vector<bool> used(nodes.size(), false), subsumed(nodes.size(), false);
        bool changed = true;
        // Climbs the hierarchy: a node is used when all its children are set, or its own rank is,
        // and then its rank stands in for the children. If node A of rank 5 has children 1 and 2,
        // the set {1,2} becomes {5}, which may in turn complete a parent of A. That parent can
        // stand earlier in the list, so passes repeat until none adds a node; a node is used at
        // most once, so this ends.
        while (changed) {
            changed = false;
            for (size_t q = 0; q < nodes.size(); ++q) {
                if (used[q]) continue;
                bool all = true;
                for (int k : h.children[q])
                    if (!set[k]) all = false;
                bool own = h.valid[q] && set[nodes[q]->rank];
                // A node without children would pass the all test trivially, so it counts only
                // through its own rank.
                if ((!h.children[q].empty() && all) || own) {
                    used[q] = true;
                    changed = true;
                    for (int k : h.children[q]) set[k] = false;
                    if (h.valid[q]) set[nodes[q]->rank] = true;
                }
            }
        }
        changed = true;
        while (changed) {
            changed = false;
            for (size_t q = 0; q < nodes.size(); ++q) {
                if (!used[q] || subsumed[q]) continue;
                for (int k : h.children[q]) {
                    const int o = h.node_of[k];
                    if (o < 0 || o == static_cast<int>(q) || subsumed[o]) continue;
                    subsumed[o] = true;
                    changed = true;
                    set[k] = false;
                }
            }
        }
        for (size_t q = 0; q < nodes.size(); ++q) {
            if (!used[q] || subsumed[q]) continue;
            lead();
            if (nodes[q]->name == " " || nodes[q]->name.empty())
                pf("%d", nodes[q]->rank);
            else
                prtname(nodes[q]->name);
            // Keeps the value loop below from printing this rank again; a node reached through its
            // children may have a rank outside the domain, hence the range test.
            if (nodes[q]->rank >= 0 && nodes[q]->rank < n) set[nodes[q]->rank] = false;
        }
        for (int k = 0; k < n; ++k)
            if (set[k]) {
                lead();
                prtvalue(k, attr);
            }
        break;
    }
    default:  // nom, ign
        for (int k = 0; k < n; ++k)
            if (has(k)) {
                lead();
                prtvalue(k, attr);
            }
        break;
    }
    pc(']');
}

// Prints nothing for a null complex. The "& " is written before each present selector but the
// first, so unrestricted attributes leave no stray sign.
void prtcpx(const Node* cpx, bool counts) {
    if (!cpx) return;
    State& s = st();
    groupattrs(cpx->v, s.groups);
    int A = static_cast<int>(s.attrs.size());
    std::vector<bool> member(A, false);
    // Only a present attribute has a group: the others are not scanned.
    for (int i = 0; i < A; ++i)
        if (!a_all(cpx->v, i))
            for (int j = i + 1; j < A; ++j)
                if (flag_test(s.groups[i], j)) member[j] = true;
    bool printed = false;
    for (int i = 0; i < A; ++i) {
        if (member[i]) continue;
        bool present = !a_all(cpx->v, i);
        if (printed && present) ps("& ");
        prtsel(cpx->v, i, &s.groups[i]);
        if (present) {
            printed = true;
            if (counts) {
                pf(" (pos:%d, neg:", cpx->t);
                pf("%d)  ", -cpx->n);
            }
            pc(' ');
        }
    }
}

// Heading and body come from two switches, and a kind need not be in both: 11 has only a heading,
// 14 only a body, and 13 gets nothing but blank space.
void prttable(int kind, const std::string& name) {
    ps("\n  ");
    const Run* r = st().run;
    // clang-format off
  switch (kind) {
    case 1: ps("JobName\n"); break;
    case 2: ps("ParametersTable\n"); break;
    case 3: ps("GeneralDomains\n"); break;
    case 4: ps("TableOfAttributes\n"); break;
    case 5: prtname(name); ps("-ValueNames\n"); break;
    case 6: prtname(name); ps("-AttrStructure\n"); break;
    case 7: prtname(name); ps("-CriteriaList\n"); break;
    case 8: prtname(name); ps("-ExamplesToTrain\n"); break;
    case 9: prtname(name); ps("-ExamplesToTest\n"); break;
    case 10: prtname(name); ps("-InputRuleset\n"); break;
    case 11: prtname(name); ps("-Children\n"); break;
    case 12:
      if (r && r->PrettyPrint) {
        ps("Class is ");
        prtname(name);
        ps(" if:\n");
      } else {
        prtname(name);
        ps("-LearnedRuleset\n");
      }
      break;
    case 15: prtname(name); ps("-test\n"); break;
    case 16: prtname(name); ps("-characterization\n"); break;
    default: break;
  }
    // clang-format on
    // clang-format off
  switch (kind) {
    case 1: echo_jobs(); break;
    case 2: echo_parameters(); break;
    case 3: echo_domains(); break;
    case 4: echo_attributes(); break;
    case 5: echo_valuenames(name); break;
    case 6: echo_structure(name); break;
    case 7: echo_criteria(name); break;
    case 8: echo_examples(name, false); break;
    case 9: echo_examples(name, true); break;
    case 10: echo_inputrules(name); break;
    case 12: print_ruleset(); break;
    case 14:
      pf("%2carules\n", ' ');
      pf("%4c#  aexpr\n", ' ');
      break;
    case 15:
      pf("%2clrules\n", ' ');
      pf("%4c#  lexpr\n", ' ');
      break;
    case 16: {
      ps(" RuleNo  Rule\n");
      ps("    1   ");
      // Only the first learned rule is shown, under the fixed number 1; without a current concept
      // the row stays empty.
      const Concept* c = st().curconcept;
      prtcpx(c ? c->lrhead : nullptr, false);
      break;
    }
    default: break;
  }
    // clang-format on
    ps("\n");
}

}  // namespace lum
