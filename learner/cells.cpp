/*
 * Reads table cells and rules from the lexer and turns example cells into bits of the value space.
 * readitem fills the one shared Item, so a caller must use its contents before the next call, and
 * the count it keeps in online tells the next call whether a new row begins. Rules go on to
 * readrule, which fills a node's vector and weights. setexamplecell works on text already read and
 * writes the bits of one attribute.
 */
#include "cells.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bits.h"
#include "lexer.h"
#include "nodes.h"
#include "syntax.h"
#include "tables.h"
#include "values.h"

namespace lum {

namespace {

constexpr long kMaxListLength = 10L * kMaxValues;

// Appends to it.text, so the caller clears it first. Quoted text may hold separators and must
// close on its own line; unquoted text ends at the first separator.
void read_text(Item& it) {
    char c = lex_current();
    if (charclass(static_cast<unsigned char>(c)) == QUOTE && !lex_eol()) {
        char q = c;
        lex_advance();
        for (;;) {
            if (lex_eol() || lex_eoi()) syntaxerror(1, 0, it.text);
            c = lex_current();
            if (c == q && !lex_eol()) break;
            it.text += c;
            lex_advance();
        }
        lex_advance();
    } else {
        while (!lex_eoi() && !lex_eol() && !is_sep(c = lex_current())) {
            it.text += c;
            lex_advance();
        }
    }
    it.missing = !it.text.empty() && charclass(static_cast<unsigned char>(it.text[0])) == MISSING;
}

// Skips within the current line up to the next digit; false at the end of the line.
bool to_digit_in_line() {
    while (!lex_eol() && !is_digit(lex_current())) lex_advance();
    return !lex_eol();
}

long take_digits() {
    std::string d;
    while (!lex_eol() && is_digit(lex_current())) {
        d += lex_current();
        lex_advance();
    }
    // Nine digits fit a 32-bit integer. A longer run is consumed whole, but only its first nine
    // digits count.
    if (d.size() > 9) d.resize(9);
    return d.empty() ? 0 : std::strtol(d.c_str(), nullptr, 10);
}

void skip_sep_in_line() {
    while (!lex_eol() && is_sep(lex_current())) lex_advance();
}

// Takes numbers and inclusive ranges joined by a comma or v, up to the end of the line: "1..3,7"
// gives 1, 2, 3, 7. A range whose end is below its start adds nothing.
void read_intlist(std::vector<long>& out) {
    out.clear();
    while (to_digit_in_line()) {
        long a = take_digits();
        skip_sep_in_line();
        // A newline stands for the end of the line, so the tests below need no separate case for
        // it.
        char c = lex_eol() ? '\n' : lex_current();
        if (c == '.') {
            lex_advance();
            if (lex_eol() || lex_current() != '.') syntaxerror(35);
            lex_advance();
            if (!to_digit_in_line()) syntaxerror(35);
            long b = take_digits();
            // Numbers are value indexes, ranks or event numbers: a range beyond any of them is refused
            // rather than spelt out.
            if (b >= a && b - a >= kMaxListLength - static_cast<long>(out.size())) syntaxerror(35);
            for (long k = a; k <= b; ++k) out.push_back(k);
            skip_sep_in_line();
            c = lex_eol() ? '\n' : lex_current();
        } else {
            out.push_back(a);
        }
        if (c == '\n') break;
        if (c != ',' && c != 'v') syntaxerror(35);
        lex_advance();
    }
    while (!lex_eol()) lex_advance();
}

// The number of a weight: the digits after skipping up to the first one; none before ")".
bool read_weight(int& w) {
    while (!lex_eoi() && !is_digit(lex_current()) && lex_current() != ')') lex_advance();
    // On false w is left untouched, so the caller's default stays in force.
    if (lex_eoi() || lex_current() == ')') return false;
    std::string d;
    while (!lex_eoi() && is_digit(lex_current())) {
        d += lex_current();
        lex_advance();
    }
    if (d.size() > 9) d.resize(9);
    w = static_cast<int>(std::strtol(d.c_str(), nullptr, 10));
    return true;
}

}  // namespace

void readitem(int type) {
    Item& it = st().item;
    it.text.clear();
    it.value = 0.0;
    it.missing = false;
    it.endtable = false;
    it.rule = nullptr;
    // These types only get the reset above: no input is consumed and online keeps its count.
    if (type == IT_ROW || type == IT_TCPX || type == IT_AEXPR || type == IT_LEXPR) return;
    // An item is first when nothing has been read on this line yet, or when skipping separators
    // has crossed into a new line.
    bool first = it.online == 0;
    if (is_sep(lex_current()) && skip_separators()) first = true;
    it.first = first;
    it.line = st().line;
    it.lineno = st().lineno;
    it.at = lex_current();
    if (lex_eoi()) {
        it.lineend = true;
        it.online = 0;
        // Input that ends at the start of a row ends the table; in the middle of a row it only
        // ends the line.
        it.endtable = first;
        return;
    }
    switch (type) {
    case IT_TEXT:
        read_text(it);
        it.lineend = skip_separators();
        break;
    case IT_INT:
    case IT_REAL: {
        double sign = 1.0;
        char c = lex_current();
        // The sign is kept apart: "-12" leaves 12 in it.text and -12 in it.value.
        if (c == '+' || c == '-') {
            if (c == '-') sign = -1.0;
            lex_advance();
            c = lex_current();
        }
        it.missing = charclass(static_cast<unsigned char>(c)) == MISSING;
        if (is_digit(c)) {
            while (!lex_eol() && lex_current() != ' ') {
                it.text += lex_current();
                lex_advance();
            }
            it.value = sign * std::strtod(it.text.substr(0, 15).c_str(), nullptr);
            it.lineend = skip_separators();
            if (type == IT_INT) {
                // An integer column accepts 3.0 but reports 3.5.
                double tr = std::trunc(it.value);
                if (tr != it.value) syntaxerror(3);
                it.value = tr;
                // Clamped before the cast, since a double outside the range of long has no defined
                // conversion.
                it.lastint = std::fabs(tr) < 2e9 ? static_cast<long>(tr) : (tr < 0 ? -2000000000L : 2000000000L);
            }
        } else {
            read_text(it);
            it.missing = it.missing ||
                         (!it.text.empty() && charclass(static_cast<unsigned char>(it.text[0])) == MISSING);
            it.lineend = skip_separators();
            // Needed before the check below: a lone word at the start of a line ends the table and
            // is no bad number.
            it.endtable = first && it.lineend;
            if (!it.missing && !it.endtable) syntaxerror(2);
        }
        break;
    }
    case IT_RULE:
        it.rule = newcpx();
        readrule(it.rule);
        it.lineend = true;
        break;
    case IT_LIST:
        read_intlist(it.ints);
        it.lineend = true;
        break;
    default: break;
    }
    // An item that is both first and last on its line flags the end of the table. Otherwise online
    // counts on, and its return to 0 makes the next item a first one.
    it.endtable = first && it.lineend;
    it.online = it.lineend ? 0 : it.online + 1;
}

// Builds the set in scratch vector 0 and copies it over at the end, so the bits of other
// attributes in v stay as they were. The text may join several values or ranges: "1..3,5" sets 1,
// 2, 3 and 5.
void setexamplecell(const std::string& text, Bits& v, int attr, int code) {
    State& s = st();
    const Domain* d = s.attrs[attr].dom;
    int n = d->maxidx + 1;
    Bits& w = s.work[0];
    a_clear(w, attr);
    bool is_int = code == CELL_TRAIN_INT || code == CELL_TEST_INT;
    bool is_char = code == CELL_TRAIN_CHAR || code == CELL_TEST_CHAR;

    auto value_of = [&](const std::string& el) -> int {
        if (is_int) {
            std::string dg;
            bool negative = false;
            for (char c : el) {
                if (is_digit(c))
                    dg += c;
                else if (c == '-' && dg.empty())
                    negative = true;
            }
            // A value index is never negative: "-1" is not value 1.
            if (negative && !dg.empty()) syntaxerror(44, d->maxidx, text);
            // More than nine digits become a number above any permitted maxidx, so the next check
            // refuses them without a conversion that could overflow. No digits at all mean value
            // 0.
            long x = dg.empty() ? 0 : (dg.size() > 9 ? 2000000000L : std::strtol(dg.c_str(), nullptr, 10));
            if (x > d->maxidx) syntaxerror(44, d->maxidx, text);
            return static_cast<int>(x);
        }
        if (is_char) {
            int k = value_named(d, el);
            if (k >= 0) return k;
            syntaxerror(14, 0, el);
        }
        double x = std::strtod(el.c_str(), nullptr);
        if (!std::isfinite(x)) cellerror(9, text);  // nan has no place among the intervals
        int k = values_below(d, x);
        // The cap keeps the index inside the attribute; a larger one would set a neighbour's bit.
        return k > d->maxidx ? d->maxidx : k;
    };

    size_t p = 0;
    // Running up to and including size() handles empty text, and the empty piece after a final
    // comma, as one element.
    while (p <= text.size()) {
        size_t cut = std::string::npos;
        for (size_t q = p; q < text.size(); ++q) {
            // A v separates only right after a blank, so "red v oval" is cut once and the v inside
            // oval stays.
            if (text[q] == ',' || (text[q] == 'v' && q > 0 && text[q - 1] == ' ')) {
                cut = q;
                break;
            }
        }
        std::string el = text.substr(p, cut == std::string::npos ? std::string::npos : cut - p);
        size_t dots = el.find("..");
        if (dots != std::string::npos) {
            // Both ends are included; a range with a above b sets nothing.
            int a = value_of(el.substr(0, dots)), b = value_of(el.substr(dots + 2));
            for (int k = a; k <= b; ++k) a_setvalue(w, attr, k);
        } else {
            a_setvalue(w, attr, value_of(el));
        }
        if (cut == std::string::npos) break;
        p = cut + 1;
    }

    if (d->type == LIN || d->type == INT || d->type == CYC) {
        // The wanted values are contiguous when they fill the span from the first to the last.
        auto contiguous = [&](bool want) {
            const int count = want ? a_count(w, attr) : n - a_count(w, attr);
            // With no such value both searches would return -1, so an empty set is taken as
            // contiguous here.
            if (count == 0) return true;
            // Values 1, 2 and 4 span 4 - 1 + 1 = 4 places but number only 3, so they have a gap.
            return lastwith(w, attr, want) - firstwith(w, attr, want) + 1 == count;
        };
        if (d->type == CYC) {
            // A cyclic run may wrap round the end. With six values, 5, 0 and 1 are not contiguous,
            // but the unset 2 to 4 are, which proves a single arc.
            if (!contiguous(true) && !contiguous(false)) syntaxerror(10, 0, text);
        } else if (!contiguous(true)) {
            syntaxerror(23, 0, text);
        }
    }
    a_copy(w, v, attr);
}

// Reads bracketed selectors, with an optional & after each, then optional weights in parentheses.
// Attributes that no selector names keep the bits the node came with.
void readrule(Node* cpx) {
    skip_separators();
    while (lex_current() == '[' && !lex_eoi()) {
        lex_advance();
        std::vector<int> list;
        read_attr_list(list);
        while (!lex_eoi() && !inset(lex_current(), "<=>")) lex_advance();
        int rel = read_relation();
        if (!list.empty()) {
            // The order matters: the values are read into the first attribute, the relation then
            // reshapes them in place, and only that result is copied to the other attributes in
            // the list.
            read_values(list[0], cpx->v);
            apply_relation(list[0], rel, cpx->v);
            for (size_t k = 1; k < list.size(); ++k) copy_to_attr(list[0], list[k], cpx->v);
        } else {
            while (!lex_eoi() && lex_current() != ']') lex_advance();
        }
        skip_blanks();
        if (lex_current() == ']') {
            lex_advance();
            skip_blanks();
        }
        if (lex_current() == '&') {
            lex_advance();
            skip_blanks();
        }
    }
    // Weights default to 1 each; a rule without parentheses adds nothing to weightsum.
    cpx->t = 1;
    cpx->u = 1;
    if (lex_current() == '(' && !lex_eoi()) {
        int t = 1, u = 1;
        // The second weight is sought only if the first was found: "(7)" gives t = 7 and u = 1,
        // and "()" leaves both at 1.
        if (read_weight(t)) read_weight(u);
        State& s = st();
        // The sum runs over all weighted rules and is widened first, as two nine-digit weights
        // together can come close to the limit of an int.
        s.weightsum += static_cast<long long>(t) + u;
        if (s.weightsum > kMaxTotalWeight) syntaxerror(9, 0, std::to_string(std::max(t, u)));
        cpx->t = t;
        cpx->u = u;
        while (!lex_eoi() && lex_current() != ')') lex_advance();
        lex_advance();
        skip_blanks();
    }
}

}  // namespace lum
