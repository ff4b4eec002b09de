/*
 * Turns a text file of learned rules into RULE records. read_rules finds the marker line, skips
 * the header after it and passes each following line to parse_rule_line, which reads bracketed
 * conditions into a role mask per tube and limits on roots and leaves, then a weight. Tube count
 * and condenser mode come from PARAMS, so both must be set before reading.
 */
#include "rules.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>

#include <platform.h>

#include <recio.h>

#include "orvik_state.h"

namespace orvik {

namespace {

bool condenser() { return PARAMS.condenser_mode != 0; }

// In condenser mode the outlets are the roots and the inlets the leaves. A word not known here,
// even an empty one, means regular.
int role_bit(const std::string& w) {
    if (w == "inlet") return condenser() ? kLeaf : kRoot;
    if (w == "outlet") return condenser() ? kRoot : kLeaf;
    if (w == "split" || w == "merge") return kSplit;
    if (w == "multisplit" || w == "multimerge") return kMulti;
    return kRegular;
}

// Text without leading digits and negative numbers give 0, which as a tube number is ignored.
int to_number(const std::string& w) {
    long v = std::strtol(w.c_str(), nullptr, 10);
    if (v > INT_MAX / 2) v = INT_MAX / 2;
    if (v < 0) v = 0;
    return static_cast<int>(v);
}

}  // namespace

// Reads the line by position: "[x3.x5=split]" selects tubes 3 and 5 and adds the split bit to
// their masks. Returns false, with only defaults in rule, when no "[" comes before the first "(".
bool parse_rule_line(const std::string& line, RULE& rule) {
    const int n = PARAMS.NUMBEROFTUBES;
    rule = RULE{};
    rule.mask.assign(n, 0);
    rule.max_roots = n / 2;
    rule.max_leaves = n - 2;
    const std::size_t size = line.size();
    std::size_t p = line.find('[');
    const std::size_t paren = line.find('(');
    if (p == std::string::npos || paren == std::string::npos || paren < p) return false;
    auto at = [&](std::size_t i) { return i < size ? line[i] : '\0'; };
    std::vector<char> selected(n, 0);
    while (p < size && line[p] != '(') {
        ++p;  // past "["
        std::fill(selected.begin(), selected.end(), 0);
        int count_attr = 0;  // bits: 1 roots, 2 leaves (a condition may name both)
        do {
            ++p;  // past "x" or "n"
            std::string word;
            while (p < size && line[p] != '.' && line[p] != '=' && line[p] != '<' && line[p] != '>') word += line[p++];
            ++p;  // past the delimiter
            if (!word.empty() && word[0] == 'o') {
                const char third = word.size() > 2 ? word[2] : '\0';
                // Only the third letter tells roots from leaves, and the letter that means roots
                // depends on the mode.
                count_attr |= third == (condenser() ? 'o' : 'i') ? 1 : 2;
            } else {
                const int k = to_number(word);
                if (k >= 1 && k <= n) selected[k - 1] = 1;
            }
        } while (at(p) == 'x' || at(p) == 'n');
        if (count_attr) {
            int first = -1, last = -1;
            // "3..5" sets first = 3 and last = 5; a single "4" sets both. Listed values act as one
            // range from the first to the last.
            while (p < size && line[p] != ']') {
                std::string word;
                while (p < size && line[p] != ' ' && line[p] != ']' && line[p] != '.') word += line[p++];
                const int v = to_number(word);
                if (first < 0) first = v;
                last = v;
                if (at(p) == '.')
                    p += 2;
                else if (at(p) == ' ')
                    p += 4;
            }
            if (first >= 0) {
                if (count_attr & 1) {
                    rule.min_roots = first;
                    rule.max_roots = last;
                }
                if (count_attr & 2) {
                    rule.min_leaves = first;
                    rule.max_leaves = last;
                }
            }
        } else {
            while (p < size && line[p] != ']') {
                std::string word;
                while (p < size && line[p] != ' ' && line[p] != ']') word += line[p++];
                const int bit = role_bit(word);
                // Roles add up: further values, or further conditions on the same tube, widen its
                // mask.
                for (int t = 0; t < n; ++t)
                    if (selected[t]) rule.mask[t] |= bit;
                if (at(p) == ' ') p += 4;
            }
        }
        while (p < size && line[p] != '[' && line[p] != '(') ++p;
    }
    // A tube without a role condition may take any role. The tally must follow the last change to
    // the masks, as assign_roles relies on it.
    for (int t = 0; t < n; ++t) {
        if (rule.mask[t] == 0) rule.mask[t] = kAnyRole;
        ++rule.count[rule.mask[t]];
    }
    // Three tubes fixed as roots raise a min_roots of 1 to 3; leaves likewise.
    if (rule.min_roots < rule.count[kRoot]) rule.min_roots = rule.count[kRoot];
    if (rule.min_leaves < rule.count[kLeaf]) rule.min_leaves = rule.count[kLeaf];
    // The weight starts three characters after the "(" and ends at the next comma: "(t:12," gives
    // 12. Nothing there gives 0.
    const std::size_t w = paren + 3;
    rule.weight = w < size ? to_number(line.substr(w, line.find(',', w) == std::string::npos ? std::string::npos
                                                                                             : line.find(',', w) - w))
                           : 0;
    return true;
}

std::vector<RULE> read_rules(const std::string& path) {
    std::vector<RULE> rules;
    const auto file = platform::resolve_existing(path);
    std::ifstream in;
    if (file) in.open(*file, std::ios::binary);
    std::string line;
    auto next = [&] { return recio::readTextLine(in, line); };
    bool found = false;
    // The marker is matched from the third character on. The length is tested first because
    // compare throws when its start lies past the end.
    while (in && next())
        if (line.size() >= 2 && line.compare(2, 14, "Class is Pos i") == 0) {
            found = true;
            break;
        }
    std::string text;
    if (found && next()) {  // the header line
        text += "Learned rules:\n";
        // The first line under five characters ends the list. A line that does not parse still
        // appears in the trace text but adds no rule.
        while (next() && line.size() >= 5) {
            std::size_t a = line.find_first_not_of(' ');
            std::size_t b = line.find(' ', a == std::string::npos ? line.size() : a);
            std::size_t c = line.find_first_not_of(' ', b == std::string::npos ? line.size() : b);
            const std::string number = a == std::string::npos ? std::string() : line.substr(a, b - a);
            const std::string rest = c == std::string::npos ? std::string() : line.substr(c);
            text += "\nRule " + number + "\n" + rest + "\n";
            RULE r;
            if (parse_rule_line(line, r)) rules.push_back(std::move(r));
        }
        text += "\n";
    }
    if (PARAMS.TRACE && !text.empty()) {
        ORVIK.trace.write(text);
        ORVIK.trace.cycle();
    }
    return rules;
}

}  // namespace orvik
