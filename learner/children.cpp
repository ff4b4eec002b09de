#include "children.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "nodes.h"
#include "syntax.h"

namespace lum {

namespace {

// The n-th event (from 1) of a list, or none.
Node* nth(Node* list, long n) {
    if (n < 1) return nullptr;
    for (long i = 1; list && i < n; ++i) list = list->next;
    return list;
}

void subconcepts(Concept* c, std::vector<Concept*>& out) {
    for (; c; c = c->next) {
        out.push_back(c);
        subconcepts(c->subs, out);
    }
}

// Takes every reference to a released event out of a concept's training events.
void droprefs(Concept* c, const std::unordered_set<Node*>& gone) {
    EventRef* prev = nullptr;
    for (EventRef* r = c->trhead; r;) {
        if (!gone.count(r->ev)) {
            prev = r;
            r = r->next;
            continue;
        }
        EventRef* out = unlinkref(c->trhead, prev, r);
        if (c->trcur == out) c->trcur = r;
        freerefs(out);
        --c->ntrain;
    }
    c->trtail = prev;
    while (c->trtail && c->trtail->next) c->trtail = c->trtail->next;
}

}  // namespace

void pickexamples(const std::vector<long>& numbers) {
    State& s = st();
    for (long n : numbers) {
        Node* e = nth(s.tableclass ? s.tableclass->trhead : nullptr, n);
        if (!e) syntaxerror(36, n);
        if (s.curchild) {
            appendref(newref(e), s.curchild->trhead, s.curchild->trtail);
            ++s.curchild->ntrain;
            s.curchild->wtrain += e->reps;
        }
    }
}

void picktestexamples(const std::vector<long>& numbers) {
    State& s = st();
    for (long n : numbers) {
        Node* e = nth(s.tableclass ? s.tableclass->tshead : nullptr, n);
        if (!e) syntaxerror(36, n);
        if (s.curchild) {
            appendref(newref(e), s.curchild->tshead, s.curchild->tstail);
            ++s.curchild->ntest;
        }
    }
}

void mergeevents() {
    State& s = st();
    for (ClassRec* k = s.classes; k; k = k->next) {
        std::vector<Concept*> subs;
        if (k->cpt) subconcepts(k->cpt->subs, subs);
        // Per event, the sub-concepts that hold it, in walk order and as often as they hold it.
        std::unordered_map<const Node*, std::string> within;
        for (size_t i = 0; i < subs.size(); ++i)
            for (const EventRef* r = subs[i]->trhead; r; r = r->next) {
                const auto id = static_cast<uint32_t>(i);
                within[r->ev].append(reinterpret_cast<const char*>(&id), sizeof id);
            }
        std::unordered_map<std::string, Node*> first;
        std::unordered_set<Node*> gone;
        Node* prev = nullptr;
        for (Node* e = k->trhead; e;) {
            // Vectors are all of one length, so the membership after them cannot blur the key.
            std::string key(e->v.begin(), e->v.end());
            if (auto w = within.find(e); w != within.end()) key += w->second;
            auto [it, fresh] = first.emplace(std::move(key), e);
            if (fresh) {
                prev = e;
                e = e->next;
                continue;
            }
            it->second->reps += e->reps;
            Node* out = unlinknode(k->trhead, prev, e);
            if (k->trcur == out) k->trcur = e;
            if (k->trtail == out) k->trtail = prev;
            --k->ntrain;
            gone.insert(out);
            s.train_reps = true;
        }
        if (gone.empty()) continue;
        // The concepts' weights stay: each loses the later event's repetitions as the earlier gains them.
        if (k->cpt) droprefs(k->cpt, gone);
        for (Concept* c : subs) droprefs(c, gone);
        for (Node* f : gone) freenode(f);
    }
}

}  // namespace lum
