/*
 * Learns the rules of each class in a level, then of the levels below it, and can truncate the
 * result. learnrun calls learnlevel, which builds a positive and a negative list per class, from
 * training events if there are any and otherwise from input rules, and passes them to coverclass.
 * With both events and rules, learnincremental first revises the rules and marks the events they
 * cover, so that only the rest is learned anew. Lists are singly linked and passed by ownership:
 * the filters consume what they are given. Class order matters, because under "dc" a class uses
 * the rules learned for the classes before it.
 */
#include "learn.h"

#include <string>
#include <unordered_map>

#include "alloc.h"
#include "bits.h"
#include "characterize.h"
#include "cover.h"
#include "nodes.h"
#include "out.h"
#include "postpro.h"
#include "print.h"
#include "testing.h"

namespace lum {

namespace {

// Gives the policy for an event that also occurs in another class: 0 keeps it, 1 and 2 compare
// weights, 3 drops it. The side named by the setting wins: "pos" gives 0 for positives and 3 for
// negatives.
int ir_mode(const std::string& ir, bool positives) {
    if (positives) {
        if (ir == "pos") return 0;
        if (ir == "max") return 1;
        if (ir == "maj") return 2;
        return 3;
    }
    if (ir == "neg") return 0;
    if (ir == "max") return 1;
    if (ir == "maj") return 2;
    return 3;
}

// The ignored values are set in a copy, which leaves the training event as it was and makes the
// vector comparable with the keys of EqualIndex.
Node* ign_copy(const Node* e) {
    Node* c = copyevent(e);
    b_or(c->v, st().ignored);
    return c;
}

// The first event of each distinct vector (every ign value set) among some concepts' events.
class EqualIndex {
public:
    void add(const Concept* k) {
        for (const EventRef* r = k->trhead; r; r = r->next) {
            Bits w;
            b_or3(r->ev->v, st().ignored, w);
            // emplace leaves an existing key alone, so the first event added with a vector is the
            // one found later.
            first_.emplace(std::string(w.begin(), w.end()), r->ev);
        }
    }
    // v must already have the ignored values set, as ign_copy does; otherwise equal events would
    // not match.
    const Node* find(const Bits& v) const {
        auto it = first_.find(std::string(v.begin(), v.end()));
        return it == first_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::string, const Node*> first_;
};

// Copies go to the tail, so the order of the source is kept. Repeated calls with the same head and
// tail join several lists into one.
void append_copies(const Node* list, bool asevent, Node*& head, Node*& tail) {
    for (; list; list = list->next) {
        Node* c = asevent ? newevent() : newcpx();
        copynode(c, list, asevent);
        appendnode(c, head, tail);
    }
}

void set_tail(Node* head, Node*& tail) {
    tail = head;
    while (tail && tail->next) tail = tail->next;
}

int position(const Concept* list, const Concept* c) {
    int k = 0;
    for (; list; list = list->next, ++k)
        if (list == c) return k;
    return -1;
}

}  // namespace

// Builds the caller-owned list of c's events to be covered. An event whose vector also occurs in
// another class counts as a conflict, whether or not it is then kept.
Node* eventpositives(Concept* c, Concept* list) {
    const int mode = ir_mode(st().run->InconsistencyResolve, true);
    Node *head = nullptr, *tail = nullptr;
    c->conflicts = 0;
    EqualIndex others;
    if (mode != 0)
        for (Concept* o = list; o; o = o->next)
            if (o != c) others.add(o);
    for (EventRef* r = c->trhead; r; r = r->next) {
        Node* cand = ign_copy(r->ev);
        const Node* found = mode != 0 ? others.find(cand->v) : nullptr;
        if (found) ++c->conflicts;
        // In a conflict the event stays only if it is strictly heavier than the first equal event
        // of the other classes: 4 against 3 stays, 3 against 3 goes.
        if (!found || (mode < 3 && eventweight(r->ev) > eventweight(found)))
            appendnode(cand, head, tail);
        else
            freenode(cand);
    }
    return head;
}

// Builds the caller-owned list of what c's rules must not cover. Under "ic" it holds the events of
// all other classes; under "dc" the learned rules of earlier classes and the events of later ones;
// under any other setting only the events of later classes.
Node* eventnegatives(Concept* c, Concept* list) {
    const State& s = st();
    const int mode = ir_mode(s.run->InconsistencyResolve, false);
    const std::string& irel = s.run->InterruleRel;
    const int cpos = position(list, c);
    Node *head = nullptr, *tail = nullptr;
    EqualIndex own;
    std::vector<EqualIndex> each;
    std::vector<const Concept*> order;
    if (mode != 0) {
        own.add(c);
        // Only the majority vote needs an index per class; each[k] belongs to order[k], so the two
        // must grow together.
        if (mode == 2)
            for (Concept* o = list; o; o = o->next) {
                order.push_back(o);
                each.emplace_back();
                each.back().add(o);
            }
    }
    // Vectors already in the result. A conflicting vector is settled once, and its later repeats
    // are dropped.
    std::unordered_map<std::string, int> kept_vectors;
    int dpos = 0;
    for (Concept* d = list; d; d = d->next, ++dpos) {
        if (d == c) continue;
        if (irel == "dc" && dpos < cpos) {
            // Relies on the earlier classes having been learned already, which learnlevel ensures
            // by going through the list in order.
            append_copies(d->lrhead, true, head, tail);
            continue;
        }
        if (!(irel == "ic" || dpos > cpos)) continue;
        for (EventRef* r = d->trhead; r; r = r->next) {
            Node* f = r->ev;
            Node* cand = ign_copy(f);
            const Node* e = mode != 0 ? own.find(cand->v) : nullptr;
            // The mark is set on the training event itself, not on the copy, so it outlasts this
            // list.
            f->conflict = e != nullptr;
            bool keep = true;
            if (e) {
                bool dup = kept_vectors.count(std::string(cand->v.begin(), cand->v.end())) > 0;
                if (mode == 3 || dup) {
                    keep = false;
                } else if (mode == 1) {
                    // The negative must be strictly heavier than the class's own event, so on
                    // equal weights it is dropped.
                    keep = eventweight(e) < eventweight(f);
                } else if (mode == 2) {
                    // Finds whether one other class outweighs the rest together; the own weight
                    // starts in rest and so can never be best. Own 2, f 5 and a third class 1 end
                    // with best 5 and rest 3: kept. Own 4, f 5 and a third class 2 end with best 5
                    // and rest 6: dropped.
                    int best = 0, rest = eventweight(e);
                    auto take = [&](int w) {
                        if (w > best && w > rest) {
                            rest += best;
                            best = w;
                        } else {
                            rest += w;
                        }
                    };
                    take(eventweight(f));
                    for (size_t k = 0; k < order.size(); ++k)
                        if (order[k] != c && order[k] != d)
                            if (const Node* g = each[k].find(cand->v)) take(eventweight(g));
                    keep = rest < best;
                }
            }
            if (keep) {
                if (mode != 0) kept_vectors.emplace(std::string(cand->v.begin(), cand->v.end()), 1);
                appendnode(cand, head, tail);
            } else {
                freenode(cand);
            }
        }
    }
    return head;
}

// Consumes both lists and returns what is left of the first. It rebuilds the list for each n that
// marks something, so later ones see only the survivors.
Node* filterpositives(Node* list, Node* others) {
    int count = listlength(list);
    for (Node* n = others; n; n = n->next) {
        if (!markcovering(list, n)) continue;
        // Every complex that meets the other class's rule is taken out.
        Node *keep = nullptr, *tail = nullptr;
        while (list) {
            Node* c = popnode(list);
            if (c->mark)
                freenode(c);
            else
                appendnode(c, keep, tail);
        }
        list = keep;
        // The length must be taken again, as the removal has shortened the list that absorbcpx is
        // given.
        count = listlength(list);
        absorbcpx(list, count);
    }
    freelist(others);
    return list;
}

// Stands in for eventpositives when there are no training events: copies of c's input rules are
// the positives, less those that meet other classes' rules unless the setting is "pos".
Node* positiveset(Concept* c, Concept* list) {
    Node* pos = copylist(c->inhead, false);
    if (st().run->InconsistencyResolve == "pos") return pos;
    Node *others = nullptr, *tail = nullptr;
    for (Concept* o = list; o; o = o->next)
        if (o != c) append_copies(o->inhead, false, others, tail);
    return filterpositives(pos, others);
}

// The counterpart of eventnegatives for input rules. Under "dc", the inhead of an earlier class
// already holds its learned rules, because learnlevel puts them there after each class.
Node* negativeset(Concept* c, Concept* list) {
    const State& s = st();
    const std::string& irel = s.run->InterruleRel;
    const int cpos = position(list, c);
    Node* gathered = nullptr;
    int dpos = 0;
    for (Concept* d = list; d; d = d->next, ++dpos) {
        if (d == c) continue;
        if (!(dpos > cpos || irel == "ic" || (irel == "dc" && dpos < cpos))) continue;
        Node* copies = copylist(d->inhead, false);
        gathered = splicelist(copies, gathered, true);
    }
    if (s.run->InconsistencyResolve == "neg") return gathered;
    return filterpositives(gathered, copylist(c->inhead, false));
}

// Consumes the list and returns the nodes not marked covered. The marks come from
// learnincremental, which has to run before the events are copied.
Node* uncoveredevents(Node* list) {
    Node* out = nullptr;
    while (list) {
        Node* e = popnode(list);
        if (e->covered)
            freenode(e);
        else
            pushnode(e, out);
    }
    return out;
}

Node* droplowrules(Node* rules, const Node* covered, int count) {
    Node *kept = nullptr, *tail = nullptr;
    while (rules) {
        Node* r = popnode(rules);
        r->t = 0;
        for (const Node* e = covered; e; e = e->next)
            if (covers(e->v, r->v)) ++r->t;
        // Whole numbers avoid rounding: of 10 events, 7 covered gives 700 >= 700 and the rule
        // stays, while 6 gives 600 and it goes. A count of 0 keeps every rule.
        if (r->t * 100 >= count * 70)
            appendnode(r, kept, tail);
        else
            freenode(r);
    }
    return kept;
}

// Takes ownership of rules and frees the class's former ones, so the new list must not share nodes
// with the old.
void storelearned(Concept* c, Node* rules) {
    freelist(c->lrhead);
    c->lrhead = rules;
    set_tail(rules, c->lrtail);
}

void learnincremental(Concept* list) {
    State& s = st();
    // Cleared for all classes beforehand, since the end of this function only ever sets the mark.
    for (Concept* c = list; c; c = c->next)
        for (EventRef* r = c->trhead; r; r = r->next) r->ev->covered = false;
    for (Concept* c = list; c; c = c->next) {
        s.curconcept = c;
        s.level = list;
        Node *revised = nullptr, *rtail = nullptr;
        // Takes the input rules one by one and sorts the events each covers into the class's own
        // and those of other classes. A rule that covers foreign events is replaced by narrower
        // ones.
        while (c->inhead) {
            Node* R = c->inhead;
            Node *negs = nullptr, *own = nullptr;
            for (Concept* o = list; o; o = o->next)
                for (EventRef* r = o->trhead; r; r = r->next)
                    if (covers(r->ev->v, R->v)) pushnode(copyevent(r->ev), o == c ? own : negs);
            Node *kept = nullptr, *ktail = nullptr;
            while (negs) {
                Node* n = popnode(negs);
                bool same = false;
                // A complex that covers an own event covers any event with the same vector too, so
                // such a negative could not be excluded and is left out.
                for (Node* o = own; o && !same; o = o->next) same = o->v == n->v;
                if (same)
                    freenode(n);
                else
                    appendnode(n, kept, ktail);
            }
            negs = kept;
            // R is cut loose before it is appended; otherwise it would drag the remaining input
            // rules into revised.
            c->inhead = R->next;
            R->next = nullptr;
            if (!c->inhead) c->intail = nullptr;
            // With no foreign event left, the rule is consistent and is kept unchanged.
            if (!negs) {
                appendnode(R, revised, rtail);
            } else {
                // R stays allocated: earlier runs may hold references to it among the class's events.
                Node* start = newcpx();
                copynode(start, R, false);
                int count = listlength(own);
                // own is copied for coverclass because droplowrules and the freelist below still
                // need it. The new rules that cover too few of R's own events are dropped.
                Node* rules = droplowrules(coverclass(start, copylist(own, true), negs), own, count);
                while (rules) appendnode(popnode(rules), revised, rtail);
                c->qP = s.P;
                c->qN = s.N;
            }
            freelist(own);
        }
        c->inhead = revised;
        set_tail(revised, c->intail);
        // The revised rules are counted over all the class's events. Those marked here are the
        // ones learnlevel later leaves out of the cover.
        for (Node* r = revised; r; r = r->next) {
            r->t = 0;
            for (EventRef* e = c->trhead; e; e = e->next)
                if (covers(e->ev->v, r->v)) {
                    ++r->t;
                    e->ev->covered = true;
                }
        }
    }
}

// Puts each class's input rules ahead of its training events, in rule order, each counting as one
// event of weight one. The references point at the rule nodes themselves, so those nodes must not
// be freed while the references exist.
void addrulerefs(Concept* list) {
    for (Concept* c = list; c; c = c->next) {
        EventRef *head = nullptr, *tail = nullptr;
        for (Node* r = c->inhead; r; r = r->next) {
            appendref(newref(r), head, tail);
            ++c->ntrain;
            ++c->wtrain;
        }
        if (head) {
            tail->next = c->trhead;
            c->trhead = head;
            // The tail changes only if there were no events before; otherwise the old last event
            // is still last.
            if (!c->trtail) c->trtail = tail;
        }
        addrulerefs(c->subs);
    }
}

void learnlevel(Concept* list) {
    State& s = st();
    const Run* run = s.run;
    // The revision comes first: once addrulerefs has run, the rules would be among the events that
    // the revision tests and counts.
    if (s.have_rules && s.have_train) learnincremental(list);
    if (!s.runs->TestGivenRules && s.have_rules) addrulerefs(list);
    // A single class has no others to be told apart from, so it is handed to uniclass and the
    // cover is skipped.
    if (list && !list->next) {
        s.level = list;
        uniclass(list);
        return;
    }
    for (Concept* c = list; c; c = c->next) {
        // Under "sc" a class is set against later classes only, so the last would have no
        // negatives; it gets no rules here.
        if (run->InterruleRel == "sc" && !c->next) break;
        s.curconcept = c;
        s.level = list;
        Node *pos, *neg;
        if (s.have_train) {
            pos = eventpositives(c, list);
            neg = eventnegatives(c, list);
        } else {
            pos = positiveset(c, list);
            neg = negativeset(c, list);
        }
        Node* rules;
        if (!(s.have_train && s.have_rules)) {
            rules = coverclass(nullptr, pos, neg);
            c->qP = s.P;
            c->qN = s.N;
        } else {
            // Only the events missed by the revised input rules still need new rules.
            Node* upos = uncoveredevents(pos);
            Node* more = nullptr;
            if (upos) {
                Node* uneg = uncoveredevents(neg);
                Node* inrules = nullptr;
                for (Concept* o = list; o; o = o->next)
                    if (o != c) {
                        Node* copies = copylist(o->inhead, false);
                        inrules = splicelist(inrules, copies, false);
                    }
                // Negatives covered by their own class's rules were just removed, so the input
                // rules of all other classes take their place and keep those regions excluded.
                uneg = splicelist(inrules, uneg, true);
                more = coverclass(nullptr, upos, uneg);
                c->qP = s.P;
                c->qN = s.N;
            } else {
                // No cover is run here to take the negatives over, so they are freed.
                freelist(neg);
            }
            // The result is the input rules followed by the newly learned ones; copies are used so
            // that inhead and lrhead never share nodes.
            rules = copylist(c->inhead, false);
            Node* t = rules;
            if (!t) {
                rules = more;
            } else {
                while (t->next) t = t->next;
                t->next = more;
            }
        }
        storelearned(c, rules);
        finishclass(c);
        flush_out();
        if (run->InterruleRel == "dc") {
            // The class's rules are what later classes must not cover.
            c->inhead = copylist(c->lrhead, false);
            // The tail has to follow the new head, or a later append to the input rules would go
            // to the old list.
            set_tail(c->inhead, c->intail);
        }
    }
}

bool truncate_rules(Concept* list) {
    static const char* const kNoMemory = "Memory allocation error in truncate_rules - program aborted\n";
    // Two event sets a rule, one bit an event of its class: bounded like the vectors.
    size_t setbytes = 0;
    for (Concept* c = list; c; c = c->next)
        setbytes += 2 * static_cast<size_t>(listlength(c->lrhead)) * ((static_cast<size_t>(c->ntrain) + 7) / 8);
    // For example, 10 rules in a class of 100 events need 2 * 10 * 13 = 260 bytes. The total is
    // checked before any set is allocated.
    allocbound(setbytes, kMaxVectorBytes, kNoMemory);
    int k = 0;
    for (Concept* c = list; c; c = c->next) {
        ++k;
        size_t bytes = (c->ntrain + 7) / 8;
        for (Node* r = c->lrhead; r; r = r->next) {
            // count becomes the number of the class's rules that cover the event. It starts from
            // 0, which the reset at the end of this function provides for the next run.
            for (EventRef* e = c->trhead; e; e = e->next)
                if (covers(e->ev->v, r->v)) ++e->count;
            allocating(kNoMemory, [&] {
                r->flex.assign(bytes, 0);
                r->strict.assign(bytes, 0);
            });
            r->hasflex = r->hasstrict = true;
        }
    }
    bool any = false;
    if (k > 0) {
        int quiet = 0, calls = 0;
        bool changed_once = false;
        Weights weights;
        // Goes round the classes repeatedly, because a change in one class may open up another in
        // a class already visited.
        for (Concept* c = list;; c = c->next ? c->next : list) {
            bool ch = trunc(c, list, weights);
            ++calls;
            if (ch) {
                any = changed_once = true;
                quiet = 0;
            } else {
                ++quiet;
            }
            // One full round without a change settles it. After a change, k - 1 quiet calls in a
            // row are enough, as every other class has then been looked at. With three classes, A
            // quiet, B changed, C quiet, A quiet stops after four calls.
            if (!changed_once && calls >= k) break;
            if (changed_once && !ch && quiet >= k - 1) break;
            if (calls > 1000 * k) break;  // a cycle of changes never settles: stop
        }
    }
    for (Concept* c = list; c; c = c->next)
        for (EventRef* e = c->trhead; e; e = e->next) e->count = 0;
    return any;
}

void learnrun(Concept* list) {
    State& s = st();
    learnlevel(list);
    // The lower levels are learned before this level is truncated.
    for (Concept* c = list; c; c = c->next)
        if (c->subs) learnrun(c->subs);
    if (s.run->RemoveFlexRules) {
        auto anyrule = [list] {
            for (Concept* c = list; c; c = c->next)
                if (c->lrhead) return true;
            return false;
        };
        // Noted before the truncation, so that the warning below appears only if there were rules
        // to lose.
        const bool had = anyrule();
        if (truncate_rules(list)) {
            ps("\n\n    /*** Rules modified by trunc ***/\n");
            // Set again because learning the lower levels has moved level and curconcept to other
            // classes.
            s.level = list;
            for (Concept* c = list; c; c = c->next) {
                s.curconcept = c;
                prttable(12, c->name);
            }
            // Truncation weighs rules by the training events they alone cover; without any, it
            // keeps no rule, and the testing that follows has nothing to test.
            if (had && !anyrule()) {
                if (s.have_train)
                    ps("    /*** Warning: trunc removed every rule ***/\n");
                else
                    ps("    /*** Warning: trunc removed every rule, as there are no training examples; "
                       "TestGivenRules yes tests the given rules, RemoveFlexRules no keeps the learned ones ***/\n");
            }
        }
        // The event sets serve the truncation only; they are released for every rule, whether or
        // not anything changed.
        for (Concept* c = list; c; c = c->next)
            for (Node* r = c->lrhead; r; r = r->next) {
                r->hasflex = r->hasstrict = false;
                r->flex.clear();
                r->strict.clear();
            }
    }
}

}  // namespace lum
