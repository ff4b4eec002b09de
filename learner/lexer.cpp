/*
 * Steps through the input text one character at a time and parses attribute lists, relations and
 * value sets from it. The position is shared state: inpos is the offset of the next unread line,
 * line the current one and pos the 1-based column in it. lexinit must come first; lex_advance then
 * loads lines as they are used up, and the other functions move only through it. read_values fills
 * an attribute's selector, which apply_relation can afterwards turn into the set that a relation
 * such as "<" stands for.
 */
#include "lexer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include <recio.h>

#include "bits.h"
#include "hierarchy.h"
#include "out.h"
#include "syntax.h"
#include "values.h"

namespace lum {

namespace {

// The next line of the input; its line end (LF or CR LF) is removed and its tabs expanded to
// 8-column stops (the readers' text rule: a tabbed table reads as it looks).
void read_line() {
    State& s = st();
    s.line.clear();
    // eof means that no further line follows, not that the current one is used up. "a\nb" sets it
    // on reading "b"; "a\n" sets it on a second, empty line.
    if (s.inpos >= s.input.size()) {
        s.eof = true;
    } else {
        ++s.lineno;
        size_t nl = s.input.find('\n', s.inpos);
        if (nl == std::string::npos) {
            s.line.assign(s.input, s.inpos, std::string::npos);
            s.inpos = s.input.size();
            s.eof = true;
        } else {
            s.line.assign(s.input, s.inpos, nl - s.inpos);
            if (!s.line.empty() && s.line.back() == '\r') s.line.pop_back();
            s.inpos = nl + 1;
        }
        if (s.line.find('\t') != std::string::npos) s.line = recio::expandTabs(s.line);
    }
    s.pos = 1;
}

void skip_comment_body() {
    // At "/": onto the "*", then up to "*/". A comment never closed would swallow the rest of
    // the input, examples and all, unseen: it is an error.
    const int opened = st().lineno;
    lex_advance();
    lex_advance();
    while (!lex_eoi() && !(lex_current() == '*' && lex_peek_next() == '/')) lex_advance();
    if (lex_eoi()) syntaxerror(51, opened);
}

}  // namespace

// Loads no line: the empty line counts as used up, so the first lex_advance reads line one.
void lexinit() {
    State& s = st();
    s.line.clear();
    s.lineno = 0;
    s.pos = 1;
    s.eof = false;
    s.inpos = 0;
}

bool lex_eol() {
    const State& s = st();
    // In "abc", pos 1 to 3 are characters and pos 4 is the end of the line.
    return s.pos >= static_cast<int>(s.line.size()) + 1;
}

bool lex_eoi() { return lex_eol() && st().eof; }

char lex_peek() {
    const State& s = st();
    // The end of a line reads as a blank, so a word cannot run on into the next line.
    return lex_eol() ? ' ' : s.line[s.pos - 1];
}

char lex_peek_next() {
    const State& s = st();
    // As pos counts from 1, line[pos] is the character after the current one.
    return s.pos < static_cast<int>(s.line.size()) ? s.line[s.pos] : ' ';
}

void lex_advance() {
    State& s = st();
    if (lex_eol()) {
        // At the end of the input nothing moves, so a loop that advances must also test lex_eoi or
        // it would not end.
        if (!s.eof) read_line();
    } else {
        ++s.pos;
    }
}

char lex_current() {
    State& s = st();
    // A backslash is dropped together with the character after it, so this call can move the
    // position. At the end of a line the second advance loads the next line, which continues the
    // current one.
    while (!lex_eol() && s.line[s.pos - 1] == '\\') {
        lex_advance();
        if (lex_eoi()) break;
        lex_advance();
    }
    return lex_peek();
}

char skip_blanks() {
    // Line ends read as blanks and are passed too; after a comment the search for blanks starts
    // again.
    for (;;) {
        while (lex_current() == ' ' && !lex_eoi()) lex_advance();
        if (lex_current() == '/' && lex_peek_next() == '*') {
            skip_comment_body();
            if (lex_eoi()) break;
            lex_advance();
            lex_advance();
            continue;
        }
        break;
    }
    return lex_current();
}

// Returns true if an end of line or of input was met on the way, which lets a caller tell whether
// an entry goes on.
bool skip_separators() {
    bool result = lex_eoi() || lex_eol();
    while (is_sep(lex_current()) && !lex_eoi()) {
        lex_advance();
        if (lex_eoi() || lex_eol()) result = true;
    }
    if (lex_current() == '/' && lex_peek_next() == '*') {
        skip_comment_body();
        if (lex_eoi()) return true;
        lex_advance();
        lex_advance();
        while (!lex_eoi() && static_cast<unsigned char>(lex_current()) < '!') lex_advance();
        // Called before the "||" so that the skipping happens even when result is already true.
        bool again = skip_separators();
        return again || result;
    }
    return result;
}

bool inset(char c, const char* set) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

int findattr(const std::string& name, bool* found) {
    const State& s = st();
    for (size_t i = 0; i < s.attrs.size(); ++i)
        if (s.attrs[i].name == name) {
            if (found) *found = true;
            return static_cast<int>(i);
        }
    if (found) *found = false;
    return -1;
}

// With lookup an unknown name ends the program; without it the name is passed over silently.
void addattrref(std::vector<int>& list, const std::string& name, bool lookup) {
    bool found = false;
    int i = findattr(name, &found);
    if (lookup && !found) {
        pf("variable not found: %s\n", name.c_str());
        lum_exit(kInputErrorStatus);
    }
    if (found) list.push_back(i);
    if (lex_current() == '.') lex_advance();
}

// Reads names joined by dots and stops in front of the relation, which is left for read_relation:
// "a.b<" adds a and b and stays on "<".
void read_attr_list(std::vector<int>& list) {
    skip_separators();
    while (!lex_eoi()) {
        char c = lex_current();
        if (inset(c, "<=>")) {
            skip_separators();
            break;
        }
        std::string name;
        // Only the first 21 characters of a name are kept; the loop below skips the rest up to the
        // next dot or relation.
        while (!lex_eoi() && !is_sep(c = lex_current()) && c != '.' && !inset(c, "<=>") && name.size() < 21) {
            name += c;
            lex_advance();
        }
        c = lex_current();
        if (c != '.' && !inset(c, "<=>"))
            while (!lex_eoi() && lex_current() != '.' && !inset(lex_current(), "<=>")) lex_advance();
        addattrref(list, name, true);
    }
}

// Returns the codes that apply_relation expects: 0 for "=", 1 "<>", 2 ">", 3 ">=", 4 "<", 5 "<=".
// If none is there, it prints a message, consumes nothing and returns 0.
int read_relation() {
    char c = lex_current();
    if (c == '=') {
        lex_advance();
        return 0;
    }
    if (c == '<') {
        lex_advance();
        if (lex_current() == '>') {
            lex_advance();
            return 1;
        }
        if (lex_current() == '=') {
            lex_advance();
            return 5;
        }
        return 4;
    }
    if (c == '>') {
        lex_advance();
        if (lex_current() == '=') {
            lex_advance();
            return 3;
        }
        return 2;
    }
    pf("error: missing relation\n\r");
    return 0;
}

namespace {

int read_one_value(int attr) {
    const Attribute& a = st().attrs[attr];
    const Domain* d = a.dom;
    skip_separators();
    // A domain without value names is read by index; otherwise the value is looked up by name, or
    // by number for CON.
    if (!d->values) {
        char before = ' ';
        while (!lex_eoi() && !is_digit(lex_current())) {
            before = lex_current();
            lex_advance();
        }
        // A value index is never negative: "-2" is not value 2.
        if (before == '-' && !lex_eoi()) syntaxerror(12, 0, a.name);
        std::string digits;
        while (!lex_eoi() && is_digit(lex_current())) {
            digits += lex_current();
            lex_advance();
        }
        long v = digits.empty() ? 0 : std::strtol(digits.substr(0, 15).c_str(), nullptr, 10);
        if (digits.size() > 9 || v < 0 || v > d->maxidx) syntaxerror(12, 0, a.name);
        return static_cast<int>(v);
    }
    while (!lex_eoi() && !std::isalnum(static_cast<unsigned char>(lex_current()))) lex_advance();
    std::string name;
    for (;;) {
        char c = lex_current();
        // A single dot belongs to the name and only two end it, so "1.5..2.5" gives "1.5" first.
        if (lex_eoi() || is_sep(c) || c == ',' || c == ']' || (c == '.' && lex_peek_next() == '.')) break;
        if (name.size() >= 21) break;
        name += c;
        lex_advance();
    }
    if (d->type == CON) {
        double x = std::strtod(name.c_str(), nullptr);
        if (!std::isfinite(x)) syntaxerror(9, 0, name);
        int k = values_below(d, x);
        // A number above the last interval is put into that interval.
        return k > d->maxidx ? d->maxidx : k;
    }
    int k = value_named(d, name);
    if (k >= 0) return k;
    syntaxerror(14, 0, name);
}

// " or " between two values, as the pretty-printed rules join them.
bool at_or_joiner() {
    const State& s = st();
    if (lex_eol()) return false;
    size_t p = s.pos - 1;
    // The blanks on both sides are required, so a value such as "orange" is not taken for a
    // joiner.
    return lex_peek() == 'o' && p + 2 < s.line.size() && s.line[p + 1] == 'r' && s.line[p + 2] == ' ' && p > 0 &&
           s.line[p - 1] == ' ';
}

}  // namespace

void read_values(int attr, Bits& rule) {
    State& s = st();
    a_clear(rule, attr);
    // Each value or range is built alone in this scratch vector and then joined to rule, so rule
    // must not be work[1] itself.
    Bits& w = s.work[1];
    int rangestart = -1;
    for (;;) {
        int v = read_one_value(attr);
        a_clear(w, attr);
        // For "2..5", the first pass adds 2 and remembers it as rangestart; the second reads 5 and
        // sets 2 to 5.
        if (rangestart >= 0)
            setrange(w, attr, rangestart, v);
        else
            a_setvalue(w, attr, v);
        rangestart = -1;
        // A structured value stands for its sub-values too, so they are added before the piece is
        // joined.
        closedown(w, attr);
        a_or3(rule, w, rule, attr);
        skip_separators();
        if (at_or_joiner()) {
            lex_advance();
            lex_advance();
            continue;
        }
        while (!lex_eoi() && !inset(lex_current(), ".,v]}")) lex_advance();
        if (lex_eoi()) break;
        char c = lex_current();
        lex_advance();
        skip_separators();
        if (c == '.') {
            // The first dot is already consumed; a range needs the second one.
            if (lex_current() != '.') syntaxerror(34);
            lex_advance();
            skip_separators();
            rangestart = v;
        } else if (c == ']' || c == '}') {
            break;
        }
    }
}

void apply_relation(int attr, int rel, Bits& rule) {
    State& s = st();
    if (rel == 0) return;
    if (attr >= static_cast<int>(s.attrs.size()) && (rel == 1 || rel == 2 || rel == 3)) {
        pf("error: upper bound undefined\n\r");
        lum_exit(kInputErrorStatus);
    }
    int n = attrsize(attr);
    // With six values and rule {2,3}, lo is 2 and hi is 3: code 1 gives {0,1,4,5}, 2 gives 4..5, 3
    // gives 3..5, 4 gives 0..1 and 5 gives 0..2.
    int lo = firstvalue(rule, attr), hi = lastvalue(rule, attr);
    // Built apart from rule, which is still being read while the result grows.
    Bits& r = s.work[2];
    a_clear(r, attr);
    switch (rel) {
    case 1:
        for (int v = 0; v < n; ++v)
            if (!a_testvalue(rule, attr, v)) a_setvalue(r, attr, v);
        break;
    case 2: setrange(r, attr, hi + 1, n - 1); break;
    case 3: setrange(r, attr, hi < 0 ? 0 : hi, n - 1); break;
    case 4: setrange(r, attr, 0, lo - 1); break;
    case 5: setrange(r, attr, 0, lo); break;
    }
    a_copy(r, rule, attr);
}

void copy_to_attr(int from, int to, Bits& rule) {
    // from and to must differ, as the target is cleared before the source is read. Values that the
    // target's domain lacks are dropped: {1,5} copied to four values gives {1}.
    a_clear(rule, to);
    int n = attrsize(to);
    for (int v = 0; v < attrsize(from); ++v)
        if (a_testvalue(rule, from, v) && v < n) a_setvalue(rule, to, v);
}

}  // namespace lum
