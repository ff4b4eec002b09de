/*
 * Classifies the test events with the rules of the concepts and prints how well they did, by one
 * or more scoring methods. testevents prepares a shared Tester, which the helpers reach through T:
 * it numbers the concept tree, counts what the rules cover and builds level nodes for the tree.
 * For each method, classify tries exact matching first where the method has it and falls back on
 * partial matching, while testlevel descends the tree and adds event weights to the level nodes.
 * The accuracy summaries come from those nodes. Numbering has to precede whatever is indexed by
 * concept number.
 */
#include "testing.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "alloc.h"
#include "bits.h"
#include "nodes.h"
#include "out.h"
#include "postpro.h"
#include "print.h"

namespace lum {

namespace {

// Indexed by Tester::method when the header is printed, so the order must follow the method
// values.
const char* const kMethodNames[] = {"Weighted FlexMatch", "FlexMatch", "Hgform", "Igform", "Rform"};

// Results for one list of sibling concepts: the root stands for the top classes, another node for
// a concept with subclasses. tested and correct are sums of event weights, not plain counts.
// triples is indexed by the concept's number in the whole tree, not by its place among the
// siblings.
struct LevelNode {
    std::string name;
    LevelNode* parent = nullptr;
    std::vector<LevelNode*> children;
    double tested = 0, correct = 0;
    std::vector<std::array<int, 3>> triples;  // true positives, actual, assigned
};
using summary_table = LevelNode;  // a node of the level tree

// A score of -1 means that the concept was not reached for the current event and prints as "--"; 0
// means reached without a match. best is set by the two flexible methods alone, so for the others
// the tie-break weight in testlevel is 0.
struct Conf {
    const Node* best = nullptr;
    int bestnum = 1;
    double score = -1.0;
    std::string name;
    int width = 0;
};

// Everything one call of testevents works with.
struct Tester {
    int method = RFORM;
    int detail = 0;
    bool sc = false;
    bool tgr = false;
    int C = 0;
    std::vector<Concept*> all;  // depth-first numbering
    std::unordered_map<const Concept*, int> number;
    std::unordered_map<const Concept*, const Concept*> parent;
    std::vector<Conf> confs;
    // Owns the level nodes. root, cur and the links between nodes are plain pointers, which stay
    // valid when this vector grows because the nodes themselves do not move.
    std::vector<std::unique_ptr<LevelNode>> nodes;
    LevelNode* root = nullptr;
    LevelNode* cur = nullptr;
    Weights weights;
    double total = 0;
    int width = 65;
    int basewidth = 0;
    // current event
    const Node* ev = nullptr;
    int evnumber = 0;
    int evlevel = 0;
    const Concept* chosen = nullptr;
    int levels = 0;

    // Given rules need both the option and a rule table in the input; otherwise the learned rules
    // are tested.
    const Node* rules(const Concept* c) const { return tgr && st().have_rules ? c->inhead : c->lrhead; }
    // Divisor that turns a rule's covered weight into a share. For given rules it is the sum of
    // their u values, or the number of test events if that sum is 0. The result can still be 0,
    // which ruledegree checks before dividing.
    double classweight(const Concept* c) const {
        if (!tgr) return c->wtrain;
        int u = 0;
        for (const Node* r = rules(c); r; r = r->next) u += r->u;
        return u != 0 ? u : c->ntest;
    }
    // Top classes have no entry in parent, which ends the walk upwards. A null c gives false.
    bool ancestor_or_self(const Concept* a, const Concept* c) const {
        for (const Concept* k = c; k; k = parent.count(k) ? parent.at(k) : nullptr)
            if (k == a) return true;
        return false;
    }
};

// The width is held between 65 and 100, because the score columns of the event lines wrap at 100.
void line(char c, int w) {
    int n = w < 65 ? 65 : (w > 100 ? 100 : w);
    for (int k = 0; k < n; ++k) pc(c);
    pc('\n');
}

// Length of a name as used for column widths: up to the first blank and at most 21 characters.
int namelen(const std::string& s) {
    int n = 0;
    for (char c : s) {
        if (c == ' ' || n >= 21) break;
        ++n;
    }
    return n;
}

// Measures how near the event's values lie to the rule's values on both sides. With 10 values,
// event value 5 and rule values 3 and 8, L is 2, R is 3 and d is 5, giving (1 - 6/25) * (8/3) / 5,
// about 0.41. Reaching either end of the range counts as a gap of 1, and two gaps of 1 give the
// factor 1.
double hfactor(const Node* rule, const Node* ev, int attr) {
    const int top = attrsize(attr) - 1;
    int e1 = firstvalue(ev->v, attr), e2 = lastvalue(ev->v, attr);
    if (e1 < 0) return 0.0;
    int v = e1;
    while (!a_testvalue(rule->v, attr, v) && v > 0) --v;
    int L = v == 0 ? 1 : e1 - v;
    v = e2;
    while (!a_testvalue(rule->v, attr, v) && v < top) ++v;
    int R = v == top ? 1 : v - e2;
    double d = L + R;
    return (1 - L * R / (d * d)) * (8.0 / 3.0) / d;
}

// Points to the Tester local to testevents while that runs and is null otherwise, so the helpers
// that use it cannot be called from elsewhere.
Tester* T = nullptr;

}  // namespace

// Degree to which an event fits a rule, looking just at attributes the rule restricts. WFLEX adds
// the weights of the satisfied ones, IGFORM scales the rule's share of the total by a penalty for
// each failed one, and other methods give the satisfied share: 2 of 3 gives 0.67. A rule without
// restrictions scores 0, which also avoids dividing by zero.
double flexdegree(const Node* rule, const Node* ev, int method, const Weights* w, double total) {
    const int A = static_cast<int>(st().attrs.size());
    int k = 0, sat = 0;
    double wsum = 0, G = 1;
    const std::vector<double>* wt = nullptr;
    if (w) {
        auto it = w->find(rule);
        if (it != w->end()) wt = &it->second;
    }
    for (int i = 0; i < A; ++i) {
        if (a_all(rule->v, i)) continue;
        ++k;
        // An event that allows the whole range of the attribute does not satisfy the restriction.
        bool ok = !a_all(ev->v, i) && a_subset(ev->v, rule->v, i);
        if (ok) {
            ++sat;
            if (wt) wsum += (*wt)[i];
        } else if (method == IGFORM) {
            // A failed restriction shrinks G by the fraction of values the rule allows and by
            // their nearness. With 2 of 10 values and a nearness of 0.41, G falls to about 0.08; a
            // rule with t = 8 out of a total of 20 then scores about 0.03.
            G *= a_count(rule->v, i) * hfactor(rule, ev, i) / attrsize(i);
        }
    }
    if (k == 0) return 0.0;
    if (method == WFLEX) return wsum;
    if (method == IGFORM) return total > 0 ? rule->t * G / total : 0.0;
    return double(sat) / k;
}

namespace {

// In strict mode a rule counts just when it covers the event, and its score is its share of
// covered weight: t = 6 in a class of weight 8 gives 0.75. A cover also sets evlevel, which
// testlevel reads as proof that this level matched.
double ruledegree(const Node* rule, const Concept* c, bool strict, int levelno) {
    Tester& t = *T;
    if (strict) {
        if (!covers(t.ev->v, rule->v)) return 0.0;
        t.evlevel = levelno;
        double div = t.method == IGFORM ? t.total : t.classweight(c);
        return div > 0 ? rule->t / div : 0.0;
    }
    return flexdegree(rule, t.ev, t.method, t.method == WFLEX ? &t.weights : nullptr, t.total);
}

// The flexible methods take the best rule, the first one on a tie, and remember its number counted
// from 1. The others combine the rules as independent chances: 0.5 and 0.4 give 0.5 + 0.4 - 0.2 =
// 0.7, so the sum of scores up to 1 cannot exceed 1.
double conceptscore(const Concept* c, bool strict, int levelno) {
    Tester& t = *T;
    Conf& cf = t.confs[t.number[c]];
    double score = 0;
    int n = 1;
    for (const Node* r = t.rules(c); r; r = r->next, ++n) {
        double x = ruledegree(r, c, strict, levelno);
        if (t.method == WFLEX || t.method == FLEX) {
            if (x > score) {
                score = x;
                cf.best = r;
                cf.bestnum = n;
            }
        } else {
            score = score + x - score * x;
        }
    }
    return score;
}

// Counts the events covered by at least one of the rules that cover the tested event. The bit sets
// are joined first, so an event shared by two rules counts once, and event weights play no part.
// testlevel later divides the counts by the best one. The bit sets must have been filled by
// assignc.
double hgstrict(const Concept* c, int levelno) {
    Tester& t = *T;
    Bits u;
    bool any = false;
    for (const Node* r = t.rules(c); r; r = r->next) {
        if (!covers(t.ev->v, r->v)) continue;
        if (!any) u.assign(r->strict.size(), 0);
        any = true;
        for (size_t b = 0; b < u.size() && b < r->strict.size(); ++b) u[b] |= r->strict[b];
    }
    if (!any) return 0.0;
    t.evlevel = levelno;
    int n = 0;
    for (uint8_t b : u) n += __builtin_popcount(b);
    return n;
}

LevelNode* child_named(LevelNode* n, const std::string& name) {
    for (LevelNode* c : n->children)
        if (c->name == name) return c;
    return nullptr;
}

// Scores the concepts of one level, picks the best and goes down into its subclasses while the
// choice leads towards the true class. For an unknown event there is no true class: the descent
// follows the choice as far as it goes and no counts are changed.
void testlevel(int levelno, Concept* level, const Concept* cls, bool strict, bool unknown) {
    Tester& t = *T;
    const int w = eventweight(t.ev);
    ++t.levels;
    if (!unknown) t.cur->tested += w;
    // Moves the concepts of this level from -1 to 0, so that those without rules print as reached
    // with no match.
    for (Concept* c = level; c; c = c->next) t.confs[t.number[c]].score = 0;
    double best = 0;
    const Concept* chosen = nullptr;
    int bestt = 0;
    const bool flexm = t.method == WFLEX || t.method == FLEX;
    for (Concept* c = level; c; c = c->next) {
        if (!t.rules(c)) continue;
        double score;
        // With "sc" rules the order of the concepts decides in strict mode: the first one with a
        // covering rule gets 1 and sets evlevel, which makes the later ones score 0.
        if (!t.sc || !strict) {
            score = (t.method == HGFORM && strict) ? hgstrict(c, levelno) : conceptscore(c, strict, levelno);
        } else if (t.evlevel == levelno) {
            score = 0;
        } else {
            score = 0;
            for (const Node* r = t.rules(c); r; r = r->next)
                if (covers(t.ev->v, r->v)) {
                    score = 1.0;
                    t.evlevel = levelno;
                    break;
                }
        }
        Conf& cf = t.confs[t.number[c]];
        cf.score = score;
        int ct = cf.best ? cf.best->t : 0;
        // On equal scores the flexible methods prefer the concept whose best rule has the larger
        // t; the other methods keep the earlier concept.
        if (score > best) {
            best = score;
            chosen = c;
            bestt = ct;
        } else if (flexm && score == best && score > 0 && ct > bestt) {
            chosen = c;
            bestt = ct;
        }
    }
    // The flexible methods count the level as reached even when nothing scored, so they do not
    // take the early return below.
    if (flexm || (strict && best == 1.0)) t.evlevel = levelno;
    // Turns the event counts of hgstrict into shares of the best one: counts of 12 and 3 become
    // 1.00 and 0.25.
    if (t.method == HGFORM && strict && best != 0)
        for (Concept* c = level; c; c = c->next) t.confs[t.number[c]].score /= best;
    // Without a winner here the concept chosen one level up stays in force.
    if (chosen) t.chosen = chosen;
    // Takes back the weight added on entry, because classify may test this same level again with
    // partial matching and the event would otherwise count twice.
    if (strict && t.evlevel != levelno) {
        if (!unknown) t.cur->tested -= w;
        return;
    }
    if (unknown || (chosen && t.ancestor_or_self(chosen, cls))) {
        if (!unknown) t.cur->correct += w;
        // A known event stops going down once its own class is chosen; an unknown one stops at a
        // concept without subclasses.
        bool descend = (!unknown && chosen && chosen != cls) || (unknown && chosen && chosen->subs);
        if (descend && chosen->subs) {
            LevelNode* saved = t.cur;
            // Counts made further down belong to the chosen concept's node. For a known event the
            // node is put back afterwards.
            if (LevelNode* n = child_named(t.cur, chosen->name)) t.cur = n;
            testlevel(levelno + 1, chosen->subs, cls, strict, unknown);
            if (!unknown) t.cur = saved;
        }
    }
}

void prtevent(int member, const Concept* cls, bool unknown) {
    Tester& t = *T;
    const State& s = st();
    pf("%6d     ", t.evnumber);
    if (s.test_reps) pf("%3d      ", t.ev->reps);
    if (s.testkeylen > 0) {
        pf("%s   ", t.ev->key.c_str());
        for (size_t b = t.ev->key.size(); b < s.testkeylen; ++b) pc(' ');
    }
    // The class column is filled for unknown events and for misclassified ones; a correct choice
    // leaves it blank.
    if (unknown || t.chosen != cls)
        prtnamepad(t.chosen ? t.chosen->name : "None", 15);
    else
        prtblanks(15);
    // member is the level reached. It stays blank when it equals the number of levels tried, "no"
    // means that no strict match was found, and another number shows where strict matching
    // stopped.
    if (member == t.levels)
        ps("         ");
    else if (member <= 0)
        ps("  no     ");
    else
        pf("  %3d    ", member);
    if (t.detail >= 3) {
        int run = 20 + 15;
        for (int k = 0; k < t.C; ++k) {
            const Conf& cf = t.confs[k];
            run += 4;
            if (run > 100) {
                ps("\n");
                prtblanks(35);
                run = 35;
            }
            if (cf.score < 0) {
                ps(" --   ");
                prtblanks(cf.width - 3);
            } else if (t.method == WFLEX || t.method == FLEX) {
                pf("%4.2f(%d)  ", cf.score, cf.bestnum);
                // The rule number in brackets takes 3 characters, or 4 from rule 10 on.
                // Subtracting them keeps the column at the name width plus 6, as in the header.
                prtblanks(cf.width - (cf.bestnum < 10 ? 3 : 4));
            } else {
                pf("%4.2f  ", cf.score);
                prtblanks(cf.width);
            }
            run += cf.width + 2;
        }
    } else {
        pf("%4.2f", t.chosen ? t.confs[t.number[t.chosen]].score : 0.0);
    }
    ps("\n");
}

// Must run before each classify call. It clears the previous event's choice, levels and scores,
// which classify and testlevel take as their starting point.
void reset_event(const Node* ev, int num) {
    Tester& t = *T;
    t.cur = t.root;
    for (Conf& c : t.confs) {
        c.score = -1.0;
        c.bestnum = 1;
        c.best = nullptr;
    }
    t.ev = ev;
    t.evnumber = num;
    t.evlevel = 0;
    t.chosen = nullptr;
    t.levels = 0;
}

// Counts the node itself, so the root has depth 1 and its children 2, the same numbering that
// testlevel uses for levels.
int depth_of(const LevelNode* n) {
    int d = 0;
    for (; n; n = n->parent) ++d;
    return d;
}

// Looks at a node, then at its direct children, and moves up if neither has the name. Deeper
// descendants are not searched.
LevelNode* node_named_upward(LevelNode* from, const std::string& name) {
    for (LevelNode* n = from; n; n = n->parent) {
        if (n->name == name) return n;
        if (LevelNode* c = child_named(n, name)) return c;
    }
    return nullptr;
}

void classify(Concept* cls, LevelNode* listnode, Concept* top, bool unknown) {
    Tester& t = *T;
    const bool strictmethods = t.method == HGFORM || t.method == IGFORM || t.method == RFORM;
    if (strictmethods) testlevel(1, top, cls, true, unknown);
    // A strict match that stopped at a concept with subclasses is refined by partial matching
    // among them. For a known event this happens just when the concept lies above the true class,
    // as another choice cannot lead down to it.
    if (t.evlevel != 0 && t.chosen && t.chosen->subs &&
        (unknown || (t.chosen != cls && t.ancestor_or_self(t.chosen, cls)))) {
        LevelNode* n = node_named_upward(listnode, t.chosen->name);
        if (n) t.cur = n;
        // evlevel is 0 here both for the flexible methods and after a strict pass that matched
        // nothing; both then start with partial matching at the top classes.
        testlevel(depth_of(t.cur), t.chosen->subs, cls, false, unknown);
    } else if (t.evlevel == 0) {
        testlevel(1, top, cls, false, unknown);
    }
}

void confusion(Concept* list, LevelNode* node) {
    Tester& t = *T;
    ps("Class          True Pos     True Neg     False Pos    False Neg\n");
    line('-', t.width);
    for (Concept* c = list; c; c = c->next) {
        const auto& tr = node->triples[t.number[c]];
        int TP = tr[0], actual = tr[1], assigned = tr[2];
        // tested is the sum of the four cells. With 100 tested, 30 true positives, 40 actual and
        // 35 assigned, 55 true negatives remain, next to 5 false positives and 10 false negatives.
        int TN = static_cast<int>(node->tested) + TP - assigned - actual;
        ps(c->name);
        prtblanks(15 - static_cast<int>(c->name.size()));
        for (int v : {TP, TN, assigned - TP}) {
            std::string x = std::to_string(v);
            ps(x);
            prtblanks(13 - static_cast<int>(x.size()));
        }
        pf("%d\n", actual - TP);
    }
}

// Tests the events held by the concepts of this list, then those of their subclasses.
// Classification starts at the top classes even for events deep in the tree, so an event also adds
// to the nodes above its own, and the confusion table has to wait until the recursion is done.
void testclassevents(Concept* list, LevelNode* listnode, Concept* top) {
    Tester& t = *T;
    // The nodes are reused for the next method, so the counts start again at zero.
    listnode->tested = listnode->correct = 0;
    for (auto& tr : listnode->triples) tr = {0, 0, 0};
    for (Concept* c = list; c; c = c->next) {
        if (c->tshead && t.detail >= 2) {
            ps("  ");
            std::vector<const LevelNode*> chain;
            for (const LevelNode* n = listnode; n && n != t.root; n = n->parent) chain.push_back(n);
            for (size_t k = chain.size(); k-- > 0;) pf("%s-", chain[k]->name.c_str());
            pf("%s:\n", c->name.c_str());
        }
        int num = 1;
        for (EventRef* r = c->tshead; r; r = r->next, ++num) {
            reset_event(r->ev, num);
            classify(c, listnode, top, false);
            int member = (t.method == WFLEX || t.method == FLEX) ? t.levels : t.evlevel;
            if (t.detail >= 2) {
                prtevent(member, c, false);
            } else if (t.detail == 1) {
                int w = eventweight(r->ev);
                listnode->triples[t.number[c]][1] += w;
                // An event without a choice counts as actual for its class but is assigned to
                // none, which makes it a false negative.
                if (t.chosen) {
                    listnode->triples[t.number[t.chosen]][2] += w;
                    if (t.chosen == c) listnode->triples[t.number[c]][0] += w;
                }
            }
        }
        if (c->subs)
            if (LevelNode* n = child_named(listnode, c->name)) testclassevents(c->subs, n, top);
    }
    if (t.detail == 1) confusion(list, listnode);
}

// Events without a known class have no right answer, so they appear in the event lines but not in
// the accuracy counts.
void testunknown(Concept* top) {
    Tester& t = *T;
    const ClassRec* u = st().unknownclass;
    if (t.detail >= 2) ps("unknown tevents:\n");
    int num = 1;
    for (EventRef* r = u->cpt->tshead; r; r = r->next, ++num) {
        reset_event(r->ev, num);
        classify(nullptr, t.root, top, true);
        int member = (t.method == WFLEX || t.method == FLEX) ? t.levels : t.evlevel;
        if (t.detail >= 2) prtevent(member, nullptr, true);
    }
}

// Adds to both counters, so the caller must set them to zero. An attribute restricted by a rule
// counts as one selector. Subclasses are not included, since prtaccuracy reports them under their
// own node.
void count_rules(const Concept* list, int& sel, int& cpx) {
    const int A = static_cast<int>(st().attrs.size());
    for (const Concept* c = list; c; c = c->next)
        for (const Node* r = T->rules(c); r; r = r->next) {
            ++cpx;
            for (int i = 0; i < A; ++i)
                if (!a_all(r->v, i)) ++sel;
        }
}

// Names need not be unique across the tree; the first match in depth-first order is taken.
const Concept* concept_named(const std::string& name) {
    for (const Concept* c : T->all)
        if (c->name == name) return c;
    return nullptr;
}

void prtaccuracy(const std::vector<LevelNode*>& list, bool toplist) {
    Tester& t = *T;
    for (LevelNode* n : list) {
        line('-', t.width);
        if (n->tested != 0) {
            if (!toplist || !n->children.empty()) pf(" %s: ", n->name.c_str());
            // Weights are rounded to the nearest whole number. 17 correct out of 23 leaves 6
            // incorrect and gives 73.9, printed as 74%. The test for tested != 0 guards this
            // division.
            int correct = static_cast<int>(n->correct + 0.5);
            int wrong = static_cast<int>(n->tested - n->correct + 0.5);
            int acc = static_cast<int>(100.0 * n->correct / n->tested + 0.5);
            pf(" # Events Correct: %4d  # Events Incorrect:%4d   Accuracy: %3d%%\n", correct, wrong, acc);
        } else {
            pf("%s: no events tested at this level\n", n->name.c_str());
        }
        line('.', t.width);
        int sel = 0, cpx = 0;
        if (n == t.root) {
            count_rules(st().concepts, sel, cpx);
        } else if (const Concept* c = concept_named(n->name)) {
            count_rules(c->subs, sel, cpx);
        }
        pf(" # Total Selectors:%4d  # Total Complexes:  %3d\n", sel, cpx);
        if (!n->children.empty()) prtaccuracy(n->children, false);
    }
}

// A concept is numbered before its subclasses: A with A1 and A2, followed by B, gives 0, 1, 2, 3.
// These numbers index confs and triples, so the tree must not change while the tester is in use.
void number_concepts(Concept* list, const Concept* par) {
    Tester& t = *T;
    for (Concept* c = list; c; c = c->next) {
        t.number[c] = static_cast<int>(t.all.size());
        t.all.push_back(c);
        if (par) t.parent[c] = par;
        number_concepts(c->subs, c);
    }
}

// Builds the level nodes below a given one. Concepts without subclasses get none, so child_named
// finds nothing for them. t.C must be set beforehand, as it is the size of triples.
void assignruns(Concept* list, LevelNode* node) {
    Tester& t = *T;
    for (Concept* c = list; c; c = c->next) {
        if (!c->subs) continue;
        allocating("memory allocation error in assignruns -- program aborted\n", [&] {
            t.nodes.push_back(std::make_unique<LevelNode>());
            node->children.push_back(t.nodes.back().get());
        });
        LevelNode* n = t.nodes.back().get();
        n->name = c->name;
        n->parent = node;
        allocating("Memory allocation error in assignruns (summary_table) - program aborted\n", [&] {
            n->triples.assign(t.C, {0, 0, 0});
        });
        assignruns(c->subs, n);
    }
}

// Strict event sets and t of every rule; the count of events of a concept and its descendants.
int assignc(Concept* list) {
    Tester& t = *T;
    int total = 0;
    for (Concept* c = list; c; c = c->next) {
        // The count takes in the subclasses, so the bit sets are sized for the events of the whole
        // subtree: 13 events need 2 bytes.
        int count = (t.tgr ? c->ntest : c->ntrain) + assignc(c->subs);
        total += count;
        static const char* const kNoMemory = "Memory allocation error in assignc - program aborted\n";
        // One bit an event for every rule of the concept: bounded like the vectors.
        allocbound(static_cast<size_t>(listlength(t.rules(c))) * ((static_cast<size_t>(count) + 7) / 8),
                   kMaxVectorBytes, kNoMemory);
        allocating(kNoMemory, [&] {
            for (Node* r = const_cast<Node*>(t.rules(c)); r; r = r->next) r->strict.assign((count + 7) / 8, 0);
        });
        const Node* first = t.rules(c);
        // Given rules that arrive with a t keep it, judged by the first rule alone. Their bit sets
        // stay zero, which does no harm because the method that reads them is not run for given
        // rules.
        if (t.tgr && first && first->t != 0) continue;
        std::vector<const Node*> evs;
        std::vector<const Concept*> stack{c};
        // Training events in list order; with given rules the test events of the concept and its
        // descendants, depth first.
        std::function<void(const Concept*)> gather = [&](const Concept* k) {
            for (const EventRef* e = t.tgr ? k->tshead : k->trhead; e; e = e->next) evs.push_back(e->ev);
            if (t.tgr)
                for (const Concept* s = k->subs; s; s = s->next) gather(s);
        };
        gather(c);
        for (Node* r = const_cast<Node*>(t.rules(c)); r; r = r->next) {
            r->t = 0;
            for (size_t k = 0; k < evs.size(); ++k)
                if (covers(evs[k]->v, r->v)) {
                    // An event numbered beyond the counted size gets no bit but still adds its
                    // weight to t.
                    if (k / 8 < r->strict.size()) flag_set(r->strict, static_cast<int>(k));
                    r->t += eventweight(evs[k]);
                }
        }
    }
    return total;
}

// Recomputes t and u of the learned rules from the concept's own training events. Each event's
// count is the number of rules covering it, and these counts must be complete before countunique
// runs, hence the separate pass over the rules.
void recount(Concept* list) {
    for (Concept* c = list; c; c = c->next) {
        for (EventRef* e = c->trhead; e; e = e->next) e->count = 0;
        for (Node* r = c->lrhead; r; r = r->next) {
            r->t = 0;
            for (EventRef* e = c->trhead; e; e = e->next)
                if (covers(e->ev->v, r->v)) {
                    r->t += eventweight(e->ev);
                    ++e->count;
                }
            r->u = 0;
        }
        countunique(c);
        recount(c->subs);
    }
}

// Length of the longest rule list in the tree; 0 means that there is nothing to test with, and
// testevents then skips the method.
int maxrules(const Concept* list) {
    int m = 0;
    for (const Concept* c = list; c; c = c->next) {
        m = std::max(m, listlength(T->rules(c)));
        m = std::max(m, maxrules(c->subs));
    }
    return m;
}

// The column heads must match what prtevent prints, including the 35 characters before the scores
// and the wrap at 100. A change to the widths in one function has to be made in the other.
void header() {
    Tester& t = *T;
    const State& s = st();
    int w = t.width < 65 ? 65 : (t.width > 100 ? 100 : t.width);
    ps("\n");
    line('*', t.width);
    prtblanks(w / 2 - 12);
    pf("Testing Summary (%s)\n", kMethodNames[t.method]);
    line('*', t.width);
    if (t.detail >= 2) {
        ps(" # Event   ");
        if (s.test_reps) ps("Weight   ");
        if (s.testkeylen > 0) {
            ps("Key   ");
            prtblanks(static_cast<int>(s.testkeylen) - 3);
        }
        ps("Class          member   ");
        if (t.detail >= 3) {
            int run = 35;
            for (const Conf& c : t.confs) {
                for (int k = 0; k < namelen(c.name); ++k) pf("%1c", c.name[k]);
                prtblanks(6);
                run += c.width + 6;
                if (run > 100) {
                    ps("\n");
                    prtblanks(35);
                    run = 35;
                }
            }
        } else {
            ps("match");
        }
        ps("\n");
        line('-', t.width);
    }
}

}  // namespace

// The setup order matters: the numbering gives t.C, which sizes triples and confs, and the class
// weights must be final before they are added into total. After that the methods run one by one on
// the same Tester.
void testevents() {
    State& s = st();
    Tester tester;
    T = &tester;
    Tester& t = tester;
    t.tgr = s.runs->TestGivenRules;
    allocating("memory allocation error in testevents (rhead) -- program aborted\n",
               [&] { t.nodes.push_back(std::make_unique<LevelNode>()); });
    t.root = t.nodes.back().get();
    t.root->name = "Top Level";
    t.sc = s.run->InterruleRel == "sc";
    std::string ti = s.run->TestingInstructions;
    // The highest detail letter wins: "c" prints event lines with scores of the concepts, "b"
    // event lines with the chosen score, "a" confusion tables, and none of them just the accuracy.
    t.detail = ti.find('c') != std::string::npos   ? 3
               : ti.find('b') != std::string::npos ? 2
               : ti.find('a') != std::string::npos ? 1
                                                   : 0;
    // Without a method letter, Rform is used.
    if (ti.find_first_of("mqfwe") == std::string::npos) ti += 'm';
    Concept* top = s.concepts;
    number_concepts(top, nullptr);
    t.C = static_cast<int>(t.all.size());
    // Writes the sums of u into the concepts themselves and does not put the old training counts
    // back, so later code sees the new values.
    if (t.tgr)
        for (Concept* c : t.all) {
            int u = 0;
            for (const Node* r = t.rules(c); r; r = r->next) u += r->u;
            c->ntrain = u;
            c->wtrain = u;
        }
    assignc(top);
    allocating("Memory allocation error in testevents (summary_table) - program aborted\n", [&] {
        t.root->triples.assign(t.C, {0, 0, 0});
    });
    assignruns(top, t.root);
    allocating("Memory allocation error in testevents (confs) - program aborted\n",
               [&] { t.confs.assign(t.C, Conf{}); });
    if (!t.tgr) recount(top);
    for (Concept* c = top; c; c = c->next) t.total += t.classweight(c);
    for (int k = 0; k < t.C; ++k) {
        t.confs[k].name = t.all[k]->name;
        t.confs[k].width = namelen(t.all[k]->name);
        t.basewidth += t.confs[k].width;
    }
    // Methods run in the order of their letters: "bqm" gives detail 2, then Hgform and then Rform.
    // The detail letters fall to the default case here.
    for (char letter : ti) {
        int method;
        switch (letter) {
        case 'e': method = FLEX; break;
        // Given rules are tested without weights, so "f" then does the same as "e".
        case 'f': method = t.tgr ? FLEX : WFLEX; break;
        case 'q':
            if (t.tgr) continue;
            method = HGFORM;
            break;
        case 'w': method = IGFORM; break;
        case 'm': method = RFORM; break;
        default: continue;
        }
        t.method = method;
        if (maxrules(top) == 0) continue;
        if (method == WFLEX) {
            allocating("Memory allocation error in testevents (weights) - program aborted\n", [&] {
                size_t rules = 0;
                for (const Concept* c : t.all) rules += static_cast<size_t>(listlength(t.rules(c)));
                t.weights.reserve(rules);
            });
            assignweights(top, top, t.weights);
        }
        t.width = 65;
        if (t.detail >= 3) {
            // Three concepts with names of 4 characters need 12 + 18 + 35 = 65 columns.
            t.width = t.basewidth + 6 * t.C + 35;
            if (s.testkeylen > 0) t.width += static_cast<int>(s.testkeylen) + 3;
        }
        header();
        testclassevents(top, t.root, top);
        if (s.unknownclass && s.unknownclass->cpt->tshead) testunknown(top);
        prtaccuracy({t.root}, true);
        line('*', t.width);
        ps("\n");
        t.weights.clear();
    }
    // The bit sets serve this call alone and are emptied here, since the rules outlive the Tester.
    for (Concept* c : t.all)
        for (Node* r = const_cast<Node*>(t.rules(c)); r; r = r->next) r->strict.clear();
    T = nullptr;
}

}  // namespace lum
