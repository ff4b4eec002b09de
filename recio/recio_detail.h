// Internals shared by the recio sources.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "recio.h"

namespace recio {

struct Format::Item {
    enum class Kind { Int, Fixed, Exp, DExp, Alpha, Skip, Tab, Slash, Scale, Literal, Group };
    Kind kind = Kind::Literal;
    int repeat = 1;
    int w = 0;         // width; count for X, column for T, factor for P; -1 for A without width
    int d = 0;         // decimals; minimum digits for I (-1 when not given)
    int column = 0;    // 1-based position in the layout string
    std::string text;  // literal
    std::vector<Item> group;
};

// A layout that reads real fields at fixed columns of one record and does nothing else (no
// scale factor, no other data, no second record): the form of the table files' body records.
struct Format::Plain {
    struct Field {
        std::size_t pos;  // 0-based column
        int w, d;
    };
    std::vector<Field> fields;
};

namespace detail {

using recio::CNumericScope;
using recio::strtodC;

using Kind = Format::Item::Kind;

// The layout unrolled into the order the items are used in one pass; revert is where a
// pass restarts when the list outlasts the layout (start of the last outermost group).
struct Program {
    std::vector<const Format::Item*> ops;
    std::size_t revert = 0;
};
Program unroll(const Format& fmt);

// One scalar input target.
using Slot = std::variant<int*, long long*, double*, float*, std::string*>;
std::vector<Slot> slots(std::initializer_list<In> targets);

// Where formatted input takes its records from.
struct RecordSource {
    std::string record;
    std::size_t pos = 0;
    std::string file;
    long recordNo = 0;
    virtual void next() = 0;  // moves to the next record or throws RecordError
    virtual ~RecordSource() = default;
};
void readFormatted(const Format& fmt, const std::vector<Slot>& targets, RecordSource& src);
// readFormatted's result for a plain layout (Format::plain) and double targets no more than its
// fields, read straight from the record. False, with targets possibly written, when it does not
// apply or a field does not convert: readFormatted then gives the same values or the error.
bool readPlain(const Format& fmt, std::initializer_list<In> targets, std::string_view record);
// The plain form of a layout, or null.
std::shared_ptr<const Format::Plain> plainForm(const std::vector<Format::Item>& items);

enum class Conv { Ok, Bad, Range };
// s has no blanks. Without a decimal point the digits carry `implied` decimals; without an
// exponent the value is divided by 10^scale.
Conv toReal(std::string_view s, int implied, int scale, double& out);
Conv toInteger(std::string_view s, long long& out);

inline void stripCr(std::string& s) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
}

}  // namespace detail
}  // namespace recio
