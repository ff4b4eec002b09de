/*
 * Sorts characters into the classes of the table language and ends the program with a message when
 * the input breaks its rules. Both error entry points lead into one reporting routine, which
 * prints a heading with the place, looks the code up in a fixed message table and exits with
 * kInputErrorStatus. They differ in the place they name: one takes the current line and character
 * of the reading, the other the position stored with the last item. Neither returns, so callers
 * need no recovery path after them.
 */
#include "syntax.h"

#include "lexer.h"
#include "out.h"
#include "state.h"

namespace lum {

// The parameter is unsigned so that a byte above 127 cannot turn negative; it simply becomes
// OTHER. Code 26 is the Ctrl-Z end mark and separates like a blank, while tab and newline have no
// case here and come out as OTHER.
CharClass charclass(unsigned char c) {
    switch (c) {
    case ' ':
    case '!':
    case '\\':
    case 26: return SEPARATOR;
    case '"':
    case '\'': return QUOTE;
    case '$':
    case '*':
    case '?': return MISSING;
    default: return c >= '0' && c <= '9' ? DIGIT : OTHER;
    }
}

namespace {

// The letter in arg tells report which values to pass, so it must agree with the conversions in
// text. Besides the letters listed there, 'r' passes a number and then the text, and 'a' a number
// and then a limit taken from the attribute count.
struct Message {
    int code;
    const char* text;
    char arg;  // 's' text, 'd' number, 'k' constant, 0 none
    long constant;
};

// Searched by code and not by position, so gaps in the numbering do not matter. If a code were
// entered twice, the first entry would win.
const Message kMessages[] = {
    {1, "Unmatched quotation marks: %s\n", 's', 0},
    {2, "invalid numeric item\n", 0, 0},
    {3, "integer has a fractional part\n", 0, 0},
    {4, "item(s) missing\n", 0, 0},
    {5, "domain not defined:  %s\n", 's', 0},
    {6, "criteria-table name not defined:  %s\n", 's', 0},
    {7, "incorrect relational table-name:  %s\n", 's', 0},
    {8, "row out of sequence:  %d\n", 'd', 0},
    {9, "invalid numeric item:  %s\n", 's', 0},
    {10, "invalid cyclic variable values:  %s\n", 's', 0},
    {11, "invalid variable value:  %d\n", 'd', 0},
    {12, "invalid value for type:  %s\n", 's', 0},
    {13, "too many criteria (must be <= %d)\n", 'k', 11},
    {14, "unknown variable value:  %s\n", 's', 0},
    {15, "incorrect table header:  %s\n", 's', 0},
    {16, "invalid interrule relationship option:  %s\n", 's', 0},
    {18, "invalid PrintTrainTime option:  %d\n", 'd', 0},
    {19, "node name not defined:  %s\n", 's', 0},
    {20, "invalid inconsistency resolution option:  %s\n", 's', 0},
    {21, "scope of search must be greater than zero\n", 0, 0},
    {23, "invalid linear variable values:  %s\n", 's', 0},
    {24, "attempt to substitute non-substitution line:  %s\n", 's', 0},
    {25, "recursive substitution detected:  %s\n", 's', 0},
    {26, "substitution-line not found:  %s\n", 's', 0},
    {27, "feature not defined:  %s\n", 's', 0},
    {28, "internal keyword not defined:  %s\n", 's', 0},
    {29, "scope of search must be <= %d\n", 'k', 100},
    {31, "unknown variable names:  %s\n", 's', 0},
    {33, "invalid generalization option:  %s\n", 's', 0},
    {34, "input rule syntax violated\n", 0, 0},
    {35, "integer list syntax violated\n", 0, 0},
    {36, "bad event number for node: %d\n", 'd', 0},
    {37, "invalid rule weight print option:  %s\n", 's', 0},
    {38, "invalid criterion option:  %s\n", 's', 0},
    {39, "invalid pretty print parameter:  %s\n", 's', 0},
    {41, "Too small numtbldfn\n", 0, 0},
    {42, "Too small numcoldfn\n", 0, 0},
    {43, "discretization scope must be between 0.0 and 1.0\n", 0, 0},
    {44, "integer out of 0-%d range: %s\n", 'r', 0},
    {45, "example repetitions value %d must be greater than 0", 'd', 0},
    {46, "unrecognized attribute selection criterion: %s\n", 's', 0},
    {47, "promise threshold %d must be between 1 and 100", 'd', 0},
    {48, "number of attributes to retain %d must be between 1 and %d", 'a', 0},
    {49, "invalid noise parameter:  %s\n", 's', 0},
    {50, "probe depth %d must be nonnegative\n", 'd', 0},
    {51, "comment opened in line %d is not closed before the end of the input\n", 'd', 0},
    {52, "the example of line %d has fewer values than its table has columns\n", 'd', 0},
};

}  // namespace

namespace {

[[noreturn]] void report(int code, long number, const std::string& text, const std::string& line, char at) {
    State& s = st();
    pf("Syntax error(s) in table definitions.\n");
    pf("Check in or before line: %s, around char: %c\n\n", line.c_str(), at);
    // A code without an entry prints the heading alone and still ends the program.
    for (const Message& m : kMessages) {
        if (m.code != code) continue;
        switch (m.arg) {
        case 's': pf(m.text, text.c_str()); break;
        case 'd': pf(m.text, static_cast<int>(number)); break;
        case 'k': pf(m.text, static_cast<int>(m.constant)); break;
        case 'r':  // largest index, then the text
            pf(m.text, static_cast<int>(number), text.c_str());
            break;
        case 'a':  // the number, then the attribute count minus 1
            // With 10 attributes the limit printed is 9.
            pf(m.text, static_cast<int>(number), static_cast<int>(s.attrs.size()) - 1);
            break;
        default: pf("%s", m.text);
        }
        break;
    }
    lum_exit(kInputErrorStatus);
}

}  // namespace

void syntaxerror(int code, long number, const std::string& text) {
    report(code, number, text, st().line, lex_current());
}

// Call it while st().item is still the cell in question, since reading another item replaces it.
// The number passed on is 0, so this entry suits messages that print a text.
void cellerror(int code, const std::string& text) {
    const Item& it = st().item;
    report(code, 0, text, it.line, it.at);
}

}  // namespace lum
