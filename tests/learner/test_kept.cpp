// Routines that no other part of the learner calls: the four-way comparison, the list and
// reference operations, merging of identical events, the test-list picker, the attribute-
// combination experiment, the multiple-cover printer, leadingint; and the end of the program
// when storage reaches the learner's own bound.
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "bits.h"
#include "children.h"
#include "combinations.h"
#include "helpers.h"
#include "nodes.h"
#include "output.h"
#include "print.h"
#include "records.h"
#include "rulelists.h"

using namespace lum;
using lumtest::parse;
using lumtest::values;

namespace {

// A vector with the given values of attributes 0 and 1 (sizes 3 and 5: bits 0-2 and 3-7).
Bits vec(std::initializer_list<int> a0, std::initializer_list<int> a1) {
    Bits v;
    bitsAlloc(v);
    for (int x : a0) a_setvalue(v, 0, x);
    for (int x : a1) a_setvalue(v, 1, x);
    return v;
}

Node* cpx(const Bits& v, int distance = 0) {
    Node* n = newcpx();
    n->v = v;
    n->cint[0] = distance;
    return n;
}

std::vector<const Node*> nodes_of(const Node* list) {
    std::vector<const Node*> out;
    for (; list; list = list->next) out.push_back(list);
    return out;
}

// Runs f, which must end the program; returns its status, and its output in out.
template <class F> int ends(F f, std::string& out) {
    st().out.clear();
    int status = -1;
    try {
        f();
    } catch (const Exit& e) {
        status = e.status;
    }
    out = st().out;
    return status;
}

// Two classes told apart by x1, with the run loop's context set for learnrun.
void learnable() {
    auto r = parse(
        "ParametersTable\nExperiment RemoveFlexRules\n1 no\n\n"
        "TableOfAttributes\nAttributeNo AttributeName\n1 x1\n2 x2\n\n"
        "ExamplesToTrain\nx1 x2 Class\n0 0 A\n0 1 A\n1 0 B\n1 2 B\n");
    ASSERT_EQ(r.status, 0) << r.out;
    State& s = st();
    s.run = s.runs;
    s.critlist = criteria_named(s.run->CriteriaTable);
    renumberevents(false);
    s.out.clear();
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(Kept, CompareOverTheFourRelations) {
    ASSERT_EQ(parse("TableOfAttributes\nAttributeNo AttrDomainSize\n1 3\n2 5\n").status, 0);
    struct Case {
        Bits a, b;
        int expected;
    } cases[] = {
        {vec({0, 2}, {1}), vec({0, 2}, {1}), 3},
        {vec({}, {}), vec({}, {}), 3},
        {vec({0}, {1}), vec({0, 2}, {1}), 1},              // a within b
        {vec({0, 1, 2}, {0, 4}), vec({0, 1, 2}, {4}), 2},  // b within a
        {vec({0}, {1}), vec({2}, {1}), 0},
        {vec({0, 1}, {}), vec({1, 2}, {}), 0},  // they overlap, neither holds the other
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b_compare(c.a, c.b), c.expected) << values(c.a, 0) << "|" << values(c.a, 1);
        const int mirrored = c.expected == 1 ? 2 : c.expected == 2 ? 1 : c.expected;
        EXPECT_EQ(b_compare(c.b, c.a), mirrored);
    }
    // The attribute-wise and and and-not touch only their attribute's bits.
    Bits a = vec({0, 1}, {0, 1, 2}), b = vec({1, 2}, {1, 4}), c = vec({0, 1, 2}, {0, 1, 2, 3, 4});
    a_and3(a, b, c, 1);
    EXPECT_EQ(values(c, 0), "0,1,2");
    EXPECT_EQ(values(c, 1), "1");
    a_andnot3(a, b, c, 0);
    EXPECT_EQ(values(c, 0), "0");
    EXPECT_EQ(values(c, 1), "1");
}

TEST(Kept, AbsorptionByComparisonAndDistancePicks) {
    ASSERT_EQ(parse("TableOfAttributes\nAttributeNo AttrDomainSize\n1 3\n2 5\n").status, 0);
    // A complex equal to or within a later one goes; so does a later one within it.
    Node* wide = cpx(vec({0, 1}, {0, 1}));
    Node* twin = cpx(vec({0, 1}, {0, 1}));
    Node* inner = cpx(vec({0}, {0}));
    Node* apart = cpx(vec({2}, {4}));
    Node* list = nullptr;
    for (Node* n : {apart, inner, twin, wide}) pushnode(n, list);  // wide, twin, inner, apart
    int n = 4;
    absorbcompare(list, n);
    EXPECT_EQ(nodes_of(list), (std::vector<const Node*>{twin, apart}));
    EXPECT_EQ(n, 2);

    // Up to 11 complexes by ascending distance from 1; the rest by sortbydistance, which
    // reverses the order within a distance; distance 0 is released.
    std::vector<Node*> made;
    const int dist[] = {2, 1, 0, 2, 1, 1, 2, 2, 1, 2, 1, 2, 2, 1};  // 6 at 1, 7 at 2
    list = nullptr;
    Node* tail = nullptr;
    for (int d : dist) {
        made.push_back(cpx(vec({0}, {0}), d));
        appendnode(made.back(), list, tail);
    }
    Node* rest = pickbydistance(list);
    std::vector<int> picked, left;
    for (const Node* p = st().distpick; p; p = p->next) picked.push_back(p->cint[0]);
    for (const Node* p = rest; p; p = p->next) left.push_back(p->cint[0]);
    EXPECT_EQ(picked, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
    EXPECT_EQ(picked.size(), 11u);
    EXPECT_EQ(st().distpick, made[1]);
    EXPECT_EQ(left, (std::vector<int>{2, 2}));
    EXPECT_EQ(nodes_of(rest), (std::vector<const Node*>{made[12], made[11]}));

    list = nullptr;
    tail = nullptr;
    for (int d : {2, 0, 1, 2}) appendnode(cpx(vec({1}, {1}), d), list, tail);
    Node* joined = pickbydistance_joined(list);
    std::vector<int> order;
    for (const Node* p = joined; p; p = p->next) order.push_back(p->cint[0]);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(st().distpick, nullptr);

    // Complexes covering a member of the other list go; a copy as complexes keeps the vectors.
    Node* keep = cpx(vec({0}, {0}));
    list = nullptr;
    pushnode(keep, list);
    pushnode(cpx(vec({0, 1}, {0, 1, 2})), list);
    Node* event = newevent();
    event->v = vec({1}, {2});
    list = dropcovering(list, event);
    EXPECT_EQ(nodes_of(list), (std::vector<const Node*>{keep}));
    Node *head = nullptr, *last = nullptr;
    tocomplexes(event, head, last);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head, last);
    EXPECT_EQ(head->kind, 1);
    EXPECT_EQ(head->v, event->v);
}

TEST(Kept, ListAndReferenceOperations) {
    auto r = parse(std::string(lumtest::kBase) +
                   "ExamplesToTrain\nx1 x2 x3 x4 Class\na 1 a 1 A\nb 1 a 1 A\nc 1 a 1 A\n");
    ASSERT_EQ(r.status, 0) << r.out;
    ClassRec* k = st().classes;
    Node* first = k->trhead;
    EXPECT_EQ(nextnode(first), first->next);
    EXPECT_EQ(nextnode(nullptr), nullptr);
    // movenode takes the second event to the front of another list; the cursor moves on.
    Node* cursor = first->next;
    Node* third = cursor->next;
    Node* target = nullptr;
    movenode(cursor, first, k->trhead, target);
    EXPECT_EQ(cursor, third);
    EXPECT_EQ(first->next, third);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->next, nullptr);
    // A copy of a reference list refers to the same events with counters 0.
    Concept* c = k->cpt;
    c->trhead->count = 5;
    EventRef* copy = copyrefs(c->trhead);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, c->trhead);
    EXPECT_EQ(copy->ev, c->trhead->ev);
    EXPECT_EQ(copy->count, 0);
    EventRef* rc = copy->next;
    EventRef* gone = unlinkref(copy, copy, rc);
    EXPECT_EQ(copy->next, rc);
    EXPECT_EQ(gone->next, nullptr);
    rc = copy;
    EventRef* was_head = unlinkref(copy, nullptr, rc);
    EXPECT_EQ(copy, rc);
    freerefs(gone);
    freerefs(was_head);
}

TEST(Kept, MergingIdenticalTrainingEvents) {
    // Events 1, 3, 5 of A are alike; 1 and 5 sit in s1, 3 in s2: only 5 joins 1. B's twin of
    // them belongs to another class and stays.
    auto r = parse(std::string(lumtest::kBase) +
                   "ExamplesToTrain\nx1 x2 x3 x4 ExampleRepetitions Class\n"
                   "a 1 a 1 1 A\nb 1 a 1 1 A\na 1 a 1 2 A\nc 2 a 1 1 A\na 1 a 1 3 A\na 1 a 1 1 B\n"
                   "\nA-Children\nSubclass Examples\ns1 1,5\ns2 3,4\n");
    ASSERT_EQ(r.status, 0) << r.out;
    State& s = st();
    s.train_reps = false;
    ClassRec* a = s.classes;
    ClassRec* b = a->next;
    Concept* s1 = a->cpt->subs;
    Concept* s2 = s1->next;
    const int weight = a->cpt->wtrain;
    mergeevents();
    std::vector<int> reps;
    for (const Node* e = a->trhead; e; e = e->next) reps.push_back(e->reps);
    EXPECT_EQ(reps, (std::vector<int>{4, 1, 2, 1}));
    EXPECT_EQ(a->ntrain, 4);
    EXPECT_EQ(a->trtail, a->trhead->next->next->next);
    struct Held {
        const Concept* c;
        int events, weight;
    } held[] = {{a->cpt, 4, weight}, {s1, 1, 4}, {s2, 2, 3}};
    for (const Held& h : held) {
        EXPECT_EQ(h.c->ntrain, h.events) << h.c->name;
        EXPECT_EQ(h.c->wtrain, h.weight) << h.c->name;
        int refs = 0, w = 0;
        for (const EventRef* e = h.c->trhead; e; e = e->next, ++refs) w += e->ev->reps;
        EXPECT_EQ(refs, h.events) << h.c->name;
        EXPECT_EQ(w, h.weight) << h.c->name;
    }
    EXPECT_EQ(s1->trhead->ev, a->trhead);
    EXPECT_EQ(b->ntrain, 1);
    EXPECT_EQ(b->cpt->trhead->ev->reps, 1);
    EXPECT_TRUE(s.train_reps);
}

TEST(Kept, TestListPicker) {
    auto r = parse(std::string(lumtest::kBase) +
                   "ExamplesToTrain\nx1 x2 x3 x4 Class\na 1 a 1 A\n\n"
                   "ExamplesToTest\nx1 x2 x3 x4 Class\nb 1 a 1 A\nc 1 a 1 A\n"
                   "\nA-Children\nSubclass Examples\nsub 1\n");
    ASSERT_EQ(r.status, 0) << r.out;
    State& s = st();
    Concept* sub = s.classes->cpt->subs;
    s.tableclass = s.classes;
    s.curchild = sub;
    picktestexamples({2, 1});
    ASSERT_NE(sub->tshead, nullptr);
    EXPECT_EQ(sub->tshead->ev, s.classes->tshead->next);
    EXPECT_EQ(sub->tshead->next->ev, s.classes->tshead);
    EXPECT_EQ(sub->ntest, 2);
    EXPECT_EQ(sub->ntrain, 1);  // the training events stay as the Children row gave them
    std::string out;
    EXPECT_EQ(ends([] { picktestexamples({3}); }, out), 2);
    EXPECT_NE(out.find("bad event number for node: 3\n"), std::string::npos) << out;
}

TEST(Kept, AttributeCombinationExperiment) {
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("lum_cvcmb_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    struct Case {
        const char* file;  // none: no file
        int status;
        std::vector<std::string> active;  // the combinations, as printed
        const char* message;
    } cases[] = {
        {nullptr, 0, {}, ""},
        {"1 0 0 0.0\n", 0, {"1 ", "2 "}, ""},
        {"1 1 0 0.0 resumed after a stop\r\n2\r\n", 0, {"2 "}, ""},
        {"2 0 7 1.5\n", 0, {"1 2 "}, ""},
        {"+1 0 0 1e-3\x1agarbage", 0, {"1 ", "2 "}, ""},
        {"1 0 x 0\n", 2, {}, "cv.cmb, line 1: third number is not a whole number: \"x\"\n"},
        {"1 0 0 1,5\n", 2, {}, "cv.cmb, line 1: fourth number is not a number: \"1,5\"\n"},
        {"1 1 0 0\n\n3\n", 2, {}, "cv.cmb, line 3: attribute number 3 is not one of 1 to 2\n"},
        {"3 0 0 0\n", 2, {}, "cv.cmb, line 1: the combination size 3 exceeds the 2 attributes\n"},
        {"2 1 0 0\n2 1\n", 2, {}, "cv.cmb, line 2: attribute number 2 is not one of 1 to 1\n"},
        {"1 0 0\n", 2, {}, "cv.cmb, line 2: the file ends before the fourth number\n"},
    };
    for (const Case& c : cases) {
        fs::remove(kCombinationFile);
        if (c.file) std::ofstream(kCombinationFile, std::ios::binary) << c.file;
        learnable();
        std::string out;
        const int ended = ends([] { learncombinations(); }, out);
        EXPECT_EQ(ended < 0 ? 0 : ended, c.status) << (c.file ? c.file : "(none)") << out;
        if (c.status) {
            EXPECT_EQ(out, c.message);
            continue;
        }
        std::vector<std::string> active;
        for (size_t p = out.find("\nActive atts: "); p != std::string::npos; p = out.find("\nActive atts: ", p + 1)) {
            size_t b = p + 14, e = out.find('\n', b);
            active.push_back(out.substr(b, e - b));
        }
        EXPECT_EQ(active, c.active) << (c.file ? c.file : "(none)") << out;
        // learnrun once a combination: each prints the rules of both classes.
        EXPECT_EQ(count(out, "  Class is A if:\n"), static_cast<int>(c.active.size())) << out;
        EXPECT_EQ(count(out, "  Class is B if:\n"), static_cast<int>(c.active.size())) << out;
    }
    // A file that is there but cannot be read is bad input, not an absent file.
    fs::remove(kCombinationFile);
    fs::create_directory(kCombinationFile);
    learnable();
    std::string out;
    EXPECT_EQ(ends([] { learncombinations(); }, out), 2);
    EXPECT_EQ(out.rfind("cv.cmb: cannot be read: ", 0), 0u) << out;
    // Nor is a device or a pipe read for ever or waited on.
    for (const bool fifo : {false, true}) {
        fs::remove(kCombinationFile);
        if (fifo)
            ASSERT_EQ(::mkfifo(kCombinationFile, 0600), 0);
        else
            fs::create_symlink("/dev/zero", kCombinationFile);
        learnable();
        EXPECT_EQ(ends([] { learncombinations(); }, out), 2);
        EXPECT_EQ(out, "cv.cmb: cannot be read: it is not a plain file\n");
    }
    fs::remove(kCombinationFile);
    fs::current_path(home);
    fs::remove_all(dir);
}

TEST(Kept, MultipleCoverPrinter) {
    // Rules over x1 of A's five events: all of them, b..d, d: events 2, 3 have two rules, 4 three.
    for (bool keys : {false, true}) {
        std::string rows;
        const char* letters = "abcde";
        for (int k = 0; k < 5; ++k)
            rows += std::string(1, letters[k]) + " 1 a 1 " + (keys ? "k" + std::to_string(k + 1) + " " : "") + "A\n";
        auto r = parse(std::string(lumtest::kBase) + "ExamplesToTrain\nx1 x2 x3 x4 " + (keys ? "ExampleKey " : "") +
                       "Class\n" + rows + "b 1 a 1 " + (keys ? "kb " : "") + "B\n");
        ASSERT_EQ(r.status, 0) << r.out;
        State& s = st();
        renumberevents(false);
        Concept* a = s.concepts;
        Bits all;
        b_fill(all);
        Bits mid = all, four = all;
        a_clear(mid, 0);
        a_clear(four, 0);
        for (int v : {1, 2, 3}) a_setvalue(mid, 0, v);
        a_setvalue(four, 0, 3);
        Node* tail = nullptr;
        for (const Bits* v : {&all, &mid, &four}) appendnode(cpx(*v), a->lrhead, tail);
        s.curconcept = a;
        s.level = s.concepts;
        s.out.clear();
        prtmulticover();
        EXPECT_EQ(s.out, keys ? "        Events covered by 3 rules:  {k4}\n"
                                "        Events covered by 2 rules:  {k2, k3}\n"
                              : "        Events covered by 3 rules:  {4}\n"
                                "        Events covered by 2 rules:  {2, 3}\n")
            << keys;
        // One rule alone lists nothing.
        a->lrhead->next = nullptr;
        s.out.clear();
        prtmulticover();
        EXPECT_EQ(s.out, "");
    }
}

TEST(Kept, RuleUnionsAndValueNames) {
    // f(n) unions for n rules: 1 + f(n - 1) + ... + f(3); 1, 2, 4, 8, 16, then the bound of 20.
    struct Case {
        int rules;
        size_t unions;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 4}, {7, 16}, {8, 20}};
    for (const Case& c : cases) {
        auto r = parse(std::string(lumtest::kBase) + "ExamplesToTrain\nx1 x2 x3 x4 Class\na 1 a 1 A\n");
        ASSERT_EQ(r.status, 0) << r.out;
        Concept* a = st().concepts;
        Node* tail = nullptr;
        for (int k = 0; k < c.rules; ++k) {
            Bits v;
            bitsAlloc(v);
            a_setvalue(v, 0, k % 5);  // rule k holds value k of x1, nothing else
            appendnode(cpx(v), a->lrhead, tail);
        }
        st().out.clear();
        std::vector<Bits> u = ruleunions();
        EXPECT_EQ(u.size(), c.unions) << c.rules;
        EXPECT_EQ(st().out, std::string(c.unions, '\n')) << c.rules;
        if (c.rules == 4) {
            EXPECT_EQ(values(u[0], 0), "0,1,2,3");  // the whole list, then without its first rule
            EXPECT_EQ(values(u[1], 0), "1,2,3");
            EXPECT_EQ(values(u[1], 1), "");
        }
    }
    // Names of values by 1-based attribute, a blank first; numbers where the domain has none.
    std::string name;
    struct Name {
        int attr, k;
        const char* expected;
    } names[] = {{1, 2, " c"}, {3, 0, " a"}, {2, 3, " 3"}, {1, 9, " 9"}, {0, 2, " 2"}, {5, 1, " 1"}};
    for (const Name& n : names) {
        valuename(n.attr, n.k, name);
        EXPECT_EQ(name, n.expected) << n.attr << " " << n.k;
    }
    // The attribute cursor walks x2's bits (from bit 5, five values) across the byte.
    AttrCursor cur = attrcursor(1);
    EXPECT_EQ((std::vector<int>{cur.byte, cur.bit, cur.n}), (std::vector<int>{0, 5, 5}));
    for (int k = 0; k < 3; ++k) cur.advance();
    EXPECT_EQ((std::vector<int>{cur.byte, cur.bit}), (std::vector<int>{1, 0}));
}

TEST(Kept, LeadingInt) {
    const std::string pad20(20, 'a');
    struct Case {
        std::string text;
        int value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"x12y3", 12},
        {"007", 7},
        {"-5", 5},                            // no sign: the digits only
        {pad20 + "123", 12},                  // read up to position 21
        {pad20 + "a9", 9},                    // a digit at position 21
        {pad20 + "aa9", 0},                   // the first digit past position 21
        {"9999999999999999999999", INT_MAX},  // more than an int holds
        {"12 34", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(leadingint(c.text), c.value) << c.text;
}

TEST(Kept, StorageBeyondTheBoundEndsTheProgram) {
    // The printer's attribute groups take attributes squared over 8 bytes: refused past the
    // bound with the printer's message and status 1, before any is made.
    lumtest::parse("TableOfAttributes\nAttributeNo AttrDomainSize\n1 2\n");
    State& s = st();
    const Attribute one = s.attrs[0];
    s.attrs.assign(46400, one);
    domAlloc();
    Node* rule = newcpx();
    a_clear(rule->v, 0);
    a_setvalue(rule->v, 0, 1);
    std::string out;
    EXPECT_EQ(ends([rule] { prtcpx(rule, false); }, out), 1);
    EXPECT_EQ(out, "Memory allocation error in prtcpx - program aborted\n");
    EXPECT_TRUE(s.groups.empty());
    // Below the bound the same rule prints.
    s.attrs.resize(1000);
    domAlloc();
    rule = newcpx();
    a_clear(rule->v, 0);
    a_setvalue(rule->v, 0, 1);
    s.out.clear();
    prtcpx(rule, false);
    EXPECT_EQ(s.out, "[x0=1] ");
}
