/*
 * Reads the table language into the records of the shared state. Each table has a title, a heading
 * line and rows; the title selects the table, the heading line is turned into a layout of column
 * indexes, and the row loop walks that layout and hands each cell's code to applycell. The keyword
 * lists must be registered before reading starts, and attributes must be known before tables that
 * use them as columns. When continuous attributes need intervals, the input is read twice: once to
 * collect values and once to build the final records.
 */
#include "tables.h"

#include <recio.h>

#include "attrsel.h"
#include "bits.h"
#include "cells.h"
#include "discretize.h"
#include "lexer.h"
#include "nodes.h"
#include "records.h"
#include "state.h"
#include "syntax.h"

namespace lum {

namespace {

// Limits enforced by addtable and addcolumn. The 17 table names and the end entry take 18 of 21
// places, the 82 columns and their end entry 83 of 92.
constexpr int kNumTables = 21;
constexpr int kNumColumns = 92;

// A column that a table may have: heading, table number, the CellCode run for its cells and the
// item type to read. Each table except "on" also has an entry with an empty name and type IT_ROW,
// whose code starts a row instead of handling a cell. Names with a leading blank stand for
// attribute columns and are chosen by the attribute's kind, not by the heading.
struct ColReg {
    const char* name;
    int table, code, type;
};

// clang-format off
const ColReg kColumns[] = {
    {"", 1, CELL_JOB_ROW, IT_ROW}, {"#", 1, CELL_ROW_NUMBER, IT_INT},
        {"JobDescription", 1, CELL_JOB_DESCRIPTION, IT_TEXT},
    {"", 2, CELL_PARAMETERS_ROW, IT_ROW}, {"Experiment", 2, CELL_EXPERIMENT, IT_INT},
        {"InconsistencyResolve", 2, CELL_INCONSISTENCY_RESOLVE, IT_TEXT},
        {"CriteriaTable", 2, CELL_CRITERIA_TABLE, IT_TEXT}, {"InputToPrint", 2, CELL_INPUT_TO_PRINT, IT_TEXT},
        {"PrettyPrint", 2, CELL_PRETTY_PRINT, IT_TEXT}, {"ScopeOfSearch", 2, CELL_SCOPE_OF_SEARCH, IT_INT},
        {"InterruleRel", 2, CELL_INTERRULE_REL, IT_TEXT}, {"NegsBeforeQuit", 2, CELL_NEGS_BEFORE_QUIT, IT_INT},
        {"NoisyData", 2, CELL_NOISY_DATA, IT_TEXT}, {"RulesBeforeQuit", 2, CELL_RULES_BEFORE_QUIT, IT_INT},
        {"RuleQualityTolerance", 2, CELL_RULE_QUALITY_TOLERANCE, IT_INT},
        {"TestingInstructions", 2, CELL_TESTING_INSTRUCTIONS, IT_TEXT},
        {"TestGivenRules", 2, CELL_TEST_GIVEN_RULES, IT_TEXT}, {"GenLevel", 2, CELL_GEN_LEVEL, IT_TEXT},
        {"RemoveFlexRules", 2, CELL_REMOVE_FLEX_RULES, IT_TEXT},
        {"PrintTrainTime", 2, CELL_PRINT_TRAIN_TIME, IT_TEXT},
        {"RuleWtsToPrint", 2, CELL_RULE_WTS_TO_PRINT, IT_TEXT},
    {"", 3, CELL_DOMAIN_ROW, IT_ROW}, {"AttrDomName", 3, CELL_DOMAIN_NAME, IT_TEXT},
        {"AttributeCost", 3, CELL_DOMAIN_COST, IT_REAL}, {"AttributeType", 3, CELL_DOMAIN_TYPE, IT_TEXT},
        {"AttrDomainSize", 3, CELL_DOMAIN_SIZE, IT_INT}, {"DiscretizationScope", 3, CELL_DOMAIN_SCOPE, IT_TEXT},
    {"", 4, CELL_ATTRIBUTE_ROW, IT_ROW}, {"AttributeNo", 4, CELL_ROW_NUMBER, IT_INT},
        {"AttributeName", 4, CELL_ATTRIBUTE_NAME, IT_TEXT}, {"AttributeCost", 4, CELL_ATTRIBUTE_COST, IT_REAL},
        {"AttributeType", 4, CELL_ATTRIBUTE_TYPE, IT_TEXT}, {"AttrDomainSize", 4, CELL_ATTRIBUTE_SIZE, IT_INT},
        {"DiscretizationScope", 4, CELL_ATTRIBUTE_SCOPE, IT_TEXT},
    {"", 5, CELL_VALUE_ROW, IT_ROW}, {"AttrValueNo", 5, CELL_VALUE_NO, IT_INT},
        {"AttrValueName", 5, CELL_VALUE_NAME, IT_TEXT},
    {"", 6, CELL_STRUCTURE_ROW, IT_ROW}, {"ValueParent", 6, CELL_VALUE_PARENT, IT_TEXT},
        {"ParentValueRank", 6, CELL_PARENT_VALUE_RANK, IT_INT}, {"SubvalueList", 6, CELL_SUBVALUE_LIST, IT_LIST},
    {"", 7, CELL_CRITERION_ROW, IT_ROW}, {"#", 7, CELL_ROW_NUMBER, IT_INT},
        {"CriterionName", 7, CELL_CRITERION_NAME, IT_TEXT},
        {"CriterionTolerance", 7, CELL_CRITERION_TOLERANCE, IT_TEXT},
    {"", 8, CELL_TRAIN_ROW, IT_ROW}, {"ExampleNo", 8, CELL_ROW_NUMBER, IT_INT}, {" int", 8, CELL_TRAIN_INT, IT_TEXT},
        {" char", 8, CELL_TRAIN_CHAR, IT_TEXT}, {" real", 8, CELL_TRAIN_REAL, IT_TEXT},
        {"ExampleKey", 8, CELL_TRAIN_KEY, IT_TEXT}, {"ExampleRepetitions", 8, CELL_TRAIN_REPETITIONS, IT_INT},
        {"Class", 8, CELL_TRAIN_CLASS, IT_TEXT},
    {"", 9, CELL_TEST_ROW, IT_ROW}, {"ExampleNo", 9, CELL_ROW_NUMBER, IT_INT}, {" int", 9, CELL_TEST_INT, IT_TEXT},
        {" char", 9, CELL_TEST_CHAR, IT_TEXT}, {" real", 9, CELL_TEST_REAL, IT_TEXT},
        {"ExampleKey", 9, CELL_TEST_KEY, IT_TEXT}, {"ExampleRepetitions", 9, CELL_TEST_REPETITIONS, IT_INT},
        {"Class", 9, CELL_TEST_CLASS, IT_TEXT},
    {"", 10, CELL_RULE_ROW, IT_ROW}, {"RuleNo", 10, CELL_ROW_NUMBER, IT_INT}, {"Rule", 10, CELL_RULE, IT_RULE},
    {"", 12, CELL_RULE_ROW, IT_ROW}, {"RuleNo", 12, CELL_ROW_NUMBER, IT_INT}, {"Rule", 12, CELL_RULE, IT_RULE},
    {"", 11, CELL_CHILDREN_ROW, IT_ROW}, {"Subclass", 11, CELL_SUBCLASS, IT_TEXT},
        {"Examples", 11, CELL_SUBCLASS_EXAMPLES, IT_LIST},
    {"", 14, CELL_AEXPR_ROW, IT_ROW}, {"#", 14, CELL_ROW_NUMBER, IT_INT}, {"aexpr", 14, CELL_AEXPR, IT_AEXPR},
    {"", 15, CELL_LEXPR_ROW, IT_ROW}, {"#", 15, CELL_ROW_NUMBER, IT_INT}, {"lexpr", 15, CELL_LEXPR, IT_LEXPR},
    {"", 16, CELL_TCPX_ROW, IT_ROW}, {"#", 16, CELL_ROW_NUMBER, IT_INT}, {"tcpx", 16, CELL_TCPX, IT_TCPX},
    {"", 17, CELL_ATTRSEL_ROW, IT_ROW}, {"Criterion", 17, CELL_ATTRSEL_CRITERION, IT_TEXT},
        {"SelThreshold", 17, CELL_ATTRSEL_THRESHOLD, IT_TEXT},
};
// clang-format on

// clang-format off
const char* const kTables[] = {"JobName", "ParametersTable", "GeneralDomains", "TableOfAttributes",
                               "ValueNames", "AttrStructure", "CriteriaList", "ExamplesToTrain",
                               "ExamplesToTest", "InputRuleset", "Children", "LearnedRuleset",
                               "on", "arules", "lrules", "inghypo", "AttrSelectCriteria"};
// clang-format on

void register_keywords() {
    // Both lists start empty, so a second reading does not append to the first one's entries. The
    // position in kTables gives the table number: "JobName" is 1 and "AttrSelectCriteria" 17. The
    // numbers in kColumns and the case labels in readheader rely on this order, so a name inserted
    // in the middle would shift them.
    State& s = st();
    s.tabledefs.clear();
    s.coldefs.clear();
    for (int i = 0; i < 17; ++i) addtable(kTables[i], i + 1);
    addtable(" the end", 0);
    for (const ColReg& c : kColumns) addcolumn(c.name, c.table, c.code, c.type);
    addcolumn(" the end", 0, 0, 0);
}

// The result is an index into coldefs, the form in which layout keeps its columns, or -1 for a
// table without a row entry.
int rowstart_of(int table) {
    const State& s = st();
    for (size_t k = 0; k < s.coldefs.size(); ++k)
        if (s.coldefs[k].table == table && s.coldefs[k].type == IT_ROW) return static_cast<int>(k);
    return -1;
}

// Row entries are left out because their name is empty: looking up "" gives -1 and not the row
// entry.
int column_named(int table, const std::string& name) {
    const State& s = st();
    for (size_t k = 0; k < s.coldefs.size(); ++k)
        if (s.coldefs[k].table == table && s.coldefs[k].type != IT_ROW && s.coldefs[k].name == name)
            return static_cast<int>(k);
    return -1;
}

// Called for each heading of a ParametersTable, so a column's presence is enough to clear its
// flag, even if its cells turn out to be missing. Names not listed change nothing.
void auto_off(const std::string& name) {
    State& s = st();
    if (name == "InconsistencyResolve") s.auto_ir = false;
    if (name == "InterruleRel") s.auto_irel = false;
    if (name == "ScopeOfSearch") s.auto_scope = false;
    if (name == "GenLevel") s.auto_gen = false;
    if (name == "NoisyData") s.auto_noisy = false;
    if (name == "RulesBeforeQuit") s.auto_rbq = false;
    if (name == "NegsBeforeQuit") s.auto_nbq = false;
    if (name == "RuleQualityTolerance") s.auto_rqt = false;
}

// Called before a table of examples or rules is read and again at the end of the input, which
// covers inputs without such a table. Once laidout is set, further calls do nothing.
void layout_value_space() {
    State& s = st();
    if (s.laidout) return;
    apply_discretization();
    domAlloc();
}

// Builds layout and the parallel layout_attr from the heading line. Entry 0 is the row entry and
// the headings follow. For an example table headed "ExampleNo color Class" there are four entries,
// and layout_attr holds -1, -1, the index of color and -1.
void read_column_header() {
    State& s = st();
    s.layout.assign(1, rowstart_of(s.curtable));
    s.layout_attr.assign(1, -1);
    bool example = s.curtable == 8 || s.curtable == 9;
    for (;;) {
        readitem(IT_TEXT);
        const Item& it = s.item;
        // If the input ends before the first heading, layout keeps just its row entry, which
        // readtables detects as a table without a readable column.
        if (lex_eoi() && it.text.empty()) break;
        // A single name on the line would give a table without data columns.
        if (it.endtable && s.layout.size() == 1) syntaxerror(15, 0, it.text);
        int col = -1, attr = -1;
        if (example && it.text != "ExampleNo" && it.text != "Class" && it.text != "ExampleKey" &&
            it.text != "ExampleRepetitions") {
            bool found = false;
            attr = findattr(it.text, &found);
            if (!found) syntaxerror(15, 0, it.text);
            const Domain* d = s.attrs[attr].dom;
            col = column_named(s.curtable, "");  // placeholder, replaced below
            // The kind comes from the domain as it stands now, so value names have to be read
            // before the example table: a CON domain gives " real", one with a value list " char"
            // and the rest " int".
            const char* kind = d->type == CON ? " real" : (d->values ? " char" : " int");
            for (size_t k = 0; k < s.coldefs.size(); ++k)
                if (s.coldefs[k].table == s.curtable && s.coldefs[k].name == kind) col = static_cast<int>(k);
        } else {
            col = column_named(s.curtable, it.text);
            if (col < 0) syntaxerror(15, 0, it.text);
            if (s.curtable == 2) auto_off(it.text);
        }
        s.layout.push_back(col);
        s.layout_attr.push_back(attr);
        // The heading stops at the end of its line; the next item belongs to the first row.
        if (it.lineend) break;
    }
    s.rowcount = 0;
}

// These steps need the complete input. Input without examples or rules gets its value space laid
// out here, before the ignored attributes are marked and the parameters are settled.
void finish_reading() {
    State& s = st();
    if (s.have_train && s.have_rules) s.both = true;
    s.layout.clear();
    s.layout_attr.clear();
    layout_value_space();
    build_selection();
    for (size_t i = 0; i < s.attrs.size(); ++i)
        if (s.attrs[i].dom->type == IGN) a_set(s.ignored, static_cast<int>(i));
    autoparams();
}

}  // namespace

// Names are cut to 23 characters, but readheader looks for keywords of at most 20, so a longer
// table name would not be found.
void addtable(const std::string& name, int id) {
    State& s = st();
    if (static_cast<int>(s.tabledefs.size()) >= kNumTables) syntaxerror(41);
    s.tabledefs.push_back({name.substr(0, 23), id, 0, 0});
}

void addcolumn(const std::string& name, int table, int code, int type) {
    State& s = st();
    if (static_cast<int>(s.coldefs.size()) >= kNumColumns) syntaxerror(42);
    s.coldefs.push_back({name.substr(0, 23), table, code, type});
}

// Expects the item that ended the previous table, which is the title of the next. It is split at
// its first dash: "color-ValueNames" gives the prefix "color" and the keyword "ValueNames", while
// a title without a dash serves as both. Both parts are cut to 20 characters.
void readheader() {
    State& s = st();
    const std::string text = s.item.text;
    std::string prefix, keyword;
    size_t dash = text.find('-');
    if (dash == std::string::npos) {
        keyword = text.substr(0, 20);
        prefix = keyword;
    } else {
        prefix = text.substr(0, std::min<size_t>(dash, 20));
        keyword = text.substr(dash + 1, 20);
    }
    int id = -1;
    for (const ColumnDef& t : s.tabledefs)
        if (t.table != 0 && t.name == keyword) id = t.table;
    if (id < 0) syntaxerror(7, 0, keyword);

    if (id == 13) return;  // "on": the rows go on with the layout in force
    // Every event and rule already read has a vector of the value space as laid out: attributes
    // added now would lie beyond it.
    if (id == 4 && s.laidout) syntaxerror(7, 0, keyword);
    s.curtable = id;
    switch (id) {
    // A repeated JobName or GeneralDomains table starts its list afresh instead of adding to the
    // earlier one.
    case 1: s.jobs = nullptr; break;
    case 3: s.domains = nullptr; break;
    case 5:
    case 6: {
        Domain* d = domain_named(prefix);
        if (!d) syntaxerror(5, 0, prefix);
        s.curdom = d;
        if (id == 5) {
            d->values = nullptr;
            ValueEntry* tail = nullptr;
            // A CON domain gets maxidx entries without names, another one maxidx + 1 entries with
            // default names. For maxidx 2 that is two unnamed entries, or x0, x1 and x2.
            int last = d->type == CON ? d->maxidx - 1 : d->maxidx;
            // Value lists live to the end, so repeated lists of large domains are bounded too.
            if (s.valuestore.size() + static_cast<size_t>(last + 1) > 4 * static_cast<size_t>(kMaxValues))
                syntaxerror(9, 0, std::to_string(d->maxidx + 1));
            for (int i = 0; i <= last; ++i) {
                s.valuestore.emplace_back();
                // The links of the value list point into valuestore, so that container has to keep
                // its elements in place while it grows.
                ValueEntry* e = &s.valuestore.back();
                if (d->type == CON) {
                    e->kind = 0;
                } else {
                    e->kind = 1;
                    e->name = std::to_string(i);
                    e->name.insert(e->name.begin(), 'x');
                }
                if (tail)
                    tail->next = e;
                else
                    d->values = e;
                tail = e;
            }
        }
        break;
    }
    case 7:
        s.curcrit = criteria_named(prefix);
        if (!s.curcrit) syntaxerror(6, 0, prefix);
        break;
    case 8:
    case 9: layout_value_space(); break;
    case 10:
    case 12:
    case 16: {
        if (id == 16)
            s.have_inghypo = true;
        else
            s.have_rules = true;
        layout_value_space();
        ClassRec* top = nullptr;
        Concept* c = lookup_concept(prefix, &top);
        // Rules for an unknown name go to the class that topclass supplies; the Children table
        // below instead insists on an existing concept and stops with error 19.
        if (!c) {
            top = topclass(prefix);
            c = top->cpt;
        }
        s.tableclass = top;
        s.tableconcept = c;
        break;
    }
    case 11: {
        ClassRec* top = nullptr;
        Concept* c = lookup_concept(prefix, &top);
        if (!c) syntaxerror(19, 0, prefix);
        s.tableclass = top;
        s.tableconcept = c;
        break;
    }
    default: break;
    }
    read_column_header();
}

// The input may open with job rows that have no title or heading, hence the preset JobName layout.
// Each turn of the outer loop reads the rows of one table up to the title that ends it, and
// readheader then sets the layout for the next turn.
void readtables() {
    State& s = st();
    register_keywords();
    s.runs = nullptr;
    s.currun = newrun(true, 1);
    s.curtable = 1;
    s.layout = {rowstart_of(1), column_named(1, "#"), column_named(1, "JobDescription")};
    s.layout_attr = {-1, -1, -1};
    for (;;) {
        s.item.endtable = false;
        int pending = 0;
        bool readable = false;
        for (int c : s.layout)
            if (c >= 0 && s.coldefs[c].type != IT_ROW && s.coldefs[c].type != IT_TCPX &&
                s.coldefs[c].type != IT_AEXPR && s.coldefs[c].type != IT_LEXPR)
                readable = true;
        // With just the row entry in the layout, the loop below would stay at k = 0 and read
        // nothing for ever.
        if (!readable) {
            // A table without a readable column: only the end of the input can follow it.
            if (lex_eoi()) break;
            syntaxerror(15, 0, s.item.text);
        }
        // An example row is one line (long ones continued with a backslash): a row that runs on
        // to the next line lacks a value, and reading on would shift every later example.
        const bool examples = s.curtable == 8 || s.curtable == 9;
        int row_cells = 0, row_line = 0;
        // The index runs round the layout: with three entries it goes 0, 1, 2, 0, until an item
        // carries endtable.
        for (size_t k = 0;; k = (k + 1) % s.layout.size()) {
            const ColumnDef& c = s.coldefs[s.layout[k]];
            if (c.type == IT_ROW) {
                // The row action waits for a cell, because the next item may be the title of
                // another table. Run at once, it would start an extra, empty row at the end of the
                // table.
                pending = c.code;
                row_cells = 0;
                continue;
            }
            bool example_attr = s.layout_attr[k] >= 0;
            readitem(example_attr ? IT_TEXT : c.type);
            // Before the first cell the same marks are normal: they then belong to a new row or to
            // the next title.
            if (examples && row_cells > 0 && (s.item.endtable || s.item.first)) syntaxerror(52, row_line);
            if (s.item.endtable) break;
            if (row_cells++ == 0) row_line = s.item.lineno;
            if (pending) {
                applycell(pending);
                pending = 0;
            }
            s.curcolattr = s.layout_attr[k];
            // A missing cell still counts as part of its row and has set off the row action; just
            // its own action is skipped.
            if (!s.item.missing) applycell(c.code);
        }
        // An empty item at the end of the input means that no table follows. Otherwise the item is
        // a title.
        if (lex_eoi() && s.item.text.empty()) break;
        readheader();
    }
    finish_reading();
}

namespace {

// The pre-pass for continuous attributes: a first reading of the whole input that collects
// their values; true when some need intervals, and the input is then read again.
bool prescanreal() {
    State& s = st();
    s.prepass = true;
    lexinit();
    readtables();
    s.prepass = false;
    return compute_cuts();
}

}  // namespace

// If the first pass finds no need for intervals, its records stand. Otherwise the cuts and the
// output sink are carried over reset_state by hand, so anything else that must survive the reset
// has to be saved and put back here as well.
void read_input(const std::string& input) {
    // The caller's text may live in the state. A Ctrl-Z ends it.
    const std::string text(recio::beforeEndMark(input));
    State& s = st();
    void* sink = s.sink;
    s.input = text;
    if (!prescanreal()) return;
    std::vector<std::vector<double>> cuts = std::move(s.cuts);
    std::vector<bool> hascuts = std::move(s.hascuts);
    std::vector<int> widths = std::move(s.cutwidth);
    // Taken after the first pass, so that an output error recorded during it is not lost in the
    // reset.
    const int sink_error = s.sink_error;
    reset_state();
    State& t = st();
    t.sink = sink;
    t.sink_error = sink_error;
    t.input = text;
    t.cuts = std::move(cuts);
    t.hascuts = std::move(hascuts);
    t.cutwidth = std::move(widths);
    lexinit();
    readtables();
}

}  // namespace lum
