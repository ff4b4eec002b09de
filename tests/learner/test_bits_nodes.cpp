// Value space layout, vector operations, nodes and concepts.
#include <gtest/gtest.h>

#include "bits.h"
#include "helpers.h"
#include "nodes.h"

using namespace lum;
using lumtest::parse;

namespace {

// The rows of number and size fix the value space in the global state, which bitsAlloc, attrstart
// and the node functions then rely on, so this comes first in a test. A failed ASSERT here leaves
// only this helper; the calling test goes on.
void layout(const std::string& sizes_rows) {
    auto r = parse("TableOfAttributes\nAttributeNo AttrDomainSize\n" + sizes_rows);
    ASSERT_EQ(r.status, 0) << r.out;
}

}  // namespace

TEST(ValueSpace, LayoutOfThreeFiveTwo) {
    layout("1 3\n2 5\n3 2\n");
    const State& s = st();
    // 3 + 5 + 2 values take 10 bits, so 2 bytes, with 16 - 10 = 6 bits of the last byte left over.
    EXPECT_EQ(s.V, 10);
    EXPECT_EQ(s.L, 2);
    EXPECT_EQ(s.U, 6);
    EXPECT_EQ(attrstart(0), 0);
    EXPECT_EQ(attrstart(1), 3);
    EXPECT_EQ(attrstart(2), 8);
    Bits a;
    bitsAlloc(a);
    a_setvalue(a, 1, 1);  // value 1 of the second attribute is bit 4
    // Bits count from the high end of a byte: bit 4 is 0x80 >> 4 = 0x08.
    EXPECT_EQ(a[0], 0x08);
    EXPECT_EQ(a[1], 0x00);
    b_fill(a);
    // Filling stops at the tenth bit; the six spare bits stay 0, which whole-vector comparison
    // depends on.
    EXPECT_EQ(a, (Bits{0xFF, 0xC0}));
    // No bitsAlloc here: b_fill must size an empty vector itself.
    Bits b;
    b_fill(b);
    EXPECT_TRUE(b_equal(a, b));
}

TEST(ValueSpace, AttributeAcrossAByteTouchesOnlyItsBits) {
    layout("1 6\n2 5\n3 3\n");  // the second attribute: bits 6, 7 of byte 0 and 0..2 of byte 1
    Bits a;
    bitsAlloc(a);
    a_set(a, 1);
    EXPECT_EQ(a, (Bits{0x03, 0xE0}));
    EXPECT_TRUE(a_all(a, 1));
    EXPECT_TRUE(a_none(a, 0));
    EXPECT_TRUE(a_none(a, 2));
    EXPECT_EQ(a_count(a, 1), 5);
    b_fill(a);
    EXPECT_EQ(a, (Bits{0xFF, 0xFC}));
    a_clear(a, 1);
    EXPECT_EQ(a, (Bits{0xFC, 0x1C}));
    Bits c, d;
    bitsAlloc(c);
    bitsAlloc(d);
    b_fill(d);
    a_setvalue(c, 1, 0);
    a_setvalue(c, 1, 4);
    a_copy(c, d, 1);  // within the attribute only
    // c holds bits 6 and 10 (0x02, 0x20). The copy replaces bits 6 to 10 of the full d, so 0xFF,
    // 0xFC becomes 0xFE, 0x3C and the neighbours keep their bits.
    EXPECT_EQ(d, (Bits{0xFE, 0x3C}));
    EXPECT_TRUE(a_subset(c, d, 1));
    EXPECT_TRUE(a_equal(c, d, 1));
    EXPECT_FALSE(a_equal(c, d, 0));
    EXPECT_EQ(firstvalue(d, 1), 0);
    EXPECT_EQ(lastvalue(d, 1), 4);
    EXPECT_EQ(nextunset(d, 1, 0, 5), 1);
    setrange(c, 1, 1, 3);
    // setrange adds to what is there: values 1 to 3 join 0 and 4, making all five.
    EXPECT_EQ(a_count(c, 1), 5);
}

TEST(ValueSpace, VectorOfWholeBytesFillsAll) {
    layout("1 3\n2 5\n");
    // Sizes 3 + 5 fill the byte exactly, the edge case where no spare bits exist and the last byte
    // must stay whole.
    EXPECT_EQ(st().U, 0);
    Bits a;
    b_fill(a);
    EXPECT_EQ(a, (Bits{0xFF}));
}

TEST(ValueSpace, CoverageOfUnknownValues) {
    layout("1 3\n2 5\n3 2\n");
    Node* ev = newevent();  // second attribute unknown: all five of its bits set
    a_clear(ev->v, 0);
    a_setvalue(ev->v, 0, 2);
    Node* rule = newcpx();
    EXPECT_TRUE(covers(ev->v, rule->v));  // the universal rule
    a_clear(rule->v, 1);
    a_setvalue(rule->v, 1, 3);
    // Every value the event may have must be allowed by the rule: 0 to 4 do not fit within {3},
    // while the known value 3 set below does.
    EXPECT_FALSE(covers(ev->v, rule->v));  // restricts the unknown attribute
    a_clear(ev->v, 1);
    a_setvalue(ev->v, 1, 3);
    EXPECT_TRUE(covers(ev->v, rule->v));
    Node* omit = newcpx();
    a_clear(omit->v, 0);
    a_setvalue(omit->v, 0, 2);
    Node* unk = newevent();
    a_clear(unk->v, 0);
    a_setvalue(unk->v, 0, 2);
    EXPECT_TRUE(covers(unk->v, omit->v));  // the rule omits the unknown attribute
}

TEST(Nodes, SortByTThenU) {
    layout("1 3\n");
    struct Case {
        std::vector<std::pair<int, int>> in, out;
    } cases[] = {
        {{{3, 1}, {5, 0}, {3, 2}}, {{5, 0}, {3, 2}, {3, 1}}},
        {{{4, 4}, {4, 4}}, {{4, 4}, {4, 4}}},
    };
    for (const Case& c : cases) {
        Node *head = nullptr, *tail = nullptr;
        std::vector<Node*> made;
        for (auto [t, u] : c.in) {
            Node* n = newcpx();
            n->t = t;
            n->u = u;
            made.push_back(n);
            appendnode(n, head, tail);
        }
        // Mode 1 sorts by falling t, then falling u: 3/1, 5/0, 3/2 comes back as 5/0, 3/2, 3/1.
        Node* sorted = sortcpx(head, 1);
        std::vector<std::pair<int, int>> got;
        for (Node* n = sorted; n; n = n->next) got.push_back({n->t, n->u});
        EXPECT_EQ(got, c.out);
        if (c.in.size() == 2) {  // equal keys: reversed
            EXPECT_EQ(sorted, made[1]);
            EXPECT_EQ(sorted->next, made[0]);
        }
    }
}

TEST(Nodes, PrecisionSortLetsALaterNodeWinAFullTie) {
    layout("1 3\n");
    Node *head = nullptr, *tail = nullptr;
    Node* a = newcpx();
    a->t = 4;
    a->n = 0;
    Node* b = newcpx();
    b->t = 4;
    b->n = 0;
    Node* c = newcpx();
    c->t = 6;
    c->n = -2;  // r = 6 / 8
    appendnode(a, head, tail);
    appendnode(b, head, tail);
    appendnode(c, head, tail);
    // With n = 0, a and b have r = 4 / 4 = 1 against 0.75 for c. The list returned runs opposite
    // to the order of taking, so the node taken first stands last.
    Node* s = sortcpx(head, 3);
    // Taken first: c (smallest r), then b (later wins the tie), then a.
    EXPECT_EQ(s, a);
    EXPECT_EQ(s->next, b);
    EXPECT_EQ(s->next->next, c);
}

TEST(Nodes, ComplexCopiedAsEventWeighsItsT) {
    layout("1 3\n");
    Node* c = newcpx();
    c->t = 7;
    a_clear(c->v, 0);
    a_setvalue(c->v, 0, 1);
    // The copy turns into an event (kind 0) whose weight is the complex's t, here 7, and whose key
    // is a single blank.
    Node* e = copyevent(c);
    EXPECT_EQ(e->kind, 0);
    EXPECT_EQ(eventweight(e), 7);
    EXPECT_EQ(e->key, " ");
    EXPECT_EQ(e->v, c->v);
    EXPECT_EQ(copylist(nullptr, false), nullptr);
    Node* tailonly = newcpx();
    // With nothing to copy in front, the second list itself is returned, not a duplicate, so both
    // pointers name the same nodes.
    EXPECT_EQ(concatcopy(nullptr, tailonly), tailonly);
}

TEST(Concepts, FindconceptIsDepthFirstByClass) {
    auto r = parse(std::string(lumtest::kBase) +
                   "ExamplesToTrain\nx1 x2 x3 x4 Class\n"
                   "a 1 a 1 A\nb 1 a 1 B\nc 1 a 1 A\nd 1 a 1 B\n"
                   "\nA-Children\nSubclass Examples\nA1 1\nshared 2\n"
                   "\nA1-Children\nSubclass Examples\ndeep 1\n"
                   "\nB-Children\nSubclass Examples\nshared 1..2\n");
    ASSERT_EQ(r.status, 0) << r.out;
    Concept* a = st().classes->cpt;
    Concept* shared = findconcept("shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, a->subs->next);  // the one under the earlier top-level class
    Concept* deep = findconcept("deep");
    ASSERT_NE(deep, nullptr);
    // A1 is the first child of A, so its own child is reached before A's second child, shared.
    EXPECT_EQ(deep, a->subs->subs);
    EXPECT_EQ(deep->ntrain, 1);
    // B's shared is a separate concept with two events; findconcept by name does not reach it, so
    // it is read through the class.
    EXPECT_EQ(st().classes->next->cpt->subs->ntrain, 2);
    EXPECT_EQ(findconcept("none"), nullptr);
}
