// Learning: covering, criteria, post-processing and the printed rule tables.
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "bits.h"
#include "cover.h"
#include "criteria.h"
#include "helpers.h"
#include "learn.h"
#include "nodes.h"
#include "print.h"
#include "records.h"

using namespace lum;
using lumtest::parse;
using lumtest::run;

namespace {

std::string data(const std::string& name) { return lumtest::read_file(std::string(LEARNER_TEST_DATA) + "/" + name); }

// The rule rows below "  Class is <name> if:" up to the empty line that ends the table.
std::vector<std::string> rule_rows(const std::string& out, const std::string& cls) {
    // Stays empty when the class heading does not occur in the output, so callers that need rules
    // check for an empty result before they look at the rows.
    std::vector<std::string> rows;
    std::istringstream in(out);
    std::string line;
    bool on = false;
    while (std::getline(in, line)) {
        if (!on) {
            // The heading is matched as a whole line, so a class whose name merely begins with cls
            // does not open the table. The column line after it is swallowed at once, because
            // otherwise it would be returned as the first rule.
            on = line == "  Class is " + cls + " if:";
            if (on) std::getline(in, line);  // " RuleNo  Rule"
            continue;
        }
        // Five characters is the shortest line accepted as a rule row, so the empty line after the
        // table ends the scan, and a later table for another class is not reached.
        if (line.size() < 5) break;
        rows.push_back(line);
    }
    return rows;
}

}  // namespace

TEST(Learning, HandTracedSmallCase) {
    auto r = run(data("learn_small.lum"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lumtest::golden("learn_small.out", r.out));
    // The state is read after run returns, so this checks the setting the run actually worked
    // with, which the printed text compared above need not reveal.
    EXPECT_EQ(st().runs->ScopeOfSearch, 3);
}

// Builds the full table of 3 x 3 x 2 x 2 = 36 events for each target, learns from it, checks the
// rules in memory against each event, then feeds the printed rules back in. For "single", a == 2
// and c == 0 leave b and d free, giving 6 Pos events and 30 Neg events.
TEST(Learning, CompleteExampleSetsAreClassifiedAndRulesReproduce) {
    // Every combination of four attributes, labelled by a known target rule set.
    struct Target {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. The
        // arguments are the values of a, b, c and d in that order.
        bool (*label)(int, int, int, int);
    } targets[] = {
        {"disjunction", [](int a, int b, int c, int d) { return (a == 0 && b != 2) || (c == 1 && d == 1); }},
        {"single", [](int a, int, int c, int) { return a == 2 && c == 0; }},
        {"interval", [](int a, int b, int, int d) { return b >= 1 && (a == 1 || d == 0); }},
    };
    for (const Target& t : targets) {
        std::string head =
            "ParametersTable\nExperiment InputToPrint PrintTrainTime RemoveFlexRules\n1 0 no no\n\n"
            "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n"
            "1 a nom 3\n2 b lin 3\n3 c nom 2\n4 d nom 2\n\n";
        // Kept apart from the head because the same examples are used twice: alone for learning,
        // and again in front of the input rule sets.
        std::string ex = "ExamplesToTrain\na b c d Class\n";
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                for (int c = 0; c < 2; ++c)
                    for (int d = 0; d < 2; ++d)
                        ex += std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                              std::to_string(d) + (t.label(a, b, c, d) ? " Pos\n" : " Neg\n");
        auto r = run(head + ex);
        ASSERT_EQ(r.status, 0) << t.name << r.out;
        // Each class k is checked against the events of each class o, itself included. An event
        // must be covered by at least one rule of its own class and by no rule of the other, so
        // the rules are both complete and consistent. With no contradictory events in the table,
        // this can be demanded exactly.
        for (ClassRec* k = st().classes; k; k = k->next) {
            ASSERT_NE(k->cpt->lrhead, nullptr) << t.name;
            for (ClassRec* o = st().classes; o; o = o->next)
                for (Node* e = o->trhead; e; e = e->next) {
                    bool covered = false;
                    // The rules of a class are alternatives, so one covering rule is enough. Once
                    // covered is true, the remaining calls to covers are skipped by the short
                    // circuit.
                    for (Node* rule = k->cpt->lrhead; rule; rule = rule->next)
                        covered = covered || covers(e->v, rule->v);
                    EXPECT_EQ(covered, o == k) << t.name << " class " << k->name;
                }
        }
        std::vector<std::string> pos = rule_rows(r.out, "Pos"), neg = rule_rows(r.out, "Neg");
        ASSERT_FALSE(pos.empty());
        // The printed rules fed back with the same examples come out again.
        std::string again = head + ex + "\nPos-InputRuleset\nRuleNo Rule\n";
        // The printed rows already start with a rule number, which is why they fit under the
        // "RuleNo Rule" heading without being rewritten.
        for (const std::string& row : pos) again += row + "\n";
        again += "\nNeg-InputRuleset\nRuleNo Rule\n";
        for (const std::string& row : neg) again += row + "\n";
        auto r2 = run(again);
        ASSERT_EQ(r2.status, 0) << r2.out;
        // Cuts off the weights from "(t:" onwards, so that only the rule number and the conditions
        // are compared. The rows are taken by value, leaving pos and neg unchanged. A row without
        // weights stays whole, since find then returns npos.
        auto strip = [](std::vector<std::string> rows) {
            for (std::string& s : rows) s = s.substr(0, s.find("(t:"));
            return rows;
        };
        EXPECT_EQ(strip(rule_rows(r2.out, "Pos")), strip(pos)) << t.name;
        EXPECT_EQ(strip(rule_rows(r2.out, "Neg")), strip(neg)) << t.name;
    }
}

// Checks which complexes applycriteria treats as equally good and how it reorders the list. Lower
// values win: with tolerance 2.0 and a best of -10, the values down to -8 stay candidates while -7
// drops out. The rejected nodes end up first, followed by the candidates that were not chosen.
TEST(Criteria, Tolerances) {
    parse("TableOfAttributes\nAttributeNo AttrDomainSize\n1 3\n");
    // Parsing fills the list of runs, but this test starts none, so it selects the first run
    // itself before calling into the learner.
    st().run = st().runs;
    struct Case {
        double tol;
        std::vector<double> values;
        std::vector<double> after;  // the list after the choice
        double chosen;
    } cases[] = {
        {2.0, {-10, -9, -8, -7}, {-7, -9, -8}, -10},
        {-0.2, {-10, -9, -8, -7, 0}, {-7, 0, -9, -8}, -10},
        {0.0, {-3, -5, -5}, {-3, -5}, -5},
    };
    for (const Case& c : cases) {
        CritTable table;
        table.e[0] = {1, c.tol};
        Node *head = nullptr, *tail = nullptr;
        for (double v : c.values) {
            Node* n = newcpx();
            n->cache = v;
            // The flag index equals the criterion code in table entry 0, so the planted cache
            // value serves as that criterion's result and no events are needed.
            n->cflags[1] = true;
            appendnode(n, head, tail);
        }
        Node* chosen = applycriteria(head, &table, nullptr, 0);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->cache, c.chosen);
        std::vector<double> after;
        // The chosen node is no longer in the list, and head has been updated by the call: in the
        // first case it pointed to -10, but the list now begins with -7.
        for (Node* n = head; n; n = n->next) after.push_back(n->cache);
        EXPECT_EQ(after, c.after);
    }
}

TEST(Criteria, ValuesOfAComplex) {
    auto r = parse(
        "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize AttributeCost\n"
        "1 a nom 3 2\n2 b lin 4 1.5\n3 c nom 2 1\n"
        "\nExamplesToTrain\na b c Class\n0 0 0 P\n0 1 1 P\n1 2 0 P\n0 1 0 Q\n2 3 1 Q\n");
    ASSERT_EQ(r.status, 0) << r.out;
    State& s = st();
    // The run, level, current concept and current positives are shared state, so they are set up
    // by hand before criterionvalue is called, as a learning run would otherwise have to do.
    s.run = s.runs;
    s.level = s.concepts;
    s.curconcept = s.concepts;  // P
    Node* pos = eventpositives(s.curconcept, s.level);
    s.curpos = pos;
    Node* c = newcpx();  // [a=0] [b=0..1]
    // A new complex allows every value, so an attribute has to be cleared before single values are
    // set. Attribute c is left alone and therefore adds no selector.
    a_clear(c->v, 0);
    a_setvalue(c->v, 0, 0);
    a_clear(c->v, 1);
    setrange(c->v, 1, 0, 1);
    // The complex covers the P events 0 0 0 and 0 1 1 but not 1 2 0, and of Q it covers 0 1 0 but
    // not 2 3 1. That makes two positives and one negative, with two attributes restricted.
    struct Case {
        int code, value;
    } cases[] = {
        {1, -2}, {2, 2}, {3, 3}, {4, -2}, {5, 1}, {6, -2 / 2}, {7, -1}, {8, 3}, {10, -1}, {9, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(criterionvalue(c, nullptr, k.code, 0, 0), k.value) << "code " << k.code;
    // Clears the pointer that was set by hand above, so the shared state no longer refers to this
    // test's list.
    s.curpos = nullptr;
}

TEST(Covering, NoNegativesGivesTheUniversalRule) {
    parse("TableOfAttributes\nAttributeNo AttrDomainSize\n1 3\n2 2\n");
    st().run = st().runs;
    Node* pos = newevent();
    // The second argument holds the positives and the third the negatives, as the last call of
    // this test shows with the two swapped. Without negatives nothing forces a restriction, so a
    // single rule is expected.
    Node* rules = coverclass(nullptr, pos, nullptr);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->next, nullptr);
    Bits all;
    b_fill(all);
    EXPECT_EQ(rules->v, all);
    EXPECT_EQ(coverclass(nullptr, nullptr, newevent()), nullptr);  // no positives: no rules
}

// Checks the widest selector that still covers the seed and shuts out the negative. Linear and
// integer attributes keep the whole side the seed lies on: seed 5 against 7 gives 0 to 6. Nominal
// and cyclic attributes lose just the negative's value: seed 2 against 4 in a cycle of 6 gives
// 0,1,2,3,5.
TEST(Covering, ExclusionByType) {
    auto r = parse(
        "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n"
        "1 l lin 10\n2 n nom 4\n3 i int 6\n4 c cyc 6\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // Expects one value per attribute, in attribute order. Seed and negative differ in at most the
    // attribute under test, so the other attributes cannot influence the result.
    auto ev = [](std::vector<int> vals) {
        Node* e = newevent();
        for (int i = 0; i < 4; ++i) {
            a_clear(e->v, i);
            a_setvalue(e->v, i, vals[i]);
        }
        return e;
    };
    struct Case {
        std::vector<int> seed, neg;
        int attr;
        const char* want;
    } cases[] = {
        {{5, 0, 0, 0}, {7, 0, 0, 0}, 0, "0,1,2,3,4,5,6"}, {{5, 0, 0, 0}, {3, 0, 0, 0}, 0, "4,5,6,7,8,9"},
        {{5, 1, 0, 0}, {5, 2, 0, 0}, 1, "0,1,3"},         {{5, 0, 1, 0}, {5, 0, 3, 0}, 2, "0,1,2"},
        {{5, 0, 4, 0}, {5, 0, 3, 0}, 2, "4,5"},           {{5, 0, 0, 2}, {5, 0, 0, 4}, 3, "0,1,2,3,5"},
        {{5, 0, 0, 2}, {5, 0, 0, 2}, 3, "0,1,2,3,4,5"},  // shared: no selector
    };
    for (const Case& c : cases) {
        Node* ex = excludeevent(ev(c.seed), ev(c.neg));
        EXPECT_EQ(lumtest::values(ex->v, c.attr), c.want) << c.attr;
    }
}

// Under sc a class has just the events of later classes as negatives, so the last class has none.
// Under ic the events of every other class count. Under dc earlier classes contribute their
// learned rules and later classes their events.
TEST(Learning, NegativeSetsByInterruleRelation) {
    std::string in =
        "ParametersTable\nInterruleRel InconsistencyResolve\nsc neg\n\n"
        "TableOfAttributes\nAttributeNo AttrDomainSize\n1 4\n\n"
        "ExamplesToTrain\nx0 Class\n0 A\n1 B\n2 C\n3 C\n";
    for (const char* rel : {"sc", "ic", "dc"}) {
        std::string text = in;
        // Replaces just the two letters of the relation. The search text includes "neg" so that
        // the match falls on the value row.
        text.replace(text.find("sc neg"), 2, rel);
        auto r = parse(text);
        ASSERT_EQ(r.status, 0) << r.out;
        State& s = st();
        s.run = s.runs;
        Concept *A = s.concepts, *B = A->next, *C = B->next;
        ASSERT_EQ(A->name, "A");
        // A learned rule of A: dc hands it to the later classes as a negative.
        Node* ra = newcpx();
        a_clear(ra->v, 0);
        a_setvalue(ra->v, 0, 0);
        // Value 3 is no event of A but belongs to C. The rule therefore shows up as [0,3], which
        // cannot be mistaken for A's own event [0].
        a_setvalue(ra->v, 0, 3);
        A->lrhead = A->lrtail = ra;
        auto negs = [&](Concept* c) {
            Node* n = eventnegatives(c, s.concepts);
            std::string v;
            for (Node* e = n; e; e = e->next) v += "[" + lumtest::values(e->v, 0) + "]";
            // The returned list is the caller's to free. A's rule has to survive this, because
            // under dc negs(C) expects to find it again after negs(B) has released its list.
            freelist(n);
            return v;
        };
        if (std::string(rel) == "sc") {
            EXPECT_EQ(negs(A), "[1][2][3]");
            EXPECT_EQ(negs(B), "[2][3]");
            EXPECT_EQ(negs(C), "");
        } else if (std::string(rel) == "ic") {
            EXPECT_EQ(negs(B), "[0][2][3]");
            EXPECT_EQ(negs(C), "[0][1]");
        } else {
            EXPECT_EQ(negs(B), "[0,3][2][3]");
            EXPECT_EQ(negs(C), "[0,3]");  // B has learned nothing yet
        }
    }
}

// The event x0=0 occurs in both A and B, and each setting decides differently who keeps it. The
// counts are of list nodes, not repetitions: A's events weigh 3 + 1 = 4 but form two nodes, so 2
// is the most pos_a can be.
TEST(Learning, InconsistentEventsByResolution) {
    struct Case {
        const char* ir;
        int pos_a, neg_a;  // A's positives and negatives (the identical pair x0=0 in A and B)
    } cases[] = {
        {"neg", 1, 2},    // A drops its copy; B's copy is a negative of A
        {"pos", 2, 1},    // A keeps it; B's copy is no negative
        {"empty", 1, 1},  // both vanish
        {"max", 2, 1},    // A's copy weighs 3 against 2
    };
    for (const Case& c : cases) {
        auto r = parse(std::string("ParametersTable\nInconsistencyResolve InterruleRel\n") + c.ir +
                       " ic\n\nTableOfAttributes\nAttributeNo AttrDomainSize\n1 4\n\n"
                       "ExamplesToTrain\nx0 ExampleRepetitions Class\n0 3 A\n1 1 A\n0 2 B\n2 1 B\n");
        ASSERT_EQ(r.status, 0) << r.out;
        State& s = st();
        s.run = s.runs;
        Concept* A = s.concepts;
        ASSERT_EQ(A->name, "A");
        Node* p = eventpositives(A, s.concepts);
        Node* n = eventnegatives(A, s.concepts);
        EXPECT_EQ(listlength(p), c.pos_a) << c.ir;
        EXPECT_EQ(listlength(n), c.neg_a) << c.ir;
    }
}

// The rule x0=0..1 covers the three events of A and none of B, whose events have x0=2 and x0=3. It
// should therefore keep its conditions and its node, while the weights are counted afresh.
TEST(Learning, IncrementalInputRuleWithoutNegativesPassesThrough) {
    auto r = parse(
        "TableOfAttributes\nAttributeNo AttrDomainSize\n1 4\n2 2\n\n"
        "ExamplesToTrain\nx0 x1 Class\n0 0 A\n0 1 A\n1 0 A\n2 0 B\n3 1 B\n\n"
        "A-InputRuleset\nRuleNo Rule\n1 [x0=0..1]   (t:9, u:9)\n");
    ASSERT_EQ(r.status, 0) << r.out;
    State& s = st();
    s.run = s.runs;
    Concept* A = s.concepts;
    // Remembered before learning so that the check afterwards can compare node identity and not
    // just content.
    Node* rule = A->inhead;
    learnincremental(s.concepts);
    ASSERT_EQ(A->inhead, rule);  // unchanged
    // The input claims t:9, more than the three events A has, so a weight that was merely carried
    // over would be noticed.
    EXPECT_EQ(rule->t, 3);       // recounted over the class's events
    int flagged = 0;
    // Each flag adds 0 or 1, so the sum is the number of A's events marked as covered. All three
    // must be marked.
    for (EventRef* e = A->trhead; e; e = e->next) flagged += e->ev->covered;
    EXPECT_EQ(flagged, 3);
}

// Three cut points split the continuous domain into four intervals: value 0 lies below 1.50, value
// 1 between 1.50 and 2.50, and value 3 above 4.00. Neighbouring values merge, so 0,1,3 prints as
// -INF..2.50 or 4.00..INF. A cyclic range may run past the end, so 5,6,0,1 becomes 5..1.
TEST(Printing, SelectorsByType) {
    auto r = parse(
        "GeneralDomains\nAttributeType AttrDomainSize AttrDomName\n"
        "con 4 temp\ncyc 7 day\nint 6 count\nnom 3 col\n\n"
        "TableOfAttributes\nAttributeNo AttributeName\n1 t.temp\n2 d.day\n3 k.count\n4 c.col\n5 c2.col\n\n"
        "temp-ValueNames\nAttrValueNo AttrValueName\n0 1.5\n1 2.5\n2 4\n\n"
        "col-ValueNames\nAttrValueNo AttrValueName\n0 red\n1 green\n2 blue\n");
    ASSERT_EQ(r.status, 0) << r.out;
    State& s = st();
    s.run = s.runs;
    struct Case {
        int attr;
        std::vector<int> vals;
        bool pretty;
        const char* want;
    } cases[] = {
        {0, {0}, true, "[t<1.50] "},          {0, {3}, true, "[t>4.00] "},
        {0, {1}, true, "[t=1.50..2.50] "},    {0, {0, 1, 3}, true, "[t=-INF..2.50 or 4.00..INF] "},
        {1, {5, 6, 0, 1}, true, "[d=5..1] "}, {1, {5, 6, 0, 1, 3}, false, "[d=5..1,3] "},
        {2, {1, 2, 4}, false, "[k=1..2,4] "}, {3, {0, 2}, true, "[c=red or blue] "},
        {3, {0, 2}, false, "[c=red,blue] "},  {3, {}, true, "false "},
    };
    for (const Case& c : cases) {
        s.run->PrettyPrint = c.pretty;
        Node* cpx = newcpx();
        a_clear(cpx->v, c.attr);
        for (int v : c.vals) a_setvalue(cpx->v, c.attr, v);
        // prtcpx adds to the shared output buffer, so what is already there must be removed before
        // each comparison.
        s.out.clear();
        prtcpx(cpx, false);
        EXPECT_EQ(s.out, c.want) << c.attr;
    }
    // Attributes of one domain with equal selectors print as one group; "& " joins selectors.
    Node* cpx = newcpx();
    // Attributes 3 and 4, c and c2, both use the domain col and both get the value green, which is
    // what lets them share one selector.
    for (int i : {3, 4}) {
        a_clear(cpx->v, i);
        a_setvalue(cpx->v, i, 1);
    }
    a_clear(cpx->v, 0);
    s.out.clear();
    s.run->PrettyPrint = true;
    prtcpx(cpx, false);
    EXPECT_EQ(s.out, "false & [c.c2=green] ");
}

TEST(Printing, RuleWeightsOptions) {
    std::string input = data("learn_small.lum");
    for (const char* w : {"no", "rule", "cond", "evt", "all"}) {
        std::string text = input;
        // The pattern is exactly 10 characters long and is replaced whole, changing just the third
        // value of the row. The data file must contain it literally: if find fails, replace throws
        // std::out_of_range.
        text.replace(text.find("1 0 all no"), 10, std::string("1 0 ") + w + " no");
        auto r = run(text);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, lumtest::golden(std::string("learn_small_") + w + ".out", r.out)) << w;
    }
    std::string text = input;
    // Heading and value row are matched by position, so the new PrettyPrint column and its value
    // "no" are both inserted in second place.
    text.replace(text.find("Experiment InputToPrint"), 23, "Experiment PrettyPrint InputToPrint");
    text.replace(text.find("1 0 all no"), 10, "1 no 0 rule no");
    auto r = run(text);
    EXPECT_EQ(r.out, lumtest::golden("learn_small_plain.out", r.out));
}

TEST(Printing, OptimiserReadsThePosRules) {
    // A reader built like the optimiser's: roles per tube and the count ranges of each rule.
    std::string in =
        "ParametersTable\n"
        "InterruleRel GenLevel InputToPrint PrintTrainTime InconsistencyResolve CriteriaTable RemoveFlexRules\n"
        "ic spec 0 no pos default no\n\n"
        "GeneralDomains\nAttributeType AttrDomainSize AttributeCost AttrDomName\n"
        "nom 5 1.00 tube\n\nlin 30 1.00 count\n\n"
        "TableOfAttributes\nAttributeNo AttributeName\n1  no_inlets.count\n2  no_outlets.count\n"
        "1  x1.tube\n2  x2.tube\n3  x3.tube\n4  x4.tube\n\n"
        "tube-ValueNames\nAttrValueNo  AttrValueName\n0  inlet\n1  outlet\n2  split\n3  regular\n4  multisplit\n\n"
        "count-ValueNames\nAttrValueNo  AttrValueName\n";
    // Value v is named v + 1, so the counts printed in the rules start at 1 although the stored
    // values start at 0.
    for (int v = 0; v < 30; ++v) in += std::to_string(v) + (v < 10 ? "  " : " ") + std::to_string(v + 1) + "\n";
    in +=
        "\nExamplesToTrain\nno_inlets  no_outlets  x1  x2  x3  x4  Class\n"
        "1 1 inlet regular regular outlet Pos\n"
        "1 2 inlet split outlet outlet Pos\n"
        "2 2 inlet inlet outlet outlet Pos\n"
        "1 1 inlet regular outlet regular Neg\n"
        "1 1 regular inlet regular outlet Neg\n";
    auto r = run(in);
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> rows = rule_rows(r.out, "Pos");
    ASSERT_FALSE(rows.empty()) << r.out;
    for (const std::string& line : rows) {
        size_t p = line.find('[');
        ASSERT_NE(p, std::string::npos) << line;
        std::map<int, int> mask;
        // Each pass reads one selector, from "[" to the next "[" or to the "(" of the weights. For
        // [x1.x3=inlet or regular] the names give tubes 0 and 2, and the values give the bits 1
        // and 16, so both masks become 17.
        while (p < line.size() && line[p] != '(') {
            ++p;  // "["
            std::vector<int> tubes;
            bool count = false;
            for (;;) {
                ++p;  // "x" or "n"
                std::string word;
                while (p < line.size() && !strchr(".=<>", line[p])) word += line[p++];
                ++p;
                // The first letter has been skipped, so no_inlets arrives here as "o_inlets" and
                // x1 as "1". A leading "o" therefore marks a count attribute, and anything else
                // must be a tube number.
                if (word[0] == 'o')
                    count = true;
                else
                    tubes.push_back(std::stoi(word) - 1);
                // A dot followed by x or n means that another attribute of the same group follows.
                // Any other separator ends the names and leaves p at the first value.
                if (line[p - 1] == '.' && (line[p] == 'x' || line[p] == 'n')) continue;
                break;
            }
            while (p < line.size() && line[p] != ']') {
                std::string w;
                while (p < line.size() && line[p] != ' ' && line[p] != ']' && line[p] != '.') w += line[p++];
                if (count) {
                    EXPECT_GE(std::stoi(w), 1) << line;
                } else {
                    // An unknown word would also fall through to 16, which is why the next check
                    // compares the word with the five permitted names.
                    int bit = w == "inlet" ? 1 : w == "outlet" ? 2 : w == "split" ? 4 : w == "multisplit" ? 8 : 16;
                    EXPECT_TRUE(w == "inlet" || w == "outlet" || w == "split" || w == "multisplit" || w == "regular")
                        << line;
                    for (int t : tubes) mask[t] |= bit;
                }
                if (p < line.size() && line[p] == '.')
                    p += 2;
                else if (p < line.size() && line[p] == ' ')
                    p += 4;
            }
            while (p < line.size() && line[p] != '[' && line[p] != '(') ++p;
        }
        // The scan has to stop at the opening bracket of the weights and not at the end of the
        // row, or the comparison with "(t:" would have nothing to look at.
        ASSERT_LT(p, line.size()) << line;
        EXPECT_EQ(line.compare(p, 3, "(t:"), 0) << line;
        EXPECT_GT(std::stoi(line.substr(p + 3)), 0) << line;
    }
}

TEST(Covering, SeedThatNoNegativeDiffersFromGetsNoRule) {
    // The last positive is unknown everywhere: a rule for it would be the universal rule, which
    // would then make every other rule of the class redundant.
    auto r = run(
        "ParametersTable\nExperiment InputToPrint PrintTrainTime RemoveFlexRules\n1 0 no no\n\n"
        "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n1 a nom 3\n2 b nom 2\n\n"
        "ExamplesToTrain\na b Class\n0 0 P\n0 1 P\n? ? P\n2 1 N\n2 0 N\n1 1 N\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> p = rule_rows(r.out, "P");
    // Both known P events have a=0 and no N event does, so one rule is enough. The unknown event
    // must neither add a second rule nor displace this one.
    ASSERT_EQ(p.size(), 1u) << r.out;
    EXPECT_EQ(p[0].substr(0, 14), "    1   [a=0] ");
}

// A quality counts as poor when it is below 0.8 times the best so far, and two poor ones in a row
// stop the search. With a best of 0.5 the limit is 0.4: 0.3 and 0.35 are both poor, so the first
// case stops after three and never sees 0.6.
TEST(Covering, QualityStopRule) {
    struct Case {
        std::vector<double> q;
        int stops_after;  // 0: never
    } cases[] = {
        {{0.5, 0.3, 0.35, 0.6}, 3},
        {{0.5, 0.3, 0.45, 0.3}, 0},  // 0.45 is within the tolerance: the count starts again
        {{0.5, 0.5, 0.3, 0.3}, 4},   // an equal quality resets the count
    };
    for (const Case& c : cases) {
        QualityStop stop;
        int after = 0;
        for (size_t k = 0; k < c.q.size(); ++k) {
            stop.add(c.q[k], 0.8);
            if (stop.done(2)) {
                after = static_cast<int>(k) + 1;
                break;
            }
        }
        EXPECT_EQ(after, c.stops_after);
    }
    QualityStop many;
    // Five poor results would exceed a limit of 0 in a plain comparison, so this shows that zero
    // switches the stop rule off.
    many.poor = 5;
    EXPECT_FALSE(many.done(0));  // no stop rule
}

TEST(Learning, RevisedRulesBelowSeventyPercentAreDropped) {
    parse("TableOfAttributes\nAttributeNo AttrDomainSize\n1 10\n");
    Node *own = nullptr, *otail = nullptr;
    for (int v = 0; v < 10; ++v) {
        Node* e = newevent();
        a_clear(e->v, 0);
        a_setvalue(e->v, 0, v);
        appendnode(e, own, otail);
    }
    Node *rules = nullptr, *rtail = nullptr;
    // The upper end of the range is inclusive, so top 6 covers the values 0 to 6, which are 7
    // events.
    for (int top : {6, 5, 9}) {  // rules covering 7, 6 and 10 of the 10 events
        Node* r = newcpx();
        a_clear(r->v, 0);
        setrange(r->v, 0, 0, top);
        appendnode(r, rules, rtail);
    }
    Node* kept = droplowrules(rules, own, 10);
    std::vector<int> t;
    for (Node* r = kept; r; r = r->next) t.push_back(r->t);
    // Seventy percent of 10 events is 7. The rule with exactly 7 stays and the one with 6 goes,
    // and the survivors keep their order. The test never sets t, so these counts come from
    // droplowrules itself.
    EXPECT_EQ(t, (std::vector<int>{7, 10}));
}
