/*
 * Keeps runs, domains, criteria tables and classes as linked lists over records stored in the
 * shared state's deques, where appending leaves earlier pointers valid. The lookups return null
 * when no name matches, while topclass and findcriteria create what they do not find. autoparams
 * then fills the run settings still marked automatic from the training counts, the number of
 * attributes and the value space, so these must be in place before it is called.
 */
#include "records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "nodes.h"

namespace lum {

// The first run is experiment 1 with PrettyPrint on; later ones take number and have it off. The
// criteria table the run names by default is made here if absent.
Run* newrun(bool first, int number) {
    State& s = st();
    s.runstore.emplace_back();
    Run* r = &s.runstore.back();
    r->Experiment = first ? 1 : number;
    r->PrettyPrint = first;
    findcriteria(r->CriteriaTable);
    if (!s.runs) {
        s.runs = r;
    } else {
        Run* t = s.runs;
        while (t->next) t = t->next;
        t->next = r;
    }
    return r;
}

CritTable* criteria_named(const std::string& name) {
    for (CritTable* c = st().crits; c; c = c->next)
        if (c->name == name) return c;
    return nullptr;
}

// Returns whether the table was already there; if not, makes one at the head of the list with
// criteria 1 and 2, both at tolerance 0.
bool findcriteria(const std::string& name) {
    if (criteria_named(name)) return true;
    State& s = st();
    s.critstore.emplace_back();
    CritTable* c = &s.critstore.back();
    c->name = name.substr(0, 27);
    c->e[0] = {1, 0.0};
    c->e[1] = {2, 0.0};
    c->next = s.crits;
    s.crits = c;
    return false;
}

Domain* newdomain() {
    State& s = st();
    s.domstore.emplace_back();
    Domain* d = &s.domstore.back();
    if (!s.domains) {
        s.domains = d;
    } else {
        Domain* t = s.domains;
        while (t->next) t = t->next;
        t->next = d;
    }
    return d;
}

Domain* domain_named(const std::string& name) {
    for (Domain* d = st().domains; d; d = d->next)
        if (d->name == name) return d;
    return nullptr;
}

ClassRec* findclass(ClassRec* list, const std::string& name) {
    for (; list; list = list->next)
        if (list->name == name) return list;
    return nullptr;
}

// Only the first 23 characters count, so longer names that agree in them share one class. A new
// class and its concept are appended to two separate lists, which stay in the same order until
// autoparams sorts the concepts.
ClassRec* topclass(const std::string& name) {
    State& s = st();
    std::string nm = name.substr(0, 23);
    if (ClassRec* k = findclass(s.classes, nm)) return k;
    s.classstore.emplace_back();
    ClassRec* k = &s.classstore.back();
    k->name = nm;
    k->cpt = newconcept(nm);
    if (!s.classes) {
        s.classes = k;
    } else {
        ClassRec* t = s.classes;
        while (t->next) t = t->next;
        t->next = k;
    }
    if (!s.concepts) {
        s.concepts = k->cpt;
    } else {
        Concept* t = s.concepts;
        while (t->next) t = t->next;
        t->next = k->cpt;
    }
    ++s.nclasses;
    return k;
}

namespace {

Concept* search_subs(Concept* c, const std::string& name) {
    for (; c; c = c->next) {
        if (c->name == name) return c;
        if (Concept* f = search_subs(c->subs, name)) return f;
    }
    return nullptr;
}

// Reorders the concept list by key, largest first, equal keys keeping their order.
template <class Key> void order_concepts(Key key) {
    State& s = st();
    std::vector<Concept*> v;
    for (Concept* c = s.concepts; c; c = c->next) v.push_back(c);
    std::stable_sort(v.begin(), v.end(), [&](Concept* a, Concept* b) { return key(a) > key(b); });
    s.concepts = nullptr;
    for (size_t i = v.size(); i-- > 0;) {
        v[i]->next = s.concepts;
        s.concepts = v[i];
    }
}

}  // namespace

Concept* lookup_concept(const std::string& name, ClassRec** top) {
    // Two passes, so that a top-level name wins over an equal sub-concept name in an earlier
    // class; top is left untouched when nothing matches.
    for (ClassRec* k = st().classes; k; k = k->next)
        if (k->cpt && k->cpt->name == name) {
            if (top) *top = k;
            return k->cpt;
        }
    for (ClassRec* k = st().classes; k; k = k->next)
        if (k->cpt)
            if (Concept* f = search_subs(k->cpt->subs, name)) {
                if (top) *top = k;
                return f;
            }
    return nullptr;
}

// The steps build on each other: InterruleRel is chosen from InconsistencyResolve, GenLevel from
// InterruleRel, and the last block reads NoisyData, so their order must stay. At least one run
// must exist.
void autoparams() {
    State& s = st();
    Run* last = s.currun ? s.currun : s.runs;
    bool main_auto = s.auto_ir || s.auto_irel || s.auto_scope || s.auto_gen || s.auto_noisy;
    bool noisy_auto = s.auto_rqt || s.auto_nbq || s.auto_rbq;
    if (!main_auto && (!last->NoisyData || !noisy_auto)) return;

    long E = 0;
    int k = 0;
    bool alldigits = true;
    for (Concept* c = s.concepts; c; c = c->next) {
        E += c->ntrain;
        ++k;
        for (char ch : c->name)
            if (ch < '0' || ch > '9') alldigits = false;
    }
    long V = s.V;
    long A = static_cast<long>(s.attrs.size());

    // With no classes or no events the formulas have nothing to work on: the defaults stay.
    if (s.auto_ir && k > 0 && A > 0) {
        const char* ir;
        // The division drops the fraction: 50 events in 3 classes give 16 and so "pos". With V 20,
        // A 4, E 100 and k 2, 5 to the power 4 is 625, above 500, giving "empty"; V 12 gives 81
        // and "max".
        if (E / k < 20)
            ir = "pos";
        else
            ir = std::pow(double(V / A), double(A)) > double(E * 10 / k) ? "empty" : "max";
        for (Run* r = s.runs; r; r = r->next) r->InconsistencyResolve = ir;
    }
    if (s.auto_scope) {
        // V 20, A 4 and E 100 give 8000, hence 25, which the limit A then cuts to 4.
        double P = double(V) * double(A) * double(E);
        if (P > 0) {
            long sc = P > 200000 ? 1 : static_cast<long>(200000 / P);
            sc = std::min(sc, 100L);
            sc = std::min(sc, A);
            if (sc < 1) sc = 1;
            for (Run* r = s.runs; r; r = r->next) r->ScopeOfSearch = static_cast<int>(sc);
        }
    }
    if (s.auto_irel && k > 0) {
        if (alldigits) {
            for (Run* r = s.runs; r; r = r->next) r->InterruleRel = "sc";
            // Numeric order, largest first: 10 comes before 9, which comparing the names as text
            // would not give.
            order_concepts([](Concept* c) { return std::strtod(c->name.c_str(), nullptr); });
        } else {
            int wmin = s.concepts->wtrain, wmax = s.concepts->wtrain;
            for (Concept* c = s.concepts; c; c = c->next) {
                wmin = std::min(wmin, c->wtrain);
                wmax = std::max(wmax, c->wtrain);
            }
            // Both tests must hold: totals 10 and 40 give "ic" here, but 5 and 20 do not, as 25 is
            // not below 20.
            if (wmin * 3 < wmax && wmin + 20 < wmax) {
                for (Run* r = s.runs; r; r = r->next) r->InterruleRel = "ic";
            } else {
                for (Run* r = s.runs; r; r = r->next)
                    r->InterruleRel = (r->InconsistencyResolve == "pos" || r->InconsistencyResolve == "empty") ? "ic"
                                                                                                               : "dc";
                order_concepts([](Concept* c) { return double(c->wtrain); });
            }
        }
    }
    if (s.auto_gen)
        for (Run* r = s.runs; r; r = r->next) r->GenLevel = r->InterruleRel == "dc" ? "spec" : "mini";
    if (s.auto_noisy)
        for (Run* r = s.runs; r; r = r->next) r->NoisyData = E > 1000;
    if (s.runs->NoisyData && E > 0) {
        double lg = std::log10(double(E));
        for (Run* r = s.runs; r; r = r->next) {
            if (s.auto_rqt) {
                // For E 1500 lg is about 3.18, so p is 25 and tolfactor 0.75. The 2 set below
                // lasts only if RulesBeforeQuit is not automatic; otherwise the next step replaces
                // it, with 3 for two classes.
                int p = static_cast<int>(8 * lg);
                r->tolfactor = 1.0 - p / 100.0;
                if (r->tolfactor > 0 && r->RulesBeforeQuit == 0) r->RulesBeforeQuit = 2;
            }
            if (s.auto_rbq) r->RulesBeforeQuit = static_cast<int>((lg + k) / 2 + 1);
            if (s.auto_nbq && V * A > 0) {
                int nb = static_cast<int>(6 - std::log10(double(V) * double(A)));
                r->NegsBeforeQuit = nb < 0 ? 1 : nb;
            }
        }
    }
}

}  // namespace lum
