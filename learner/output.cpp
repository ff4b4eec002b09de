/*
 * Prints the learned rules of the current concept and, as the run's options ask, their weights and
 * the events they cover. print_ruleset walks the rules, uses splitcpx to show conditions with
 * weights of their own, and calls prtevents for the event lists. The current concept, its level
 * and the run come from the state, and the rules' weights must have been counted beforehand.
 */
#include "output.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bits.h"
#include "nodes.h"
#include "out.h"
#include "print.h"

namespace lum {

int coveredweight(const Node* cpx, const EventRef* refs) {
    int w = 0;
    for (; refs; refs = refs->next)
        if (covers(refs->ev->v, cpx->v)) w += eventweight(refs->ev);
    return w;
}

// Makes one complex for each attribute the rule restricts, leaving the others full; a rule without
// restrictions gives null. The caller owns the list and must free it.
Node* splitcpx(const Node* rule) {
    const State& s = st();
    const int A = static_cast<int>(s.attrs.size());
    Node *head = nullptr, *tail = nullptr;
    for (int i = 0; i < A; ++i) {
        if (a_all(rule->v, i)) continue;
        Node* c = newcpx();
        a_copy(rule->v, c->v, i);
        c->t = coveredweight(c, s.curconcept ? s.curconcept->trhead : nullptr);
        int others = 0;
        for (const Concept* o = s.level; o; o = o->next)
            if (o != s.curconcept) others += coveredweight(c, o->trhead);
        // Stored negated because sort mode 3 computes t / (t - n): 6 own and 2 foreign give 6 / 8.
        // The conditions thus come back with the highest share first, and equal shares with the
        // larger t first.
        c->n = -others;
        appendnode(c, head, tail);
    }
    return sortcpx(head, 3);
}

double rule_q(const Node* r, int P, int N) {
    double t = r->t, n1 = r->n - r->amb;
    if (P <= 0) return 0.0;
    if (N == 0) return t / P;
    if (t + n1 <= 0) return 0.0;
    return (t / P) * (double(P + N) / N) * (t / (t + n1) - double(P) / (P + N));
}

namespace {

// Stops at the first blank or control character, or after 21 characters.
std::string shortname(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (static_cast<unsigned char>(c) <= ' ' || r.size() >= 21) break;
        r += c;
    }
    return r;
}

// One list of the events comment.
struct Lister {
    std::string prefix;
    int col = 0;
    bool any = false;
    // The first item prints the heading held in prefix, later ones a comma, so a list without
    // items prints nothing. The width is tested before the text is added, so a line may run past
    // column 70 by one item.
    void item(const std::string& text) {
        ps(prefix);
        col += static_cast<int>(prefix.size());
        prefix = ", ";
        any = true;
        if (col > 70) {
            ps("\n          ");
            col = 10;
        }
        ps(text);
        col += static_cast<int>(text.size());
    }
    // item has already printed the first number of the run, so a single event needs nothing more.
    // Events 4 and 5 give "4, 5", and 4 to 7 give "4..7".
    void close(int L, int count, const std::string& name) {
        if (count == 2) {
            ps(", ");
            ps(name);
            pf("%d", L);
        } else if (count > 2) {
            pf("..%d", L);
        } else {
            return;
        }
        col += 2 + static_cast<int>(std::to_string(L).size());
    }
};

// Lists the qualifying events of one concept: ranges of numbers, or keys.
template <class Q> void list_concept(Lister& l, const Concept* k, const std::string& name, bool hashmark, Q qualifies) {
    const bool keys = st().keylen > 0;
    int num = 0, start = 0, last = 0;
    bool open = false;
    for (const EventRef* r = k->trhead; r; r = r->next) {
        // Counts all events, qualifying or not, so the number is the position in the training
        // list.
        ++num;
        bool q = qualifies(r->ev, num);
        if (keys) {
            if (!q) continue;
            const std::string& key = r->ev->key;
            if (!key.empty() && static_cast<unsigned char>(key[0]) > ' ') {
                l.item(key);
            } else {
                std::string text = hashmark ? std::string("#") : name;
                text += std::to_string(num);
                l.item(text);
            }
            // Keyed events are listed one by one and never merged into ranges.
            continue;
        }
        if (q) {
            if (!open) {
                l.item(std::string(name).append(std::to_string(num)));
                open = true;
                start = last = num;
            } else {
                last = num;
            }
        } else if (open) {
            l.close(last, last - start + 1, name);
            open = false;
        }
    }
    // Closes a range that reaches the last event, which no later event could end.
    if (open) l.close(last, last - start + 1, name);
}

}  // namespace

void prtevents(const Node* rule) {
    const State& s = st();
    pf("%c%c", '/', '*');
    const char* kinds[] = {"        Events covered:  {", "        Ambiguous:  {", "        Exceptions:  {"};
    int nkinds = s.run->NoisyData ? 3 : 2;
    for (int kind = 0; kind < nkinds; ++kind) {
        Lister l;
        l.prefix = kinds[kind];
        for (const Concept* k = s.level; k; k = k->next) {
            // Covered events come from the current concept, ambiguous ones and exceptions from the
            // others at its level.
            if ((kind == 0) != (k == s.curconcept)) continue;
            std::string name = kind == 0 ? std::string() : shortname(k->name).append(":");
            list_concept(l, k, name, kind == 0, [&](const Node* e, int) {
                if (!covers(e->v, rule->v)) return false;
                if (kind == 1) return e->conflict;
                if (kind == 2) return !e->conflict;
                return true;
            });
        }
        if (l.any) ps("}\n");
    }
    if (rule->f != 0 && s.curconcept) {
        Lister l;
        l.prefix = "        Events flexibly matched:  {";
        list_concept(l, s.curconcept, "", true, [&](const Node*, int num) {
            int b = num - 1;
            // Event numbers start at 1 and flag bits at 0: event 10 is bit 9, in byte 1. The size
            // test keeps the lookup inside the flags.
            return rule->hasflex && b / 8 < static_cast<int>(rule->flex.size()) && flag_test(rule->flex, b);
        });
        // Unlike the lists above, this one prints its heading even when empty.
        if (!l.any) ps(l.prefix);
        ps("}\n");
    }
    pf("%c%c", '*', '/');
}

void prtmulticover() {
    const State& s = st();
    const Concept* c = s.curconcept;
    if (!c) return;
    std::vector<int> rules;  // by event number - 1: the rules covering it
    for (const EventRef* e = c->trhead; e; e = e->next) {
        int n = 0;
        for (const Node* r = c->lrhead; r; r = r->next) n += covers(e->ev->v, r->v);
        rules.push_back(n);
    }
    int most = 0;
    for (int n : rules) most = std::max(most, n);
    for (int k = most; k >= 2; --k) {
        Lister l;
        char head[64];
        std::snprintf(head, sizeof head, "        Events covered by %-d rules:  {", k);
        l.prefix = head;
        // The index fits because list_concept numbers the same training list in the same order.
        list_concept(l, c, "", true, [&](const Node*, int num) { return rules[num - 1] == k; });
        if (l.any) ps("}\n");
    }
}

void print_ruleset() {
    const State& s = st();
    ps(" RuleNo  Rule\n");
    const Concept* c = s.curconcept;
    if (!c) return;
    const std::string& w = s.run->RuleWtsToPrint;
    int row = 1;
    for (const Node* r = c->lrhead; r; r = r->next, ++row) {
        pf("%5d   ", row);
        // Each condition is printed from its own temporary complex, with the weights it has alone,
        // and freed straight after.
        if (w == "all" || w == "cond") {
            Node* list = splitcpx(r);
            while (list) {
                Node* e = popnode(list);
                prtcpx(e, true);
                freenode(e);
            }
        } else {
            prtcpx(r, false);
        }
        if (w != "no") {
            pf("  (t:%-d, u:%-d", r->t, r->u);
            if (r->hasflex) pf(", f:%-d", r->f);
            if (s.run->NoisyData) pf(", n:%-d", r->n);
            pf(", q:%-1g", rule_q(r, c->qP, c->qN));
            ps(")");
        }
        ps("\n");
        if (w == "evt" || w == "all") prtevents(r);
    }
}

}  // namespace lum
