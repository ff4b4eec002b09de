// Events, complexes and concepts: node records, their lists, sorting and concept lookup.
#pragma once

#include "state.h"

namespace lum {

Node* newevent();
Node* newcpx();
void initnode(Node* n);
void freenode(Node* n);
Node* copyevent(const Node* n);
void copynode(Node* dst, const Node* src, bool asevent);
Node* copylist(const Node* list, bool asevent);

int eventweight(const Node* n);

Node* appendnode(Node* n, Node*& head, Node*& tail);
Node* pushnode(Node* n, Node*& head);
Node* popnode(Node*& head);
inline Node* nextnode(const Node* n) { return n ? n->next : nullptr; }
Node* unlinknode(Node*& head, Node* prev, Node*& cursor);
// Takes the cursor's node (prev its predecessor, none at the head) to the front of target.
void movenode(Node*& cursor, Node* prev, Node*& head, Node*& target);
Node* splicelist(Node*& from, Node*& to, bool atfront);
Node* concatcopy(const Node* list, Node* tail);
void freelist(Node* list);
int listlength(const Node* list);

EventRef* newref(Node* ev);
EventRef* copyrefs(const EventRef* list);  // the events only, counters 0
void appendref(EventRef* r, EventRef*& head, EventRef*& tail);
EventRef* unlinkref(EventRef*& head, EventRef* prev, EventRef*& cursor);
void freerefs(EventRef* list);

Node* sortcpx(Node* list, int mode);

Concept* newconcept(const std::string& name);
Concept* findconcept(const std::string& name);
// Finds the top-level class whose hierarchy holds the concept found by name.
Concept* findconcept_in(const std::string& name, ClassRec** top);
void renumberevents(bool test);

}  // namespace lum
