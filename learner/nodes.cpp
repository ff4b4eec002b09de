/*
 * Hands out the Node and EventRef records that the learner links into lists, and provides the list
 * surgery, sorting and concept lookup built on them. Records live in the state's stores; freed
 * ones go to free lists and are handed out again before the stores grow. A Node has a single next
 * link, so it can be in one list at a time, while several EventRefs may point to the same event.
 * Functions that unlink or free clear the link, so a caller must read it first.
 */
#include "nodes.h"

#include "alloc.h"
#include "bits.h"
#include "out.h"

namespace lum {

namespace {

// A reused node still holds its old contents, so callers set kind and reserved and then run
// initnode. Lists keep raw pointers to nodes, so the store must not move its elements when it
// grows.
Node* alloc_node() {
    State& s = st();
    Node* n;
    if (!s.freenodes.empty()) {
        n = s.freenodes.back();
        s.freenodes.pop_back();
    } else {
        // Every node carries a vector of the value space; a table whose events and rules would
        // need more than this ends as an allocation failure, not by exhausting the machine.
        allocbound((s.nodes.size() + 1) * static_cast<size_t>(s.L), kMaxVectorBytes, kBitsAllocError);
        allocating(kBitsAllocError, [&] { s.nodes.emplace_back(); });
        n = &s.nodes.back();
    }
    n->pooled = false;
    return n;
}

void clear_fields(Node* n) {
    n->next = nullptr;
    n->cache = 0.0;
    n->cint[0] = n->cint[1] = 0;
    n->number = n->prevnumber = n->spare = 0;
    // A single blank stands for no key: the event listing treats a key starting with a blank as
    // absent and prints a number instead.
    n->key.assign(1, ' ');
    n->reps = 1;
    n->covered = n->conflict = false;
    n->test = 0;
    n->rtext.clear();
    for (bool& c : n->cflags) c = false;
    n->t = n->u = n->n = n->amb = n->f = 0;
    n->hasflex = n->hasstrict = false;
    n->flex.clear();
    n->strict.clear();
    n->mark = false;
    n->k2[0] = n->k2[1] = 0;
}

}  // namespace

// Leaves kind and reserved alone; they belong to newevent and newcpx.
void initnode(Node* n) {
    clear_fields(n);
    b_fill(n->v);
}

Node* newevent() {
    Node* n = alloc_node();
    n->kind = 0;
    n->reserved = -1;
    initnode(n);
    return n;
}

Node* newcpx() {
    Node* n = alloc_node();
    n->kind = 1;
    n->reserved = 0;
    initnode(n);
    return n;
}

// The pooled flag makes a second free of a waiting node harmless; without it the same node could
// be handed out twice. Null is accepted.
void freenode(Node* n) {
    if (!n || n->pooled) return;
    n->pooled = true;
    n->next = nullptr;
    st().freenodes.push_back(n);
}

// With asevent the target becomes an event whatever it was. Otherwise the target keeps its own
// kind, and that kind decides which further fields are copied. The flexible-match fields are not
// copied in either case, and the copy starts unlinked.
void copynode(Node* dst, const Node* src, bool asevent) {
    dst->v = src->v;
    dst->cache = src->cache;
    dst->cint[0] = src->cint[0];
    dst->cint[1] = src->cint[1];
    dst->next = nullptr;
    if (asevent) {
        dst->kind = 0;
        if (src->kind == 0) {
            dst->number = src->number;
            dst->prevnumber = src->prevnumber;
            dst->spare = src->spare;
            dst->key = src->key;
            dst->reps = src->reps;
            dst->covered = src->covered;
            dst->conflict = src->conflict;
            dst->rtext = src->rtext;
        } else {
            // A complex taken as an event weighs what the complex weighed.
            dst->number = dst->prevnumber = dst->spare = 0;
            dst->key.assign(1, ' ');
            dst->covered = dst->conflict = false;
            dst->reps = eventweight(src);
        }
    } else if (dst->kind == 1) {
        for (int k = 0; k < 12; ++k) dst->cflags[k] = src->cflags[k];
        dst->t = src->t;
        dst->u = src->u;
        dst->n = src->n;
        dst->amb = src->amb;
        dst->mark = src->mark;
    } else if (dst->kind == 2) {
        dst->k2[0] = src->k2[0];
        dst->k2[1] = src->k2[1];
    }
}

Node* copyevent(const Node* n) {
    Node* e = newevent();
    copynode(e, n, true);
    return e;
}

// Appending keeps the order of the source, whose nodes stay untouched.
Node* copylist(const Node* list, bool asevent) {
    Node *head = nullptr, *tail = nullptr;
    for (const Node* p = list; p; p = p->next) {
        Node* c = asevent ? newevent() : newcpx();
        copynode(c, p, asevent);
        appendnode(c, head, tail);
    }
    return head;
}

// An event weighs its repetitions, any other node its t.
int eventweight(const Node* n) { return n->kind == 0 ? n->reps : n->t; }

// The tail may be null with a non-empty head; it is then found by walking the list. The node's own
// next is cut, so passing a chain would add just its first node.
Node* appendnode(Node* n, Node*& head, Node*& tail) {
    if (!n) return head;
    n->next = nullptr;
    if (!head) {
        head = tail = n;
    } else {
        if (!tail) {
            tail = head;
            while (tail->next) tail = tail->next;
        }
        tail->next = n;
        tail = n;
    }
    return head;
}

Node* pushnode(Node* n, Node*& head) {
    n->next = head;
    head = n;
    return head;
}

Node* popnode(Node*& head) {
    Node* n = head;
    if (n) {
        head = n->next;
        n->next = nullptr;
    }
    return n;
}

// The cursor moves on to the successor while prev stays valid, so a loop can go on without
// stepping. In a, b, c with prev at a and cursor at b, a links to c, the cursor becomes c and b is
// returned.
Node* unlinknode(Node*& head, Node* prev, Node*& cursor) {
    Node* n = cursor;
    if (!n) return nullptr;
    if (prev)
        prev->next = n->next;
    else
        head = n->next;
    cursor = n->next;
    n->next = nullptr;
    return n;
}

void movenode(Node*& cursor, Node* prev, Node*& head, Node*& target) {
    Node* n = unlinknode(head, prev, cursor);
    if (n) pushnode(n, target);
}

// Both arguments end up null, so the result is the sole handle on the joined list. With from 1, 2
// and to 3, atfront gives 1, 2, 3; otherwise 3, 1, 2.
Node* splicelist(Node*& from, Node*& to, bool atfront) {
    Node* joined;
    if (!from) {
        joined = to;
    } else if (!to) {
        joined = from;
    } else if (atfront) {
        Node* t = from;
        while (t->next) t = t->next;
        t->next = to;
        joined = from;
    } else {
        Node* t = to;
        while (t->next) t = t->next;
        t->next = from;
        joined = to;
    }
    from = nullptr;
    to = nullptr;
    return joined;
}

// The tail is shared, not copied: freeing the result also frees the tail's nodes.
Node* concatcopy(const Node* list, Node* tail) {
    if (!list) return tail;
    Node* head = copylist(list, false);
    Node* t = head;
    while (t->next) t = t->next;
    t->next = tail;
    return head;
}

void freelist(Node* list) {
    while (list) {
        // Read first, because freenode clears the link.
        Node* n = list->next;
        freenode(list);
        list = n;
    }
}

int listlength(const Node* list) {
    int c = 0;
    for (; list; list = list->next) ++c;
    return c;
}

// Refers to the event without copying it. The count of covering rules starts at 0, as countrule
// expects.
EventRef* newref(Node* ev) {
    State& s = st();
    EventRef* r;
    if (!s.freerefs.empty()) {
        r = s.freerefs.back();
        s.freerefs.pop_back();
    } else {
        s.refs.emplace_back();
        r = &s.refs.back();
    }
    r->ev = ev;
    r->count = 0;
    r->next = nullptr;
    return r;
}

EventRef* copyrefs(const EventRef* list) {
    EventRef *head = nullptr, *tail = nullptr;
    for (; list; list = list->next) appendref(newref(list->ev), head, tail);
    return head;
}

void appendref(EventRef* r, EventRef*& head, EventRef*& tail) {
    r->next = nullptr;
    if (!head) {
        head = tail = r;
    } else {
        if (!tail) {
            tail = head;
            while (tail->next) tail = tail->next;
        }
        tail->next = r;
        tail = r;
    }
}

EventRef* unlinkref(EventRef*& head, EventRef* prev, EventRef*& cursor) {
    EventRef* r = cursor;
    if (!r) return nullptr;
    if (prev)
        prev->next = r->next;
    else
        head = r->next;
    cursor = r->next;
    r->next = nullptr;
    return r;
}

// Recycles the refs but leaves their events alone. Unlike freenode it has no guard, so a ref must
// be freed just once.
void freerefs(EventRef* list) {
    while (list) {
        EventRef* n = list->next;
        list->ev = nullptr;
        st().freerefs.push_back(list);
        list = n;
    }
}

namespace {

// True when a is taken before b by the mode (a strictly first).
bool takes_first(const Node* a, const Node* b, int mode) {
    switch (mode) {
    case 0: return a->cache > b->cache;
    case 1: return a->t < b->t || (a->t == b->t && a->u < b->u);
    case 2: return a->u < b->u || (a->u == b->u && a->t < b->t);
    default: {
        // n is expected to be zero or negative here, as splitcpx stores it: t 6 and n -2 give 6 /
        // 8 = 0.75. The equality test avoids dividing by zero.
        auto r = [](const Node* x) { return x->t == x->n ? 0.0 : double(x->t) / double(x->t - x->n); };
        double ra = r(a), rb = r(b);
        return ra < rb || (ra == rb && a->t < b->t);
    }
    }
}

}  // namespace

// Each pass removes the node that is taken first and pushes it on the front of the result, so the
// final order is the reverse of takes_first: mode 1 puts the largest t first. Full ties come out
// in reverse input order, except in mode 3, where letting the later node win keeps their input
// order.
Node* sortcpx(Node* list, int mode) {
    Node* result = nullptr;
    while (list) {
        Node *best = list, *bestprev = nullptr;
        Node* prev = list;
        for (Node* p = list->next; p; prev = p, p = p->next) {
            // Mode 3 lets a later node win a full tie.
            bool later_wins = mode == 3 && !takes_first(best, p, mode) && !takes_first(p, best, mode);
            if (takes_first(p, best, mode) || later_wins) {
                best = p;
                bestprev = prev;
            }
        }
        // A separate cursor is needed because unlinknode advances it, while best must still point
        // to the removed node.
        Node* cur = best;
        unlinknode(list, bestprev, cur);
        pushnode(best, result);
    }
    return result;
}

Concept* newconcept(const std::string& name) {
    State& s = st();
    s.conceptstore.emplace_back();
    Concept* c = &s.conceptstore.back();
    // Lookups compare the stored name, so a name longer than 23 characters must be cut the same
    // way to be found.
    c->name = name.substr(0, 23);
    return c;
}

namespace {

// Goes depth first, a concept before its sub-concepts and those before its next sibling; the first
// match wins among duplicates.
Concept* search_tree(Concept* c, const std::string& name) {
    for (; c; c = c->next) {
        if (c->name == name) return c;
        if (Concept* f = search_tree(c->subs, name)) return f;
    }
    return nullptr;
}

}  // namespace

Concept* findconcept_in(const std::string& name, ClassRec** top) {
    for (ClassRec* k = st().classes; k; k = k->next) {
        Concept* c = k->cpt;
        if (!c) continue;
        // The class's own concept is compared apart, and the search starts at its subs, so its
        // siblings are not credited to this class. top is written on a hit and otherwise left as
        // it was.
        Concept* f = c->name == name ? c : search_tree(c->subs, name);
        if (f) {
            if (top) *top = k;
            return f;
        }
    }
    return nullptr;
}

Concept* findconcept(const std::string& name) { return findconcept_in(name, nullptr); }

// Numbers restart at 1 in each class. The old number is kept in prevnumber, so a second call would
// overwrite the original one.
void renumberevents(bool test) {
    for (ClassRec* k = st().classes; k; k = k->next) {
        int i = 1;
        for (Node* e = test ? k->tshead : k->trhead; e; e = e->next) {
            e->prevnumber = e->number;
            e->number = i++;
        }
    }
}

}  // namespace lum
