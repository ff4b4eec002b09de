// The table language: items, cells, rule conditions, records and syntax errors.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "bits.h"
#include "helpers.h"
#include "nodes.h"
#include "records.h"

using namespace lum;
using lumtest::has;
using lumtest::kBase;
using lumtest::parse;
using lumtest::values;

namespace {

// Ends right after the column line, so a test appends just its rows. The tests below rely on the
// domains in kBase: x1 has the values 0 to 4 with a, b, c, d as 0, 1, 2, 3; x2 is linear and x4
// cyclic, both 0 to 4.
const std::string kTrainHead = std::string(kBase) + "ExamplesToTrain\nx1 x2 x3 x4 Class\n";

// Reads the state the last parse left behind: the first training event of the first class, or null
// when no class was made. With a single data row that is the row under test.
Node* first_event() { return st().classes ? st().classes->trhead : nullptr; }

// Cuts the error heading, which ends with the first blank line, so a test can compare the bare
// message. Output without a blank line comes back whole, which makes a failed comparison show
// everything.
std::string message_of(const lumtest::Result& r) {
    size_t p = r.out.find("\n\n");
    return p == std::string::npos ? r.out : r.out.substr(p + 2);
}

}  // namespace

// attr is the column's index from 0 and want lists the value numbers set for it, so "a 2..4 a 1
// Pos" with attr 1 must give 2,3,4. An empty want stands for a row that must be refused.
TEST(Reader, ExampleCells) {
    struct Case {
        const char* row;
        int attr;
        const char* want;
    } cases[] = {
        {"a 2..4 a 1 Pos\n", 1, "2,3,4"},   {"b,c 1 a 1 Pos\n", 0, "1,2"},
        {"? 1 a 1 Pos\n", 0, "0,1,2,3,4"},  // missing: unknown, every value
        {"* 1 a 1 Pos\n", 0, "0,1,2,3,4"},  {"$ 1 a 1 Pos\n", 0, "0,1,2,3,4"},
        {"a 1 a 0,4 Pos\n", 3, "0,4"},                                            // a cyclic set may wrap around
        {"a 1 a 3..4,0 Pos\n", 3, "0,3,4"}, {"a \"1 v 2\" a 1 Pos\n", 1, "1,2"},  // "v" after a space joins values
        {"a \"1..2,4\" a 1 Pos\n", 1, ""},                                        // not contiguous on a lin domain
        {"a 12abc a 1 Pos\n", 1, ""},  // digits only: 12 is out of range, see errors
        {"\"c\" 1 a 1 Pos\n", 0, "2"},
    };
    for (const Case& c : cases) {
        auto r = parse(kTrainHead + c.row);
        if (std::string(c.want).empty()) {
            EXPECT_EQ(r.status, 2) << c.row;
            continue;
        }
        EXPECT_EQ(r.status, 0) << c.row << r.out;
        // EXPECT_EQ lets the test go on, so this keeps a refused row from being read as an event
        // and still tries the remaining cases.
        if (r.status) continue;
        ASSERT_NE(first_event(), nullptr);
        EXPECT_EQ(values(first_event()->v, c.attr), c.want) << c.row;
    }
}

TEST(Reader, LexicalForms) {
    // Backslash continuation of a column-header line, and a backslash inside a line.
    auto r = parse(std::string(kBase) + "ExamplesToTrain\nx1 x2 \\\nx3 x4 Class\nb 1 c 2 Pos\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // Index 2 is x3, named on the second half of the header. Its c is value 2, so the continued
    // line was joined to the first.
    EXPECT_EQ(values(first_event()->v, 2), "2");
    r = parse(std::string(kBase) + "ExamplesToTrain\nx1 x2 x3 x4 Class\nb 1 \\qc 2 Pos\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // The backslash goes together with the character after it: \qc is read as c, value 2.
    EXPECT_EQ(values(first_event()->v, 2), "2");

    // Comments between items and across a line end (which then separates nothing).
    r = parse(std::string(kBase) + "ExamplesToTrain\nx1 x2 /* two */ x3 x4 Class\nb 1 /* c\n d */ c 2 Pos\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(values(first_event()->v, 2), "2");
    // x4 stands after the comment that spans the line end. Its 2 shows that the row went on there
    // instead of ending early with missing cells.
    EXPECT_EQ(values(first_event()->v, 3), "2");

    // A header followed by a comment on its line is no header: its item is a row cell.
    r = parse(std::string(kBase) + "ExamplesToTrain /* note */\nx1 x2 x3 x4 Class\n");
    EXPECT_EQ(r.status, 2);
    // The complaint is about a number, not a table name: the word was taken as a cell of the table
    // that was open before it.
    EXPECT_EQ(message_of(r), "invalid numeric item\n");

    // A TAB stands for the blanks to the next 8-column stop (the readers' text rule): "x<TAB>y"
    // reads as "x y" does; quotes keep the blanks, a quoted TAB's among them.
    r = parse("1 \"a b\"\n2 x\ty\n");
    // The same text with a blank serves as the yardstick, so status and output must agree whatever
    // the reader makes of the third item.
    const auto blank = parse("1 \"a b\"\n2 x y\n");
    EXPECT_EQ(r.status, blank.status);
    EXPECT_EQ(r.out, blank.out);
    r = parse("1 \"a b\"\n2 \"x\ty\"\n");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(st().jobs, nullptr);
    EXPECT_EQ(st().jobs->text, "a b");
    // The tab stands in column 4, counted from 0, after the 2, the blank, the quote and x. The
    // next stop is column 8, so four blanks replace it. The count depends on the place in the
    // line, not on the place within the quotes.
    EXPECT_EQ(st().jobs->next->text, "x    y");

    // The first line read as a JobName row without header.
    r = parse("7 job\nGeneralDomains\nAttrDomName AttributeType\nd nom\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // The number 7 is accepted for the first job: job rows need not start at 1, unlike the runs of
    // a ParametersTable, which are checked for sequence.
    EXPECT_EQ(st().jobs->text, "job");
}

// Reads the same text with LF and with CR LF line ends. A carriage return left on the item would
// make the class name differ from Pos, and findclass would then return null.
TEST(Reader, LineEndsAndLongLines) {
    std::string lf = kTrainHead + "b 1 c 2 Pos\nc 1 c 2 Neg";  // last line without a line end
    std::string crlf;
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    for (const std::string& in : {lf, crlf}) {
        auto r = parse(in);
        ASSERT_EQ(r.status, 0) << r.out;
        ClassRec* pos = findclass(st().classes, "Pos");
        ClassRec* neg = findclass(st().classes, "Neg");
        ASSERT_NE(pos, nullptr);
        ASSERT_NE(neg, nullptr);  // not "Ne"
        // Counts the classes as well, so that a name spoilt by its line end cannot slip in as an
        // additional class beside the right ones.
        EXPECT_EQ(st().nclasses, 2);
    }
    // A line far longer than the old buffer keeps every character.
    std::string job(1500, 'j');
    job += "END";
    // On the second line, 2002 characters come before "last". The item must arrive whole and still
    // belong to job 2.
    auto r = parse("1 " + job.substr(0, 80) + "\n2 " + std::string(2000, ' ') + "last\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(st().jobs->next->text, "last");
}

TEST(Reader, NumericItems) {
    struct Case {
        const char* cost_size;
        int status;
        const char* message;
        int size;
    } cases[] = {
        {"1 3.0", 0, "", 3},
        {"1 12abc", 0, "", 12},
        {"1 3.5", 2, "integer has a fractional part\n", 0},
        {"1 three", 2, "invalid numeric item\n", 0},
        {".5 3", 2, "invalid numeric item\n", 0},
        {"? 4", 0, "", 4},
        {"1 -?", 0, "", 3},  // missing after a sign: the default stays
    };
    for (const Case& c : cases) {
        auto r = parse(std::string("GeneralDomains\nAttributeCost AttrDomainSize AttrDomName\n") + c.cost_size +
                       " d\n");
        EXPECT_EQ(r.status, c.status) << c.cost_size;
        if (c.status) {
            EXPECT_EQ(message_of(r), c.message) << c.cost_size;
        } else {
            ASSERT_NE(st().domains, nullptr);
            // maxidx is the highest value number and values count from 0, so a size of 12 is
            // stored as 11. In the "-?" case the size comes from the domain's default, 3.
            EXPECT_EQ(st().domains->maxidx + 1, c.size) << c.cost_size;
        }
    }
}

// One ruleset runs through the operators, the joined attributes, the weights and the spellings of
// "or". Each rule starts with every value of every attribute allowed, and a condition narrows just
// the attributes it names.
TEST(Reader, RuleConditions) {
    auto r = parse(std::string(kBase) +
                   "Pos-InputRuleset\nRuleNo Rule\n"
                   "1 [x1<>a,b]\n"
                   "2 [x2>2]\n"
                   "3 [x1.x3=a]\n"
                   "4 [x1=a] (t:12, u:5, q:0.4)\n"
                   "5 [x1=a,b] & [x2 = 1..3]\n"
                   "6 [x1=a or c]   (t:3, u:1, f:2, n:0, q:1)\n"
                   "7 [x2<=2]\n"
                   "8 [x2>=3] [x4<2]\n"
                   "9 [x1=a v d]\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // The header created the class with its concept.
    ClassRec* pos = findclass(st().classes, "Pos");
    // No example mentions Pos in this input, so the class can only come from the ruleset's name.
    ASSERT_NE(pos, nullptr);
    EXPECT_TRUE(st().have_rules);
    std::vector<Node*> rules;
    // The list keeps the order of the rows, so rules[k] is the rule numbered k + 1 in the input.
    for (Node* n = pos->cpt->inhead; n; n = n->next) rules.push_back(n);
    ASSERT_EQ(rules.size(), 9u);
    // The operator <> takes the complement within the domain: 0 to 4 without a and b (0 and 1)
    // leaves 2,3,4.
    EXPECT_EQ(values(rules[0]->v, 0), "2,3,4");
    EXPECT_EQ(values(rules[1]->v, 1), "3,4");
    // x2 is the only attribute in this condition, so x1 must keep all five values.
    EXPECT_EQ(values(rules[1]->v, 0), "0,1,2,3,4");
    EXPECT_EQ(values(rules[2]->v, 0), "0");
    // The dot in [x1.x3=a] applies one value set to both attributes, so x3 gets the same 0 as x1.
    EXPECT_EQ(values(rules[2]->v, 2), "0");
    // A rule without a weight list gets 1 for both t and u, not 0.
    EXPECT_EQ(rules[2]->t, 1);
    EXPECT_EQ(rules[2]->u, 1);
    EXPECT_EQ(rules[3]->t, 12);
    EXPECT_EQ(rules[3]->u, 5);
    EXPECT_EQ(values(rules[4]->v, 0), "0,1");
    EXPECT_EQ(values(rules[4]->v, 1), "1,2,3");
    EXPECT_EQ(values(rules[5]->v, 0), "0,2");  // printed " or " reads back whole
    // The list in this row also holds f, n and q. They must not disturb t and u, whichever place
    // they take.
    EXPECT_EQ(rules[5]->t, 3);
    EXPECT_EQ(rules[5]->u, 1);
    EXPECT_EQ(values(rules[6]->v, 1), "0,1,2");
    EXPECT_EQ(values(rules[7]->v, 1), "3,4");
    // Rule 8 has no & between its conditions; the second must still be read, and x4<2 leaves 0,1.
    EXPECT_EQ(values(rules[7]->v, 3), "0,1");
    EXPECT_EQ(values(rules[8]->v, 0), "0,3");
}

// The tricky case is [x1=a or or]: the first "or" joins two values, and the second stands where a
// value is due, so it is looked up as a name and not found. A single dot, as in 1.3, is not a
// range.
TEST(Reader, RuleErrors) {
    struct Case {
        const char* rule;
        const char* out;
    } cases[] = {
        {"[y9=a]", "variable not found: y9\n"},       {"[x1=q]", "unknown variable value:  q\n"},
        {"[x2=7]", "invalid value for type:  x2\n"},  {"[x2=-2]", "invalid value for type:  x2\n"},  // not value 2
        {"[x2=1.3]", "input rule syntax violated\n"}, {"[x1=a or or]", "unknown variable value:  or\n"},
    };
    for (const Case& c : cases) {
        auto r = parse(std::string(kBase) + "Pos-InputRuleset\nRuleNo Rule\n1 " + c.rule + "\n");
        EXPECT_EQ(r.status, 2) << c.rule;
        // Compares just the end of the output, because the heading before it quotes the rule. The
        // size test matters: with output shorter than the message, the unsigned subtraction would
        // wrap round and substr would throw.
        std::string tail = r.out.size() >= strlen(c.out) ? r.out.substr(r.out.size() - strlen(c.out)) : r.out;
        EXPECT_EQ(tail, c.out) << c.rule;
    }
}

// Sub-value lists may mix commas, ranges and v, with blanks around them. The first input also ends
// a row with a blank, which must not count as another item.
TEST(Reader, IntegerLists) {
    auto r = parse(std::string(kBase) +
                   "GeneralDomains\nAttributeType AttrDomainSize AttrDomName\nstr 10 tree\n"
                   "\nTableOfAttributes\nAttributeNo AttributeName\n1 t.tree\n"
                   "\ntree-AttrStructure\nValueParent ParentValueRank SubvalueList\n"
                   "top 9 1, 3..5 v 8\n"
                   "mid 7 0 \n");
    ASSERT_EQ(r.status, 0) << r.out;
    // tree is the last domain the input defines, and it is expected at the head of the domain
    // list.
    const StructNode* p = st().domains->structs;
    ASSERT_NE(p, nullptr);
    std::string got;
    for (int k = 0; k < 10; ++k)
        if (flag_test(p->subs, k)) got += std::to_string(k);
    // From "1, 3..5 v 8" come 1, then 3, 4 and 5, then 8. Value numbers stay below 10 here, so the
    // digits can be strung together without a separator.
    EXPECT_EQ(got, "13458");
    // Structure rows stay in input order, so the row for mid, with rank 7, follows the one for
    // top.
    EXPECT_EQ(p->next->rank, 7);

    r = parse(std::string(kBase) +
              "GeneralDomains\nAttributeType AttrDomainSize AttrDomName\nstr 10 tree\n"
              "\ntree-AttrStructure\nValueParent ParentValueRank SubvalueList\ntop 9 1.3\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(message_of(r), "integer list syntax violated\n");
}

// Each input breaks a single rule and must give exactly one message. The comparison is exact down
// to the line end: the messages on example repetitions, the promise threshold and the attributes
// to retain end without one. The last says 1 to 3 because kBase has four attributes. In the
// ExamplesToTest case Pos is unknown since test events do not create a class, whereas training
// events do.
TEST(Reader, TableErrors) {
    struct Case {
        std::string input;
        std::string message;
    } cases[] = {
        {"ParametersTable\nExperiment PrettyPrint\n1 yes\n2 no\n4 yes\n", "row out of sequence:  4\n"},
        {"ParametersTable\nExperiment PrettyPrint\n0 maybe\n", "invalid pretty print parameter:  maybe\n"},
        {"ParametersTable\nExperiment ScopeOfSearch\n1 0\n", "scope of search must be greater than zero\n"},
        {"ParametersTable\nExperiment ScopeOfSearch\n1 101\n", "scope of search must be <= 100\n"},
        {"ParametersTable\nExperiment PrintTrainTime\n3 x\n", "row out of sequence:  3\n"},
        {"ParametersTable\nRulesBeforeQuit PrintTrainTime\n5 x\n", "invalid PrintTrainTime option:  5\n"},
        {"ParametersTable\nExperiment NegsBeforeQuit\n1 -2\n", "probe depth -2 must be nonnegative\n"},
        {"ParametersTable\nExperiment RuleWtsToPrint\n1 some\n", "invalid rule weight print option:  some\n"},
        {"ParametersTable\nExperiment GenLevel\n1 best\n", "invalid generalization option:  best\n"},
        {"ParametersTable\nExperiment InterruleRel\n1 xc\n", "invalid interrule relationship option:  xc\n"},
        {"ParametersTable\nExperiment InconsistencyResolve\n1 min\n",
         "invalid inconsistency resolution option:  min\n"},
        {"ParametersTable\nExperiment NoisyData\n1 perhaps\n", "invalid noise parameter:  perhaps\n"},
        {"Unknown\n", "incorrect relational table-name:  Unknown\n"},
        {"ParametersTable\nExperiment Colour\n1 red\n", "incorrect table header:  Colour\n"},
        {"ParametersTable\nExperiment\n1\n", "incorrect table header:  Experiment\n"},
        {"GeneralDomains\nAttributeType AttrDomName\nreal d\n", "invalid value for type:  real\n"},
        {"GeneralDomains\nDiscretizationScope AttrDomName\n1.5 d\n",
         "discretization scope must be between 0.0 and 1.0\n"},
        {"TableOfAttributes\nAttributeNo AttributeName\n1 a.nodomain\n", "domain not defined:  nodomain\n"},
        {"nodomain-ValueNames\nAttrValueNo AttrValueName\n0 a\n", "domain not defined:  nodomain\n"},
        {"strict-CriteriaList\n# CriterionName\n1 maxnew\n", "criteria-table name not defined:  strict\n"},
        {"default-CriteriaList\n# CriterionName\n1 best\n", "invalid criterion option:  best\n"},
        {"default-CriteriaList\n# CriterionName\n1 12\n", "invalid criterion option:  12\n"},
        {"default-CriteriaList\n# CriterionName CriterionTolerance\n1 maxnew 1.2.3\n",
         "invalid numeric item:  1.2.3\n"},
        {kBase + std::string("letters-ValueNames\nAttrValueNo AttrValueName\n9 z\n"), "unknown variable value:  9\n"},
        {kTrainHead + "a 1 a 1 Pos\nExamplesToTrain\nx1 Colour\n", "incorrect table header:  Colour\n"},
        {kTrainHead + "q 1 a 1 Pos\n", "unknown variable value:  q\n"},
        {kTrainHead + "a 3,1 a 1 Pos\n", "invalid linear variable values:  3,1\n"},
        {kTrainHead + "a 1 a 1,3 Pos\n", "invalid cyclic variable values:  1,3\n"},
        {kTrainHead + "a 9 a 1 Pos\n", "integer out of 0-4 range: 9\n"},
        {kTrainHead + "\"a 1 a 1 Pos\n", "Unmatched quotation marks: a 1 a 1 Pos\n"},
        {std::string(kBase) + "ExamplesToTrain\nx1 ExampleRepetitions Class\na 0 Pos\n",
         "example repetitions value 0 must be greater than 0"},
        {std::string(kBase) + "ExamplesToTest\nx1 Class\na Pos\n", "node name not defined:  Pos\n"},
        {kTrainHead + "a 1 a 1 Pos\n\nPos-Children\nSubclass Examples\nsub 2\n", "bad event number for node: 2\n"},
        {"Pos-Children\nSubclass Examples\nsub 1\n", "node name not defined:  Pos\n"},
        {std::string(kBase) + "AttrSelectCriteria\nCriterion SelThreshold\nmin t50\n",
         "unrecognized attribute selection criterion: min\n"},
        {std::string(kBase) + "AttrSelectCriteria\nCriterion SelThreshold\nmax t0\n",
         "promise threshold 0 must be between 1 and 100"},
        {std::string(kBase) + "AttrSelectCriteria\nCriterion SelThreshold\nmax a4\n",
         "number of attributes to retain 4 must be between 1 and 3"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.input);
        EXPECT_EQ(r.status, 2) << c.input;
        // rfind with position 0 can match only at the very start, so this checks a prefix. The
        // quoted line and character vary by case and are left out.
        EXPECT_EQ(r.out.rfind("Syntax error(s) in table definitions.\nCheck in or before line: ", 0), 0u) << r.out;
        EXPECT_EQ(message_of(r), c.message) << c.input;
    }
    // Twelve criteria rows fail at the twelfth.
    std::string crit = "default-CriteriaList\n# CriterionName\n";
    // Eleven rows are within the limit; the twelfth exceeds it, and the heading must name that
    // very row rather than an earlier one.
    for (int k = 1; k <= 12; ++k) crit += std::to_string(k) + " maxnew\n";
    auto r = parse(crit);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(message_of(r), "too many criteria (must be <= 11)\n");
    EXPECT_NE(r.out.find("Check in or before line: 12 maxnew, around char:"), std::string::npos) << r.out;
}

// The heading shows how far the reader has got, not the faulty cell. When maybe ends the input,
// the reader has already moved past its row, so line and character are blank. With "2 yes" behind
// it on the same row, the line is still there and the character is the 2 that would be read next.
TEST(Reader, ErrorHeadingShowsLineAndChar) {
    auto r = parse("ParametersTable\nExperiment PrettyPrint\n1 maybe\n");
    EXPECT_EQ(r.out,
              "Syntax error(s) in table definitions.\n"
              "Check in or before line: , around char:  \n\n"
              "invalid pretty print parameter:  maybe\n");
    r = parse("ParametersTable\nExperiment PrettyPrint\n1 maybe 2 yes\n");
    EXPECT_EQ(r.out.rfind("Syntax error(s) in table definitions.\n"
                          "Check in or before line: 1 maybe 2 yes, around char: 2\n\n",
                          0),
              0u)
        << r.out;
}

// Each row of the table makes one run, linked in row order. The second run names the criteria
// table strict before that table is defined, and this must be accepted.
TEST(Reader, ParametersAndRuns) {
    auto r = parse(
        "ParametersTable\nExperiment PrettyPrint RulesBeforeQuit CriteriaTable\n"
        "1 no 0 default\n2 yes 3 strict\n"
        "\nstrict-CriteriaList\n# CriterionName CriterionTolerance\n1 maxtot 10%\n2 5 0.5\n");
    ASSERT_EQ(r.status, 0) << r.out;
    lum::Run* r1 = st().runs;
    lum::Run* r2 = r1->next;
    ASSERT_NE(r2, nullptr);
    EXPECT_FALSE(r1->PrettyPrint);
    EXPECT_TRUE(r2->PrettyPrint);
    EXPECT_EQ(r2->RulesBeforeQuit, 3);
    EXPECT_DOUBLE_EQ(r2->tolfactor, 0.8);
    const CritTable* c = criteria_named("strict");
    ASSERT_NE(c, nullptr);
    // maxtot is stored under its number, 4; the next row gives its criterion directly as the
    // number 5.
    EXPECT_EQ(c->e[0].num, 4);
    // A percentage is kept as a negative fraction, 10% as -0.1, while a plain 0.5 stays positive.
    // The sign thus tells the two kinds of tolerance apart.
    EXPECT_DOUBLE_EQ(c->e[0].tol, -0.1);
    EXPECT_EQ(c->e[1].num, 5);
    EXPECT_DOUBLE_EQ(c->e[1].tol, 0.5);
    // The number 0 marks the end of the criteria in use.
    EXPECT_EQ(c->e[2].num, 0);
    const CritTable* d = criteria_named("default");
    // This input does not define the default table, so it must exist beforehand, with criteria 1
    // and 2.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->e[0].num, 1);
    EXPECT_EQ(d->e[1].num, 2);
    EXPECT_EQ(d->e[2].num, 0);
}

// Parameters left out of the input are derived from the examples: their number, their classes and
// the attributes. The cases vary the row count and the class names and then show when derivation
// stays away.
TEST(Reader, AutomaticParameters) {
    // Builds n rows over five two-valued attributes, handing out the classes in turn. The
    // attribute table gives no names, yet the columns x0 to x4 are found: default names count from
    // 0 although AttributeNo starts at 1.
    auto rows = [](int n, const std::vector<std::string>& classes) {
        std::string in =
            "TableOfAttributes\nAttributeNo AttrDomainSize\n1 2\n2 2\n3 2\n4 2\n5 2\n"
            "\nExamplesToTrain\nx0 x1 x2 x3 x4 Class\n";
        for (int k = 0; k < n; ++k) {
            // Attribute a gets bit a of the row number, so row 6 reads 0 1 1 0 0. The pattern
            // repeats after 32 rows; with 2000 rows and two classes equal events therefore recur
            // within the same class.
            for (int a = 0; a < 5; ++a) in += std::to_string((k >> a) & 1) + " ";
            in += classes[k % classes.size()] + "\n";
        }
        return in;
    };
    auto r = parse(rows(25, {"Pos", "Neg"}));
    ASSERT_EQ(r.status, 0) << r.out;
    lum::Run* run = st().runs;
    EXPECT_EQ(run->InconsistencyResolve, "pos");
    // The division used for 2000 rows below would give 200000 / (10 * 5 * 25) = 160 here, far more
    // than the 5 expected.
    EXPECT_EQ(run->ScopeOfSearch, 5);
    EXPECT_FALSE(run->NoisyData);
    EXPECT_EQ(run->InterruleRel, "ic");
    EXPECT_EQ(run->GenLevel, "mini");

    r = parse(rows(2000, {"Pos", "Neg"}));
    ASSERT_EQ(r.status, 0) << r.out;
    run = st().runs;
    EXPECT_TRUE(run->NoisyData);
    EXPECT_DOUBLE_EQ(run->tolfactor, 0.74);
    EXPECT_EQ(run->ScopeOfSearch, 2);  // 200000 / (10 * 5 * 2000)
    // log10(2000) is about 3.30, so (3.30 + 2) / 2 + 1 is about 3.65, and the cast cuts it to 3.
    EXPECT_EQ(run->RulesBeforeQuit, static_cast<int>((std::log10(2000.0) + 2) / 2 + 1));
    // log10(50) is about 1.70; 6 - 1.70 = 4.30 is cut to 4.
    EXPECT_EQ(run->NegsBeforeQuit, static_cast<int>(6 - std::log10(50.0)));

    r = parse(rows(30, {"3", "10", "7"}));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(st().runs->InterruleRel, "sc");
    std::vector<std::string> order;
    for (Concept* c = st().concepts; c; c = c->next) order.push_back(c->name);
    // The classes come as 3, 10, 7 with ten rows each, and the concepts must stand by falling
    // number. Sorting the names as text would give 7, 3, 10, so they are compared as numbers.
    EXPECT_EQ(order, (std::vector<std::string>{"10", "7", "3"}));

    // Nothing to count: the defaults stay.
    r = parse("TableOfAttributes\nAttributeNo AttrDomainSize\n1 2\n");
    ASSERT_EQ(r.status, 0) << r.out;
    run = st().runs;
    EXPECT_EQ(run->InconsistencyResolve, "neg");
    EXPECT_EQ(run->ScopeOfSearch, 1);
    EXPECT_EQ(run->InterruleRel, "ic");
    r = parse("ParametersTable\nNoisyData\nyes\n");
    EXPECT_EQ(r.status, 2);  // a single column name
    // A second column makes the table acceptable; PrettyPrint serves here as the companion.
    r = parse("ParametersTable\nNoisyData PrettyPrint\nyes yes\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(st().runs->NoisyData);
    // NoisyData is switched on by hand, but there are no examples to derive a quitting limit from,
    // so it remains 0.
    EXPECT_EQ(st().runs->RulesBeforeQuit, 0);

    // Named columns are not automatic.
    r = parse("ParametersTable\nInconsistencyResolve InterruleRel\nmax dc\n" + rows(25, {"Pos", "Neg"}).substr(0));
    ASSERT_EQ(r.status, 0) << r.out;
    // The same 25 rows gave pos and ic on their own; the named max and dc must win over them.
    EXPECT_EQ(st().runs->InconsistencyResolve, "max");
    EXPECT_EQ(st().runs->InterruleRel, "dc");
    // GenLevel is not named, yet it is spec here, where these rows without a table gave mini.
    EXPECT_EQ(st().runs->GenLevel, "spec");
}

// The columns stand in an unusual order, with the class before the repetitions, so cells must be
// matched by column name.
TEST(Reader, RepetitionsAndKeys) {
    auto r = parse(std::string(kBase) +
                   "ExamplesToTrain\nx1 ExampleKey Class ExampleRepetitions\n"
                   "a first Pos 3\nb second-key Pos 1\n");
    ASSERT_EQ(r.status, 0) << r.out;
    ClassRec* pos = st().classes;
    // wtrain adds up the repetitions, 3 + 1 = 4, whereas ntrain counts the rows.
    EXPECT_EQ(pos->cpt->wtrain, 4);
    EXPECT_EQ(pos->cpt->ntrain, 2);
    EXPECT_EQ(pos->trhead->reps, 3);
    EXPECT_EQ(pos->trhead->key, "first");
    // The longest key sets the length: second-key has 10 characters.
    EXPECT_EQ(st().keylen, 10u);
    EXPECT_TRUE(st().train_reps);
}

TEST(Reader, OptimiserLearnerInput) {
    // The learner input as the optimiser writes it, with 48 tubes and its rules fed back.
    const int N = 48;
    std::string in =
        "ParametersTable\n"
        "InterruleRel GenLevel InputToPrint PrintTrainTime InconsistencyResolve CriteriaTable RemoveFlexRules\n"
        "ic spec 0 no pos default no\n\n"
        "GeneralDomains\nAttributeType AttrDomainSize AttributeCost AttrDomName\n"
        "nom 5 1.00 tube\n\nlin 30 1.00 count\n\n"
        "TableOfAttributes\nAttributeNo AttributeName\n1  no_inlets.count\n2  no_outlets.count\n";
    // The numbers start at 1 again after the two count attributes. Position follows row order, not
    // the number, so x1 has index 2 and, in general, xi has index i + 1.
    for (int i = 1; i <= N; ++i) in += std::to_string(i) + "  x" + std::to_string(i) + ".tube\n";
    in +=
        "\ntube-ValueNames\nAttrValueNo  AttrValueName\n0  inlet\n1  outlet\n2  split\n3  regular\n"
        "4  multisplit\n\ncount-ValueNames\nAttrValueNo  AttrValueName\n";
    // Names run from 1 to 30 over the values 0 to 29, so each name is one more than its value. A
    // cell or rule that says 2 means value 1.
    for (int v = 0; v < 30; ++v) in += std::to_string(v) + (v < 10 ? "  " : " ") + std::to_string(v + 1) + "\n";
    in += "\nExamplesToTrain\nno_inlets  no_outlets  ";
    for (int i = 1; i <= N; ++i) {
        in += "x" + std::to_string(i) + "  ";
        // Breaks the header after x20 and x40. The data rows below are broken at the same places,
        // so both continuation cases are read with 48 tubes.
        if (i % 20 == 0) in += "\\\n";
    }
    in += "Class\n";
    const char* roles[] = {"inlet", "regular", "split", "regular", "outlet", "multisplit"};
    for (int e = 0; e < 6; ++e) {
        in += "2 3 ";
        // Each event shifts the roles by one place, so x1 is inlet in event 0 and regular in event
        // 1.
        for (int i = 0; i < N; ++i) {
            in += std::string(roles[(i + e) % 6]) + " ";
            if (i % 20 == 19) in += "\\\n";
        }
        in += e % 2 ? "Neg\n" : "Pos\n";
    }
    in +=
        "\nPos-LearnedRuleset\n RuleNo  Rule\n"
        "    1   [x3=inlet or outlet] & [no_outlets=2..4]   (t:7, u:3, q:0.5)\n"
        "    2   [x3.x5=split] & [no_inlets=2]   (t:2, u:1, q:0.25)\n";
    auto r = parse(in);
    ASSERT_EQ(r.status, 0) << r.out;
    const State& s = st();
    EXPECT_EQ(s.attrs.size(), static_cast<size_t>(N + 2));
    // The two count attributes take 30 values each and the tubes 5 each: 60 + 240 = 300.
    EXPECT_EQ(s.V, 60 + 5 * N);
    lum::Run* run = s.runs;
    EXPECT_EQ(run->InputToPrint, "0");
    EXPECT_EQ(run->InconsistencyResolve, "pos");
    EXPECT_EQ(run->InterruleRel, "ic");
    EXPECT_EQ(run->GenLevel, "spec");
    EXPECT_EQ(run->PrintTrainTime, "no");
    EXPECT_FALSE(run->RemoveFlexRules);
    // PrettyPrint is not among the columns, so it keeps its default.
    EXPECT_TRUE(run->PrettyPrint);
    ClassRec* pos = findclass(s.classes, "Pos");
    ASSERT_NE(pos, nullptr);
    // Even event numbers are Pos, so events 0, 2 and 4 are counted.
    EXPECT_EQ(pos->ntrain, 3);
    EXPECT_EQ(values(pos->trhead->v, 0), "1");
    EXPECT_EQ(values(pos->trhead->v, 1), "2");
    EXPECT_EQ(values(pos->trhead->v, 2 + 47), "4");  // x48: roles[47 % 6] = multisplit
    EXPECT_TRUE(s.both);
    // The rules arrive under the LearnedRuleset name and must land in the same list as those of an
    // InputRuleset.
    Node* r1 = pos->cpt->inhead;
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(values(r1->v, 4), "0,1");  // x3
    // The ends of a range are looked up as names too: 2..4 becomes the values 1,2,3.
    EXPECT_EQ(values(r1->v, 1), "1,2,3");
    EXPECT_EQ(r1->t, 7);
    Node* r2 = r1->next;
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(values(r2->v, 4), "2");
    // Index 6 is x5, which shares the split (2) of x3 through the dot.
    EXPECT_EQ(values(r2->v, 6), "2");
    EXPECT_EQ(values(r2->v, 0), "1");
}
