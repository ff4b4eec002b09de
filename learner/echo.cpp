/*
 * Prints the run's input back as tables. echoinput walks the letters of InputToPrint and requests
 * tables by number through prttable, while the echo functions each write the header and rows of
 * one kind of table from the shared state. prtvaluepad is the common cell printer; for continuous
 * attributes it depends on g_event, which echo_examples sets for the row being printed. s.run must
 * point to the run before the parameter table is written, and echoinput takes care of that first.
 */
#include "echo.h"

#include <algorithm>
#include <cstring>

#include "bits.h"
#include "lexer.h"
#include "out.h"
#include "print.h"
#include "records.h"
#include "syntax.h"

namespace lum {

namespace {

// The position is the criterion code minus 1 and must stay in step with the cases of
// criterionvalue: maxnew is code 1 and minent code 11.
const char* const kCritNames[] = {"maxnew",   "minsel", "mincost", "maxtot",    "maxsel", "newvsneg",
                                  "totvsneg", "minref", "maxgain", "newdifneg", "minent"};

// A minus sign counts as a character too, so -12 has width 3.
int digits(int v) { return static_cast<int>(std::to_string(v).size()); }

int nvalues(const Domain* d) { return d->maxidx + 1; }

void scope_cell(const Domain* d, const char* con_fmt, const char* other) {
    // con_fmt must hold exactly one floating-point conversion, since the scope is its only
    // argument.
    if (d->type == CON)
        pf(con_fmt, d->scope);
    else
        ps(other);
}

// The continuous cell text of the event being printed, by attribute.
const Node* g_event = nullptr;

}  // namespace

void prtvaluepad(int v, int attr, int width) {
    const State& s = st();
    // Continuous cells show the text as it was read and ignore v. Without a current event, or when
    // its text list is too short, the cell is just blanks. Longer text is not cut to the width.
    if (attr >= 0 && s.attrs[attr].dom->type == CON) {
        std::string text;
        if (g_event && attr < static_cast<int>(g_event->rtext.size())) text = g_event->rtext[attr];
        ps(text);
        for (int k = static_cast<int>(text.size()); k < width; ++k) pc(' ');
        return;
    }
    const ValueEntry* e = attr >= 0 ? value_entry(s.attrs[attr].dom, v) : nullptr;
    // Only entries of kind 1 carry a name; the numeric bounds made by discretization have kind 0
    // and fall through to the plain number. An attr of -1 also ends there, which lets callers pad
    // numbers unrelated to an attribute.
    if (e && e->kind == 1 && v >= 0) {
        prtnamepad(e->name, width);
    } else {
        pf("%d", v);
        for (int k = digits(v); k < width; ++k) pc(' ');
    }
}

void echo_jobs() {
    ps("    #   JobDescription\n");
    int n = 1;
    for (const Job* j = st().jobs; j; j = j->next, ++n) {
        char q = '"';
        // Picks a quote that does not occur in the text: double by default, single if the text
        // holds a double one, and a blank if it holds both.
        if (j->text.find('"') != std::string::npos) q = j->text.find('\'') != std::string::npos ? ' ' : '\'';
        pf("%5d   ", n);
        pc(q);
        ps(j->text);
        pf("%c\n", q);
    }
}

void echo_parameters() {
    const State& s = st();
    const Run* r = s.run;
    bool rbq = false;
    // The columns appear as soon as one run uses the setting, so the tables of all runs keep the
    // same shape.
    for (const Run* q = s.runs; q; q = q->next)
        if (q->RulesBeforeQuit != 0) rbq = true;
    ps("  Experiment   InterruleRel   InputToPrint  PrintTrainTime");
    if (rbq) ps("  RulesBeforeQuit  RuleQualityTolerance");
    if (s.have_test) ps("  TestingInstructions");
    ps("\n");
    // The precision in formats such as %-13.13s cuts long names as well as padding short ones,
    // which keeps the columns aligned.
    pf("%11d      %-13.13s %-15.15s    %-3.3s     ", r->Experiment, r->InterruleRel.c_str(), r->InputToPrint.c_str(),
       r->PrintTrainTime.c_str());
    if (rbq) pf("    %-11d              %g              ", r->RulesBeforeQuit, r->tolfactor);
    if (s.have_test) ps(r->TestingInstructions);
    ps("\n");
    ps("\n  ParametersTable\n");
    ps(" Experiment  InconsistencyResolve  GenLevel  RuleWtsToPrint  ScopeOfSearch\n");
    pf("%10d       %-19.19s%-10.10s%-18.18s%-13d", r->Experiment, r->InconsistencyResolve.c_str(), r->GenLevel.c_str(),
       r->RuleWtsToPrint.c_str(), r->ScopeOfSearch);
    ps("\n");
    ps("\n  ParametersTable\n");
    ps(" Experiment  CriteriaTable  NoisyData");
    // Unlike RulesBeforeQuit, this column depends on the current run alone.
    if (r->NoisyData) ps("  NegsBeforeQuit");
    ps("\n");
    pf("%10d      %-11.11s", r->Experiment, r->CriteriaTable.c_str());
    if (r->NoisyData)
        pf("   yes       %d", r->NegsBeforeQuit);
    else
        ps("   no");
    ps("\n");
}

void echo_domains() {
    const State& s = st();
    ps("   AttributeType   AttributeSize   AttributeCost   ");
    if (s.scope_given) ps("DiscretizationScope  ");
    ps("AttributeName\n");
    for (const Domain* d = s.domains; d; d = d->next) {
        ps("     ");
        ps(typekeyword(d->type));
        pf("%16d%19.2f        ", nvalues(d), d->cost);
        if (s.scope_given) scope_cell(d, "%14.2f              ", "          -               ");
        pf("%-20.20s\n", d->name.c_str());
    }
}

void echo_attributes() {
    const State& s = st();
    ps("  #   AttributeType   AttributeSize   AttributeCost   ");
    if (s.attrselect_on) ps("selected   promise   ");
    if (s.scope_given) ps("DiscretizationScope  ");
    ps("AttributeName\n");
    for (size_t i = 0; i < s.attrs.size(); ++i) {
        const Attribute& a = s.attrs[i];
        pf("%4d     ", static_cast<int>(i) + 1);
        ps(typekeyword(a.dom->type));
        pf("%16d%19.2f        ", nvalues(a.dom), a.dom->cost);
        if (s.attrselect_on) {
            // The flags are packed eight to a byte, so the byte index is checked before the bit is
            // read. An attribute beyond the end counts as not selected.
            bool sel = i / 8 < s.selected.size() && flag_test(s.selected, static_cast<int>(i));
            pf("%8s", sel ? "yes" : "no");
            // The promise is truncated to a whole number, so 0.9 prints as 0.
            pf("%10d    ", static_cast<int>(i < s.promise.size() ? s.promise[i] : 0.0));
        }
        if (s.scope_given) scope_cell(a.dom, "%5.2f             ", "   -              ");
        prtname(a.name);
        pf(".%-20s\n", a.dom->name.c_str());
    }
}

void echo_valuenames(const std::string& name) {
    ps("   AttrValueNo   AttributeValue\n");
    const Domain* d = domain_named(name);
    if (!d) return;
    int k = 0;
    // Numbering starts at 0, unlike the attribute table, so that it matches the value numbers
    // shown in the structure table.
    for (const ValueEntry* e = d->values; e; e = e->next, ++k) {
        if (d->type == CON)
            pf("%6d           %1.2f\n", k, e->num);
        else
            pf("%6d           %s\n", k, e->name.c_str());
    }
}

void echo_structure(const std::string& name) {
    const State& s = st();
    const Domain* d = nullptr;
    bool found = false;
    // An attribute name wins over a domain name when both match. Unlike the value name table, an
    // unknown name ends the program here.
    int a = findattr(name, &found);
    if (found)
        d = s.attrs[a].dom;
    else
        d = domain_named(name);
    if (!d) {
        pf("Postpro:Unknown domain name:  %s\n", name.c_str());
        lum_exit(kInputErrorStatus);
    }
    ps("  AttributeValueParent   ValueParentRank    SubvalueList\n");
    for (const StructNode* p = d->structs; p; p = p->next) {
        ps("  ");
        prtnamepad(p->name, 24);
        // Passing -1 as the attribute prints the rank as a bare number instead of looking up a
        // value name.
        prtvaluepad(p->rank, -1, 19);
        bool first = true;
        // Members are the set bits of subs, so bits 0, 2 and 3 print as 0,2,3. The size check
        // covers a bit set shorter than the domain.
        for (int k = 0; k <= d->maxidx; ++k)
            if (k / 8 < static_cast<int>(p->subs.size()) && flag_test(p->subs, k)) {
                if (!first) pc(',');
                pf("%1d", k);
                first = false;
            }
        ps("\n");
    }
    ps("\n");
}

void echo_criteria(const std::string& name) {
    ps("    #   CriterionName   CriterionTolerance\n");
    const CritTable* c = criteria_named(name);
    if (!c) return;
    // The list ends at the first zero code, as it does for applycriteria, though that function
    // consults no more than the first three entries.
    for (int k = 0; k < 11 && c->e[k].num != 0; ++k) {
        pf("%5d       ", k + 1);
        int n = c->e[k].num;
        prtnamepad(n >= 1 && n <= 11 ? kCritNames[n - 1] : "", 10);
        // A negative tolerance is a fraction of the score range and is shown as a percentage:
        // -0.25 prints as 25.00%.
        if (c->e[k].tol < 0)
            pf("%8.2f%c\n", -100.0 * c->e[k].tol, '%');
        else
            pf("%9.2f\n", c->e[k].tol);
    }
}

void echo_examples(const std::string& name, bool test) {
    const State& s = st();
    const ClassRec* k = findclass(s.classes, name);
    int A = static_cast<int>(s.attrs.size());
    std::vector<int> w(A);
    for (int i = 0; i < A; ++i) {
        const Attribute& a = s.attrs[i];
        // Each column fits the longer of the attribute name and the domain's widest value, plus
        // three blanks; names of one or two characters count as if they needed 5.
        w[i] = a.name.size() < 3 ? 5 : static_cast<int>(a.name.size()) + 3;
        if (a.dom) w[i] = std::max(w[i], a.dom->width + 3);
    }
    bool reps = test ? s.test_reps : s.train_reps;
    int keylen = static_cast<int>(s.keylen);
    ps(" ExampleNo  ");
    if (keylen > 0) {
        ps("ExampleKey   ");
        for (int b = 0; b < keylen - 13; ++b) pc(' ');
    }
    for (int i = 0; i < A; ++i) prtnamepad(s.attrs[i].name, w[i]);
    if (reps) ps("ExampleRepetitions");
    ps("\n");
    // An unknown class still gets the header, but no rows.
    if (!k) return;
    int row = 1;
    for (const Node* e = test ? k->tshead : k->trhead; e; e = e->next, ++row) {
        // prtvaluepad reads the original text of continuous cells through this pointer, so it must
        // follow the row.
        g_event = e;
        pf("%5d        ", row);
        if (keylen > 0) {
            pf("%s   ", e->key.c_str());
            for (int b = static_cast<int>(e->key.size()); b < keylen; ++b) pc(' ');
        }
        for (int i = 0; i < A; ++i) {
            // An attribute that admits all its values is printed as a star; otherwise only the
            // first value in its set is shown.
            if (a_all(e->v, i)) {
                pc('*');
                for (int b = 1; b < w[i]; ++b) pc(' ');
            } else {
                prtvaluepad(firstvalue(e->v, i), i, w[i]);
            }
        }
        if (reps) pf("%d", e->reps);
        ps("\n");
    }
    // Clearing the pointer stops later calls of prtvaluepad from showing text of the last example.
    g_event = nullptr;
}

void echo_inputrules(const std::string& name) {
    ps(" RuleNo  Rule\n");
    const Concept* c = lookup_concept(name, nullptr);
    if (!c) return;
    int n = 1;
    for (const Node* r = c->inhead; r; r = r->next, ++n) {
        pf("%5d   ", n);
        prtcpx(r, false);
        ps("\n");
    }
}

void prtchildren(const Concept* c) {
    // A concept without children gets no table. The others print their own table before those of
    // their descendants, so parents come first.
    if (!c || !c->subs) return;
    prttable(11, c->name);
    for (const Concept* q = c->subs; q; q = q->next) prtchildren(q);
}

void echoinput(Run* run) {
    State& s = st();
    // echo_parameters reads the run from the state, so this has to be set before a table is
    // requested.
    s.run = run;
    // Codes after the 21st character are ignored without a message.
    std::string codes = run->InputToPrint.substr(0, 21);
    char lastkind = 0;
    for (char c : codes) {
        // strchr also finds the terminating null of its string, so a null character has to be
        // rejected separately.
        if (c == '\0' || !std::strchr(" 0tpdnvcihsbefalxmqwz", c)) {
            pf("\n");
            pf(" bad echo code--%c--ignored\n", c);
            pf("\n");
            continue;
        }
        switch (c) {
        case 't': prttable(1, " "); break;
        case 'p': prttable(2, " "); break;
        case 'd': prttable(3, " "); break;
        case 'v': prttable(4, " "); break;
        case 'n':
            for (const Domain* d = s.domains; d; d = d->next)
                if (d->values) prttable(5, d->name);
            break;
        case 's':
            for (const Domain* d = s.domains; d; d = d->next)
                if (d->structs) prttable(6, d->name);
            break;
        case 'c': prttable(7, run->CriteriaTable); break;
        case 'e':
        case 'q':
        case 'f': {
            // The letter f repeats the kind of the last e or q, and means e when neither came
            // before. The codes qf therefore request table 9 twice per class, while f alone
            // requests table 8.
            char kind = c == 'f' ? (lastkind ? lastkind : 'e') : c;
            if (c != 'f') lastkind = c;
            for (const ClassRec* k = s.classes; k; k = k->next) prttable(kind == 'q' ? 9 : 8, k->name);
            break;
        }
        case 'h':
        case 'i':
            for (const ClassRec* k = s.classes; k; k = k->next)
                if (k->cpt) prttable(10, k->name);
            break;
        case 'b':
            for (const ClassRec* k = s.classes; k; k = k->next) prtchildren(k->cpt);
            break;
        case 'a': prttable(14, " "); break;
        case 'l': prttable(15, " "); break;
        // Accepted letters without a table of their own, such as x, m, w and z, end up here and
        // print nothing.
        default: break;
        }
    }
}

}  // namespace lum
