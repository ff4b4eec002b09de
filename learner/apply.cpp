// What every cell of the table language does to the records.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "attrsel.h"
#include "bits.h"
#include "cells.h"
#include "children.h"
#include "discretize.h"
#include "nodes.h"
#include "out.h"
#include "records.h"
#include "syntax.h"
#include "tables.h"
#include "values.h"

namespace lum {

namespace {

// Carries out one cell of the input tables at a time: applycell takes the cell's code, reads the
// text or number in st().item and stores it in the records. Control depends on the order of cells:
// a row cell creates or clears the current record, and the cells after it fill that record through
// pointers such as curdom, curevent and curparent. The helpers before it parse single values and
// link examples to classes and concepts. Refused input goes to syntaxerror or cellerror, which the
// code relies on not to return.
const char* const kCriteria[] = {"maxnew",   "minsel", "mincost", "maxtot",    "maxsel", "newvsneg",
                                 "totvsneg", "minref", "maxgain", "newdifneg", "minent"};

std::string field(const std::string& t, size_t n = 20) { return t.substr(0, n); }

// A continuous attribute's value names are numbers below this in magnitude.
constexpr double kLargestValueName = 1e15;

// The integer of the item; beyond the range of int it saturates (such values are refused as
// out of range where they matter, never converted with overflow).
int ival() {
    // The limits lie inside int's range of about 2.147e9, so the cast below is defined. It drops
    // the fraction: 3.7 becomes 3.
    double x = st().item.value;
    if (x >= 2e9) return 2000000000;
    if (x <= -2e9) return -2000000000;
    return static_cast<int>(x);
}

// A prefix is enough, and case counts. Types that share a first letter need two: "in" and "ig",
// "cy" and "co"; a lone "i" or "c" is refused.
void set_type(Domain* d, const std::string& t) {
    auto starts = [&](const char* p) { return t.compare(0, std::char_traits<char>::length(p), p) == 0; };
    if (starts("n"))
        d->type = NOM;
    else if (starts("l"))
        d->type = LIN;
    else if (starts("in"))
        d->type = INT;
    else if (starts("cy"))
        d->type = CYC;
    else if (starts("s"))
        d->type = STR;
    else if (starts("co"))
        d->type = CON;
    else if (starts("ig"))
        d->type = IGN;
    else
        syntaxerror(12, 0, t);
}

void set_scope(Domain* d, const std::string& t) {
    // A dash keeps the domain's scope and does not count as a scope given.
    if (t == "-") return;
    double x = std::strtod(t.c_str(), nullptr);
    st().scope_given = true;
    // Both ends are excluded. Text that is no number reads as 0 and is refused with them, and the
    // negated tests also catch a NaN.
    if (!(x > 0.0) || !(x < 1.0)) syntaxerror(43);
    d->scope = x;
}

void set_cost(Domain* d) { d->cost = std::trunc(st().item.value); }

void set_size(Domain* d) {
    const Item& it = st().item;
    if (!(it.value >= 1 && it.value <= kMaxValues)) cellerror(9, (it.value < 0 ? "-" : "") + it.text);
    // The highest index is stored, not the count: size 4 gives maxidx 3.
    d->maxidx = ival() - 1;
}

// Reads at most 20 characters of a criterion's tolerance. A percentage is stored as a negative
// fraction, so the sign tells relative from absolute: "20%" becomes -0.2 and "3" stays 3.
void criterion_tolerance(CritTable* c, const std::string& t) {
    State& s = st();
    bool relative = false, dot = false;
    std::string num;
    for (size_t k = 0; k < t.size() && k < 20; ++k) {
        char ch = t[k];
        if (ch == '%') {
            relative = true;
            break;
        }
        if (ch == ' ') ch = '0';
        if (ch == '.' && !dot) {
            // A second point fails this test and then the digit test, so it is refused.
            dot = true;
        } else if (!is_digit(ch)) {
            syntaxerror(9, 0, t);
        }
        num += ch;
    }
    double x = num.empty() ? 0.0 : std::strtod(num.c_str(), nullptr);
    // rowcount starts at 1 for the first row, the entries at 0. A row outside the eleven entries
    // is ignored.
    int e = s.rowcount - 1;
    if (!c || e < 0 || e > 10) return;
    c->e[e].tol = relative ? -x / 100.0 : x;
}

// Puts the event itself on the class's list and a new reference to it on the concept's list, since
// an event node can be linked into one list only. Training also adds the event's repetitions to
// the concept's weight, as they stand at this moment.
void add_event_to_class(ClassRec* k, Node* ev, bool test) {
    Concept* c = k->cpt;
    if (test) {
        appendnode(ev, k->tshead, k->tstail);
        ++k->ntest;
        if (c) {
            appendref(newref(ev), c->tshead, c->tstail);
            ++c->ntest;
        }
    } else {
        appendnode(ev, k->trhead, k->trtail);
        ++k->ntrain;
        if (c) {
            appendref(newref(ev), c->trhead, c->trtail);
            ++c->ntrain;
            c->wtrain += ev->reps;
        }
    }
}

// Looks among the top classes, then the subclasses. The name "unknown" gets a class of its own,
// made on first use and kept out of both lists; any other name is an error.
ClassRec* test_class(const std::string& name) {
    State& s = st();
    if (ClassRec* k = findclass(s.classes, name)) return k;
    if (ClassRec* k = findclass(s.subclasses, name)) return k;
    if (name == "unknown") {
        if (!s.unknownclass) {
            s.classstore.emplace_back();
            // The pointer outlives this call, so classstore must be a container that does not move
            // its elements as it grows.
            s.unknownclass = &s.classstore.back();
            s.unknownclass->name = "unknown";
            s.unknownclass->cpt = newconcept("unknown");
        }
        return s.unknownclass;
    }
    syntaxerror(19, 0, name);
}

// Adds sub-value n to p. Up to maxidx, n is a plain value and sets its bit; above that it is the
// rank of another parent, whose bits are merged in. With maxidx 7 and parent 8 holding 0 and 1,
// adding 8 to parent 9 sets bits 0 and 1 there. The merge copies what the other parent holds now,
// so later additions to it do not carry over.
void structure_add(Domain* d, StructNode* p, long n) {
    ++d->structrev;
    if (n <= d->maxidx) {
        if (n >= 0) flag_set(p->subs, static_cast<int>(n));
        return;
    }
    // Checked before the cast to int below, which would otherwise turn a large number into some
    // other rank.
    if (n > INT_MAX) return;
    auto q = d->byrank.find(static_cast<int>(n));
    if (q != d->byrank.end() && q->second != p)
        for (size_t b = 0; b < p->subs.size() && b < q->second->subs.size(); ++b) p->subs[b] |= q->second->subs[b];
}

}  // namespace

// r is read before the switch, so a run chosen by CELL_EXPERIMENT takes effect from the next cell.
// A code without a case does nothing.
void applycell(int code) {
    State& s = st();
    Item& it = s.item;
    const std::string& t = it.text;
    Run* r = s.currun;
    switch (code) {
    case CELL_JOB_ROW: {
        // The store owns the job and the list links it by address, so the store must keep its
        // elements in place. The job goes to the end to keep the input order.
        s.jobstore.emplace_back();
        Job* j = &s.jobstore.back();
        if (!s.jobs) {
            s.jobs = j;
        } else {
            Job* q = s.jobs;
            while (q->next) q = q->next;
            q->next = j;
        }
        s.curjob = j;
        break;
    }
    case CELL_JOB_DESCRIPTION:
        if (s.curjob) s.curjob->text = t.substr(0, 83);
        break;
    case CELL_EXPERIMENT: {
        int n = ival();
        int count = 0;
        Run* sel = nullptr;
        for (Run* q = s.runs; q; q = q->next) {
            ++count;
            if (count == n) sel = q;
        }
        // Runs are numbered without gaps: with two runs, 1 and 2 select, 3 creates a run and 4 is
        // refused. Numbers below 1 select the first run.
        if (n <= 1)
            sel = s.runs;
        else if (n == count + 1)
            sel = newrun(false, n);
        else if (!sel)
            syntaxerror(8, it.lastint);
        s.currun = sel;
        sel->Experiment = n;
        break;
    }
    case CELL_INCONSISTENCY_RESOLVE:
        if (t != "pos" && t != "neg" && t != "maj" && t != "max" && t != "empty") syntaxerror(20, 0, t);
        r->InconsistencyResolve = field(t);
        break;
    case CELL_CRITERIA_TABLE:
        r->CriteriaTable = field(t);
        findcriteria(r->CriteriaTable);
        break;
    case CELL_INPUT_TO_PRINT: r->InputToPrint = field(t); break;
    case CELL_PRETTY_PRINT:
        if (!t.empty() && t[0] == 'y')
            r->PrettyPrint = true;
        else if (!t.empty() && t[0] == 'n')
            r->PrettyPrint = false;
        else
            syntaxerror(39, 0, t);
        break;
    case CELL_SCOPE_OF_SEARCH:
        r->ScopeOfSearch = ival();
        if (r->ScopeOfSearch < 1) syntaxerror(21);
        if (r->ScopeOfSearch > 100) syntaxerror(29);
        break;
    case CELL_INTERRULE_REL:
        if (t != "ic" && t != "dc" && t != "sc") syntaxerror(16, 0, t);
        r->InterruleRel = t;
        break;
    case CELL_NEGS_BEFORE_QUIT:
        if (ival() < 0) syntaxerror(50, ival());
        r->NegsBeforeQuit = ival();
        // A positive count implies noisy data, while 0 leaves the flag alone. Turning noisy data
        // off in the next case resets the count in turn, so the later of the two cells decides.
        if (r->NegsBeforeQuit > 0) r->NoisyData = true;
        break;
    case CELL_NOISY_DATA:
        if (!t.empty() && t[0] == 'y') {
            r->NoisyData = true;
        } else if (!t.empty() && t[0] == 'n') {
            r->NoisyData = false;
            r->NegsBeforeQuit = 0;
        } else {
            syntaxerror(49, 0, t);
        }
        break;
    case CELL_RULES_BEFORE_QUIT:
        if (ival() < 0) syntaxerror(50, ival());
        r->RulesBeforeQuit = ival();
        // A rule limit needs a tolerance factor, so an unset one becomes 0.8.
        if (r->RulesBeforeQuit >= 1 && r->tolfactor == 0.0) r->tolfactor = 0.8;
        break;
    case CELL_RULE_QUALITY_TOLERANCE:
        // The cell is a percentage: 20 gives a factor of 0.8. The next line supplies a rule limit
        // of 2 if none is set, the counterpart of the case above, so the two cells may come in
        // either order.
        r->tolfactor = 1.0 - ival() / 100.0;
        if (r->tolfactor > 0 && r->RulesBeforeQuit == 0) r->RulesBeforeQuit = 2;
        break;
    case CELL_TESTING_INSTRUCTIONS: r->TestingInstructions = t; break;
    // Anything other than the exact word "yes" counts as no, without an error.
    case CELL_TEST_GIVEN_RULES: r->TestGivenRules = t == "yes"; break;
    case CELL_GEN_LEVEL:
        // The full names are tested first; an answer starting with y then means "mini" and one
        // starting with n means "gen".
        if (t == "gen" || t == "spec" || t == "mini")
            r->GenLevel = t;
        else if (!t.empty() && t[0] == 'y')
            r->GenLevel = "mini";
        else if (!t.empty() && t[0] == 'n')
            r->GenLevel = "gen";
        else
            syntaxerror(33, 0, t);
        break;
    case CELL_REMOVE_FLEX_RULES: r->RemoveFlexRules = t == "yes"; break;
    case CELL_PRINT_TRAIN_TIME:
        if (!t.empty() && (t[0] == 'y' || t[0] == 'Y'))
            r->PrintTrainTime = "yes";
        else if (!t.empty() && (t[0] == 'n' || t[0] == 'N'))
            r->PrintTrainTime = "no";
        else
            syntaxerror(18, it.lastint);
        break;
    case CELL_RULE_WTS_TO_PRINT:
        if (t != "no" && t != "rule" && t != "cond" && t != "evt" && t != "all") syntaxerror(37, 0, t);
        r->RuleWtsToPrint = t;
        break;
    case CELL_DOMAIN_ROW: s.curdom = newdomain(); break;
    case CELL_DOMAIN_NAME:
        if (s.curdom) s.curdom->name = field(t, 27);
        break;
    case CELL_DOMAIN_COST:
        if (s.curdom) set_cost(s.curdom);
        break;
    case CELL_DOMAIN_TYPE:
        if (s.curdom) set_type(s.curdom, t);
        break;
    case CELL_DOMAIN_SIZE:
        if (s.curdom) set_size(s.curdom);
        break;
    case CELL_DOMAIN_SCOPE:
        if (s.curdom) set_scope(s.curdom, t);
        break;
    case CELL_ATTRIBUTE_ROW: {
        Attribute a;
        a.dom = newdomain();
        // The size is taken before the push, so a first attribute starts as x0 and stays usable if
        // no name cell follows.
        a.name = "x" + std::to_string(s.attrs.size());
        s.attrs.push_back(a);
        s.nattrs_read = static_cast<int>(s.attrs.size());
        break;
    }
    case CELL_ATTRIBUTE_NAME: {
        if (s.attrs.empty()) break;
        Attribute& a = s.attrs.back();
        // "shade.color" names the attribute shade and its domain color; without a dot the one name
        // serves for both.
        size_t dot = t.find('.');
        std::string name = field(t.substr(0, dot));
        std::string dname = dot == std::string::npos ? name : field(t.substr(dot + 1));
        a.name = name;
        // The own domain is named before the lookup, so that a name without a dot finds a domain
        // even if none was declared under it.
        a.dom->name = name;
        Domain* d = domain_named(dname);
        if (!d) syntaxerror(5, 0, dname);
        if (d != a.dom) {
            // The attribute shares a named domain: its own record leaves the list.
            Domain* own = a.dom;
            if (s.domains == own) {
                s.domains = own->next;
            } else {
                for (Domain* q = s.domains; q; q = q->next)
                    if (q->next == own) {
                        q->next = own->next;
                        break;
                    }
            }
            own->next = nullptr;
            // From here the cost, type, size and scope cells of this attribute write to the shared
            // domain, and so change it for the other attributes that use it.
            a.dom = d;
        }
        break;
    }
    case CELL_ATTRIBUTE_COST:
        if (!s.attrs.empty()) set_cost(s.attrs.back().dom);
        break;
    case CELL_ATTRIBUTE_TYPE:
        if (!s.attrs.empty()) set_type(s.attrs.back().dom, t);
        break;
    case CELL_ATTRIBUTE_SIZE:
        if (!s.attrs.empty()) set_size(s.attrs.back().dom);
        break;
    case CELL_ATTRIBUTE_SCOPE:
        if (!s.attrs.empty()) set_scope(s.attrs.back().dom, t);
        break;
    // Cleared so that a name cell without a number cell before it does not rename the previous
    // row's value.
    case CELL_VALUE_ROW: s.curvalue = nullptr; break;
    case CELL_VALUE_NO: {
        int i = ival();
        ValueEntry* e = s.curdom ? value_entry(s.curdom, i) : nullptr;
        if (!e) syntaxerror(14, 0, t);
        s.curvalue = e;
        break;
    }
    case CELL_VALUE_NAME: {
        ValueEntry* e = s.curvalue;
        Domain* d = s.curdom;
        if (!e || !d) break;
        int len = static_cast<int>(t.size());
        ++d->valuerev;
        // Kind 1 holds a name, cut to 23 characters; the other branch holds a number.
        if (e->kind == 1) {
            e->name = t.substr(0, 23);
            d->width = std::max(d->width, len);
        } else {
            // Read whole, and within what the tables print (a value's whole part as an integer): a
            // decimal comma ("10,5") would leave another number, 1e308 no width at all.
            char* end = nullptr;
            e->num = std::strtod(t.c_str(), &end);
            // Fails on empty text, on anything left after the number and on a magnitude at or
            // above the limit. The negated comparison also refuses a NaN.
            if (end == t.c_str() || *end != '\0' || !(std::fabs(e->num) < kLargestValueName)) cellerror(9, t);
            if (e == d->values) {
                d->width = std::max(d->width, len + 6);
            } else {
                // e is in this list but not its first entry, so the walk ends at the entry before
                // it. The width then covers both numbers: "25" after 10 needs 2 + 2 + 5 = 9.
                ValueEntry* prev = d->values;
                while (prev->next != e) prev = prev->next;
                int digits = static_cast<int>(std::to_string(static_cast<long>(prev->num)).size());
                d->width = std::max(d->width, len + digits + 5);
            }
        }
        break;
    }
    case CELL_STRUCTURE_ROW:
        // Sub-values may come before the rank cell that creates their parent; they wait in
        // heldsubs, which must not carry over from the previous row.
        s.heldsubs.clear();
        s.curparent = nullptr;
        s.pendingparent.clear();
        break;
    case CELL_VALUE_PARENT: s.pendingparent = t.substr(0, 23); break;
    case CELL_PARENT_VALUE_RANK: {
        Domain* d = s.curdom;
        if (!d) break;
        int rank = ival();
        auto found = d->byrank.find(rank);
        // A rank seen before reuses its node, so further rows add to the same set and its first
        // name stays.
        StructNode* p = found == d->byrank.end() ? nullptr : found->second;
        if (!p) {
            // Sub-value sets are bit sets of the domain like the vectors, and bounded with them.
            s.structbytes += static_cast<size_t>(d->maxidx < 0 ? 0 : d->maxidx) / 8 + 1;
            // The sum runs over all parents and is tested before the node is made. A maxidx of 9
            // counts 9 / 8 + 1 = 2 bytes, the same size the set gets below.
            if (s.structbytes > kMaxVectorBytes / 4) {
                pf("memory allocation error in bitsAlloc");
                lum_exit(1);
            }
            s.structstore.emplace_back();
            p = &s.structstore.back();
            p->name = s.pendingparent;
            p->rank = rank;
            p->subs.assign((d->maxidx < 0 ? 0 : d->maxidx) / 8 + 1, 0);
            ++d->structrev;
            if (d->structtail)
                d->structtail->next = p;
            else
                d->structs = p;
            d->structtail = p;
            d->byrank[rank] = p;
        }
        // From here the sub-value cells of this row add directly. The values held so far are added
        // next and the holding list is emptied.
        s.curparent = p;
        for (long n : s.heldsubs) structure_add(d, p, n);
        s.heldsubs.clear();
        break;
    }
    case CELL_SUBVALUE_LIST:
        if (s.curparent && s.curdom) {
            for (long n : it.ints) structure_add(s.curdom, s.curparent, n);
        } else {
            s.heldsubs.insert(s.heldsubs.end(), it.ints.begin(), it.ints.end());
        }
        break;
    case CELL_CRITERION_ROW:
        ++s.rowcount;
        // The limit equals the number of criterion names and of entries in a table.
        if (s.rowcount > 11) syntaxerror(13);
        break;
    case CELL_CRITERION_NAME: {
        int crit = 0;
        if (!t.empty() && is_digit(t[0])) {
            // Nine digits at most keep the result within int; a longer number is cut, and the
            // range check below still applies.
            crit = std::atoi(t.substr(0, 9).c_str());
        } else {
            // The position in the name list plus one is the criterion's number: "minsel" is 2.
            for (int k = 0; k < 11; ++k)
                if (t == kCriteria[k]) crit = k + 1;
        }
        if (crit < 1 || crit > 11) syntaxerror(38, 0, t);
        CritTable* c = s.curcrit;
        int e = s.rowcount - 1;
        if (!c || e < 0 || e > 10) break;
        c->e[e].num = crit;
        // Resets the entry after this one, so that a shorter table does not run on into entries
        // set earlier.
        if (s.rowcount < 11) c->e[e + 1] = Crit{};
        break;
    }
    case CELL_CRITERION_TOLERANCE: criterion_tolerance(s.curcrit, t); break;
    case CELL_TRAIN_ROW:
        ++s.ntrainex;
        s.curevent = newevent();
        // Without this, a repetitions cell read before the class cell would change the weight of
        // the previous example's class.
        s.curevclass = nullptr;
        s.pendingreals.clear();
        s.pendingattrs.clear();
        break;
    case CELL_TEST_ROW:
        s.curevent = newevent();
        s.curevclass = nullptr;
        break;
    case CELL_TRAIN_INT:
    case CELL_TRAIN_CHAR:
    case CELL_TRAIN_REAL:
    case CELL_TEST_INT:
    case CELL_TEST_CHAR:
    case CELL_TEST_REAL:
        // A negative column means that no attribute belongs to the cell, which is then skipped.
        if (s.curevent && s.curcolattr >= 0) {
            setexamplecell(t, s.curevent->v, s.curcolattr, code);
            if (code == CELL_TRAIN_REAL) collect_real(s.curcolattr, t);
            if (code == CELL_TRAIN_REAL || code == CELL_TEST_REAL) {
                // The text of a real is kept beside the coded value, in a list with a place for
                // every attribute; the resize keeps the texts already stored.
                s.curevent->rtext.resize(s.attrs.size());
                s.curevent->rtext[s.curcolattr] = t.substr(0, 26);
            }
        }
        break;
    case CELL_TRAIN_KEY:
    case CELL_TEST_KEY:
        if (s.curevent) {
            s.curevent->key = t.substr(0, 24);
            // Training and test keys keep separate greatest lengths, measured after the cut to 24
            // characters.
            size_t& kl = code == CELL_TRAIN_KEY ? s.keylen : s.testkeylen;
            kl = std::max(kl, s.curevent->key.size());
        }
        break;
    case CELL_TRAIN_REPETITIONS:
    case CELL_TEST_REPETITIONS: {
        int rep = ival();
        if (rep < 1) syntaxerror(45, rep);
        // Training and test repetitions add to the same sum, so the limit holds for both together.
        s.weightsum += rep;
        if (s.weightsum > kMaxTotalWeight) cellerror(9, it.text);
        if (rep > 1) (code == CELL_TRAIN_REPETITIONS ? s.train_reps : s.test_reps) = true;
        if (!s.curevent) break;
        int old = s.curevent->reps;
        s.curevent->reps = rep;
        // If the class cell came first, the weight already holds the old count and takes the
        // difference: from 1 to 5 adds 4. If the class comes later, add_event_to_class adds the
        // new count.
        if (code == CELL_TRAIN_REPETITIONS && s.curevclass && s.curevclass->cpt) s.curevclass->cpt->wtrain += rep - old;
        break;
    }
    case CELL_TRAIN_CLASS: {
        if (!s.curevent) break;
        ClassRec* k = topclass(t);
        s.have_train = true;
        {
            // Counts the classes ahead of k to get its zero-based place in the list.
            int pos = 0;
            for (ClassRec* q = s.classes; q && q != k; q = q->next) ++pos;
            collect_class(pos);
        }
        add_event_to_class(k, s.curevent, false);
        s.curevclass = k;
        break;
    }
    case CELL_TEST_CLASS: {
        if (!s.curevent) break;
        // Cut to 23 characters, the length at which subclass names are stored, so that a long name
        // still matches.
        ClassRec* k = test_class(t.substr(0, 23));
        s.have_test = true;
        add_event_to_class(k, s.curevent, true);
        s.curevclass = k;
        break;
    }
    case CELL_RULE_ROW: ++s.rowcount; break;
    case CELL_RULE:
        if (it.rule && s.tableconcept) appendnode(it.rule, s.tableconcept->inhead, s.tableconcept->intail);
        break;
    case CELL_CHILDREN_ROW:
        s.rowcount = 0;
        s.curchild = nullptr;
        break;
    case CELL_SUBCLASS: {
        Concept* parent = s.tableconcept;
        if (!parent) break;
        std::string nm = t.substr(0, 23);
        Concept* child = nullptr;
        Concept* last = nullptr;
        // Takes the first child of that name and remembers the last one, so that a new child can
        // be appended without a second walk.
        for (Concept* c = parent->subs; c; c = c->next) {
            if (c->name == nm && !child) child = c;
            last = c;
        }
        if (!child) {
            child = newconcept(nm);
            if (last)
                last->next = child;
            else
                parent->subs = child;
        }
        s.curchild = child;
        // The subclass list holds one record per name. If another parent already has a child of
        // this name, the new concept gets no record, and a test class of that name resolves to the
        // earlier one.
        if (!findclass(s.subclasses, nm)) {
            s.classstore.emplace_back();
            ClassRec* k = &s.classstore.back();
            k->name = nm;
            k->cpt = child;
            if (!s.subclasses) {
                s.subclasses = k;
            } else {
                ClassRec* q = s.subclasses;
                while (q->next) q = q->next;
                q->next = k;
            }
        }
        break;
    }
    case CELL_SUBCLASS_EXAMPLES: pickexamples(it.ints); break;
    case CELL_AEXPR_ROW:
    case CELL_LEXPR_ROW:
    case CELL_TCPX_ROW: ++s.rowcount; break;
    case CELL_ATTRSEL_ROW:
        s.attrselect_on = true;
        // A new row starts from defaults, so nothing of an earlier selection remains.
        s.attrsel = AttrSelect{};
        break;
    case CELL_ATTRSEL_CRITERION:
        if (t == "max")
            s.attrsel.max = true;
        else if (t == "avg")
            s.attrsel.max = false;
        else
            syntaxerror(46, 0, t);
        break;
    case CELL_ATTRSEL_THRESHOLD: {
        if (t.empty() || (t[0] != 't' && t[0] != 'a')) syntaxerror(46, 0, t);
        // The letter is followed by a number: "t10" sets a threshold of 10, "a3" a count of 3.
        // Missing digits read as 0, which both range checks refuse. With five attributes the
        // largest count is a4.
        long n = std::strtol(t.c_str() + 1, nullptr, 10);
        int A = static_cast<int>(s.attrs.size());
        if (t[0] == 't') {
            if (n < 1 || n > 100) syntaxerror(47, n);
        } else if (n < 1 || n > A - 1) {
            syntaxerror(48, n);
        }
        s.attrsel.threshold_t = t[0] == 't';
        s.attrsel.number = static_cast<int>(n);
        break;
    }
    default: break;
    }
}

}  // namespace lum
