// Compiling layout strings into items, and unrolling them for a transfer.
#include <cctype>

#include "recio_detail.h"

namespace recio {

namespace {

// The record and column parts are added only when positive, each ending in a comma. Overwriting
// the last character with ':' then closes whatever came last: file "<format>", record 0, column 5
// gives "<format>: column 5: problem".
std::string describe(const std::string& file, long record, int column, const std::string& problem) {
    std::string s = file + ":";
    if (record > 0) s += " record " + std::to_string(record) + ",";
    if (column > 0) s += " column " + std::to_string(column) + ",";
    s.back() = ':';
    return s + " " + problem;
}

}  // namespace

// The base class is initialized before the members, so describe() reads file and problem while
// they still hold their text; only afterwards are they moved into file_ and problem_.
RecordError::RecordError(std::string file, long record, int column, std::string problem)
    : std::runtime_error(describe(file, record, column, problem)), file_(std::move(file)), record_(record),
      column_(column), problem_(std::move(problem)) {}

namespace {

using Item = Format::Item;
using detail::Kind;

// number() compares against this after every digit, so its running value stays below a million and
// each accepted number fits an int.
constexpr long kMaxNumber = 99999;

[[noreturn]] void bad(int column, std::string problem) { throw RecordError("<format>", 0, column, std::move(problem)); }

// Recursive descent over the blank-free copy in s_: list() calls item() for each descriptor, and
// item() calls list() again for a group. All of them advance the one cursor p_, so an object
// parses its layout once.
class LayoutParser {
public:
    explicit LayoutParser(std::string_view spec) {
        // Blanks mean nothing outside literals; keep each remaining char's column.
        for (std::size_t i = 0; i < spec.size(); ++i) {
            char c = spec[i];
            if (c == ' ' || c == '\t') continue;
            if (c == '\'' || c == '"') {
                std::size_t j = i + 1;
                for (;; ++j) {
                    if (j >= spec.size()) bad(static_cast<int>(i) + 1, "unterminated literal");
                    if (spec[j] != c) continue;
                    // A doubled quote stands for one quote character inside the literal, so both
                    // are stepped over and the search for the closing one goes on.
                    if (j + 1 < spec.size() && spec[j + 1] == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
                // The literal is copied whole, with its quotes and blanks. item() relies on the
                // closing quote being there and scans for it without a bounds check.
                for (std::size_t k = i; k <= j; ++k) add(spec[k], k);
                i = j;
                continue;
            }
            add(c, i);
        }
        endCol_ = static_cast<int>(spec.size()) + 1;
    }

    // unrollInto() takes the restart point from top-level groups, so an outer pair of parentheses
    // must go: in "(I5,2(F8.2))" the inner group has to be the top-level one. Only one layer is
    // removed, and only when it is the sole item and not repeated.
    std::vector<Item> run() {
        std::vector<Item> items = list(false, 0);
        // "(...)" is the same layout as "...": drop the outer group.
        if (items.size() == 1 && items[0].kind == Kind::Group && items[0].repeat == 1) {
            std::vector<Item> inner = std::move(items[0].group);
            return inner;
        }
        return items;
    }

private:
    std::string s_;
    // Parallel to s_: cols_[i] is the 1-based column in the caller's text of s_[i], so messages
    // point at the layout as it was written.
    std::vector<int> cols_;
    std::size_t p_ = 0;
    int endCol_ = 1;

    void add(char c, std::size_t at) {
        s_ += c;
        cols_.push_back(static_cast<int>(at) + 1);
    }
    bool atEnd() const { return p_ >= s_.size(); }
    int col() const { return atEnd() ? endCol_ : cols_[p_]; }
    // Reads s_[p_] unchecked; callers must have ruled out atEnd().
    char up() const { return static_cast<char>(std::toupper(static_cast<unsigned char>(s_[p_]))); }
    bool digit() const { return !atEnd() && std::isdigit(static_cast<unsigned char>(s_[p_])); }

    // Returns 0 without moving when no digit is next, so callers test digit() first to tell a
    // missing number from a written zero.
    long number() {
        int at = col();
        long n = 0;
        while (digit()) {
            n = n * 10 + (s_[p_++] - '0');
            if (n > kMaxNumber) bad(at, "number too large");
        }
        return n;
    }
    // Both errors name the column where the number starts or should have started, not where
    // reading stopped.
    int requiredNumber(const char* what, long min) {
        int at = col();
        if (!digit()) bad(at, std::string("expected ") + what);
        long n = number();
        if (n < min) bad(at, std::string(what) + " must be at least " + std::to_string(min));
        return static_cast<int>(n);
    }

    // Parses items up to the end of the text or a ')', which is left unconsumed: the item() that
    // opened the group steps over it. openCol serves only to report an unclosed group at its '('.
    // An empty list is accepted.
    std::vector<Item> list(bool inGroup, int openCol) {
        std::vector<Item> out;
        bool afterComma = false;
        bool adjacentOk = true;  // no comma needed here
        while (true) {
            if (atEnd() || s_[p_] == ')') {
                if (afterComma) bad(col(), "expected an edit descriptor after ','");
                if (atEnd() && inGroup) bad(openCol, "missing ')'");
                if (!atEnd() && !inGroup) bad(col(), "unmatched ')'");
                return out;
            }
            if (s_[p_] == ',') {
                if (out.empty() || afterComma) bad(col(), "unexpected ','");
                afterComma = true;
                ++p_;
                continue;
            }
            // A slash may follow any item without a comma, as in "I5/I5", and after a slash or
            // scale factor the next item needs none, as in "1PE12.4".
            if (!afterComma && !adjacentOk && s_[p_] != '/') bad(col(), "expected ','");
            out.push_back(item());
            Kind k = out.back().kind;
            adjacentOk = k == Kind::Slash || k == Kind::Scale;
            afterComma = false;
        }
    }

    // Reads an optional sign, an optional number, the descriptor letter and then whatever that
    // letter requires. The caller guarantees that a character is left. Errors about the item as a
    // whole use its first column.
    Item item() {
        Item it;
        it.column = col();
        bool negative = false, sign = false;
        if (s_[p_] == '+' || s_[p_] == '-') {
            sign = true;
            negative = s_[p_] == '-';
            ++p_;
        }
        // -1 marks an absent number, which must stay distinct from a written 0: "0P" is a valid
        // scale factor, while a zero count on any other descriptor is refused.
        long num = digit() ? number() : -1;
        if (atEnd()) bad(it.column, "incomplete edit descriptor");
        char c = up();
        if (sign && (c != 'P' || num < 0)) bad(it.column, "a sign belongs only to a scale factor (kP)");
        if (num == 0 && c != 'P') bad(it.column, "a count must be positive");
        int count = num < 0 ? 1 : static_cast<int>(num);
        ++p_;
        switch (c) {
        case '(':
            it.kind = Kind::Group;
            it.repeat = count;
            it.group = list(true, it.column);
            // Inside a group list() returns only at a ')' and throws at the end of the text, so
            // this step cannot run past s_.
            ++p_;  // ')'
            break;
        case 'P':
            if (num < 0) bad(it.column, "P needs a scale factor before it");
            it.kind = Kind::Scale;
            // The scale factor is kept in w and may be negative or zero: "-2P" stores -2.
            it.w = static_cast<int>(negative ? -num : num);
            break;
        case '\'':
        case '"':
            if (num >= 0) bad(it.column, "a literal takes no repeat count");
            it.kind = Kind::Literal;
            // The literal was checked to be closed when blanks were dropped.
            while (true) {
                // A doubled quote adds one to the text and a single one ends it, so 'it''s' yields
                // it's.
                if (s_[p_] == c) {
                    if (p_ + 1 < s_.size() && s_[p_ + 1] == c) {
                        it.text += c;
                        p_ += 2;
                        continue;
                    }
                    ++p_;
                    break;
                }
                it.text += s_[p_++];
            }
            break;
        case '/':
            it.kind = Kind::Slash;
            it.repeat = count;
            break;
        case 'X':
            it.kind = Kind::Skip;
            // The count goes into w rather than repeat, so "5X" unrolls to one operation that
            // moves five columns, whereas "3/" unrolls to three.
            it.w = count;
            break;
        case 'T':
            if (num >= 0) bad(it.column, "T takes no repeat count");
            it.kind = Kind::Tab;
            it.w = requiredNumber("a column after T", 1);
            break;
        case 'I':
            it.kind = Kind::Int;
            it.repeat = count;
            it.w = requiredNumber("a field width", 1);
            // -1 means no minimum number of digits. It differs from an explicit ".0", with which
            // editInt() writes a zero as blanks.
            it.d = -1;
            if (!atEnd() && s_[p_] == '.') {
                ++p_;
                it.d = requiredNumber("a digit count", 0);
                if (it.d > it.w) bad(it.column, "more digits than the field width");
            }
            break;
        case 'F':
        case 'E':
        case 'D':
            it.kind = c == 'F' ? Kind::Fixed : c == 'E' ? Kind::Exp : Kind::DExp;
            it.repeat = count;
            it.w = requiredNumber("a field width", 1);
            if (atEnd() || s_[p_] != '.') bad(col(), "expected '.' and a decimal count");
            ++p_;
            it.d = requiredNumber("a decimal count", 0);
            break;
        case 'A':
            it.kind = Kind::Alpha;
            it.repeat = count;
            // -1 marks an A without a width, which editAlpha() writes at the text's own length.
            it.w = digit() ? requiredNumber("a field width", 1) : -1;
            break;
        default: bad(it.column, std::string("unknown edit descriptor '") + s_[p_ - 1] + "'");
        }
        return it;
    }
};

constexpr std::size_t kMaxOps = 1u << 20;

// Flattens groups and repeats into a list of pointers to the items, which must therefore outlive
// the program. Every top-level group overwrites revert, so the last one wins: "I5,2(F8.2)" gives
// three operations and revert 1, the index of the first F8.2.
void unrollInto(const std::vector<Item>& items, detail::Program& prog, bool top) {
    for (const Item& it : items) {
        if (it.kind == Kind::Group) {
            if (top) prog.revert = prog.ops.size();
            for (int r = 0; r < it.repeat; ++r) unrollInto(it.group, prog, false);
        } else {
            for (int r = 0; r < it.repeat; ++r) prog.ops.push_back(&it);
        }
        // Tested after each item at every depth, so nested repeats are stopped while they expand
        // and not after the whole list has been built.
        if (prog.ops.size() > kMaxOps) bad(it.column, "layout repeats too much");
    }
}

// Items of one pass, counted up to a little past limit.
std::size_t opCount(const std::vector<Item>& items, std::size_t limit) {
    std::size_t n = 0;
    for (const Item& it : items) {
        // A group is counted once and its size added per repeat. Adding stops as soon as the limit
        // is passed: with limit 4096, "5000F8.2" returns 4097.
        const std::size_t one = it.kind == Kind::Group ? opCount(it.group, limit) : 1;
        for (int r = 0; r < it.repeat && n <= limit; ++r) n += one;
        if (n > limit) return n;
    }
    return n;
}

}  // namespace

// items_ is declared before plain_ in the class and so is built first; plainForm() needs the
// finished items.
Format::Format(std::string_view spec)
    : items_(std::make_shared<const std::vector<Item>>(LayoutParser(spec).run())), plain_(detail::plainForm(*items_)) {}
Format::~Format() = default;
// Copies share the same constant items, so pointers from unroll() stay valid while any copy holds
// them.
Format::Format(const Format&) = default;
Format& Format::operator=(const Format&) = default;
const std::vector<Format::Item>& Format::items() const { return *items_; }
const Format::Plain* Format::plain() const { return plain_.get(); }

namespace detail {

// The result points into the items of fmt and must not be used after they are gone.
Program unroll(const Format& fmt) {
    Program prog;
    unrollInto(fmt.items(), prog, true);
    return prog;
}

// Walks one pass of the layout with pos as the 0-based column and notes where each real field
// starts. "1X,F8.3,T20,E12.4" gives fields at 1 (width 8) and 19 (width 12). An integer, text,
// slash or scale factor makes the result null, as does a layout without fields.
std::shared_ptr<const Format::Plain> plainForm(const std::vector<Format::Item>& items) {
    // Wide fields are rare enough to leave to the general reader (the fast one copies a field
    // to the stack).
    constexpr int kMaxWidth = 64;
    constexpr std::size_t kMaxFields = 4096;
    // Counting first avoids building a huge list, and keeps unrollInto() from throwing here: an
    // oversized layout still constructs and is refused only when unroll() expands it.
    if (opCount(items, kMaxFields) > kMaxFields) return nullptr;
    Program prog;
    unrollInto(items, prog, true);
    auto plain = std::make_shared<Format::Plain>();
    std::size_t pos = 0;
    for (const Item* op : prog.ops) {
        switch (op->kind) {
        case Kind::Skip: pos += static_cast<std::size_t>(op->w); break;
        case Kind::Literal: pos += op->text.size(); break;
        // Tn is 1-based and may move back, so fields need not be in ascending order and may
        // overlap.
        case Kind::Tab: pos = static_cast<std::size_t>(op->w) - 1; break;
        case Kind::Fixed:
        case Kind::Exp:
        case Kind::DExp:
            if (op->w > kMaxWidth) return nullptr;
            plain->fields.push_back({pos, op->w, op->d});
            pos += static_cast<std::size_t>(op->w);
            break;
        default: return nullptr;
        }
    }
    if (plain->fields.empty()) return nullptr;
    return plain;
}

}  // namespace detail
}  // namespace recio
