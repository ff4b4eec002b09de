// Formatted and free-format output.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "recio_detail.h"

namespace recio {

namespace {

using detail::CNumericScope;
using detail::Kind;

std::string stars(int w) { return std::string(static_cast<std::size_t>(w), '*'); }

// Right-justifies s in w columns. The width test must come first, since the unsigned subtraction
// below would wrap for a longer text.
std::string fit(const std::string& s, int w) {
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Digits of a >= 0 with the given decimals; always with a decimal point.
std::string fixedDigits(double a, int decimals) {
    // shiftPoint() searches for '.', so the output must not carry another locale's decimal comma.
    const CNumericScope c;
    // The first call only measures. The buffer has one extra character for the terminating null,
    // which pop_back() removes. The '#' flag keeps the point even without decimals: 3 becomes
    // "3.".
    int n = std::snprintf(nullptr, 0, "%#.*f", decimals, a);
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%#.*f", decimals, a);
    s.pop_back();
    return s;
}

// gfortran's spellings, the longest that fits.
std::string nonFinite(double v, int w) {
    if (std::isnan(v)) return fit("NaN", w);
    // The width thresholds are the lengths of the long spellings. A field too narrow even for the
    // short one becomes asterisks through fit().
    if (std::signbit(v)) return fit(w >= 9 ? "-Infinity" : "-Inf", w);
    return fit(w >= 8 ? "Infinity" : "Inf", w);
}

std::string editInt(long long v, int w, int minDigits) {
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest long long,
    // whose negation would overflow as a signed value.
    unsigned long long mag = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(mag);
    if (minDigits >= 0) {
        // With a minimum of zero digits the value 0 leaves the field blank. Otherwise zeros are
        // added before the sign is, so -7 in I5.3 becomes " -007".
        if (mag == 0 && minDigits == 0) digits.clear();
        if (static_cast<int>(digits.size()) < minDigits)
            digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    return fit((v < 0 ? "-" : "") + digits, w);
}

// Moves the decimal point of a digit string ("12.345") right by k places (left when k < 0).
std::string shiftPoint(const std::string& s, int k) {
    // s must contain a point, which fixedDigits() guarantees. Shifting "12.345" by 1 gives
    // "123.45", and by -3 gives "0.012345".
    std::size_t dot = s.find('.');
    std::string digits = s.substr(0, dot) + s.substr(dot + 1);
    long at = static_cast<long>(dot) + k;
    long size = static_cast<long>(digits.size());
    std::string whole, fraction;
    if (at <= 0) {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-at), '0') + digits;
    } else if (at >= size) {
        whole = digits + std::string(static_cast<std::size_t>(at - size), '0');
    } else {
        whole = digits.substr(0, static_cast<std::size_t>(at));
        fraction = digits.substr(static_cast<std::size_t>(at));
    }
    // Moving the point can leave zeros in front: "0.123" shifted by 1 has the whole part "01",
    // which is cut to "1". A whole part of nothing but zeros keeps one.
    std::size_t lead = whole.find_first_not_of('0');
    whole = lead == std::string::npos ? "0" : whole.substr(lead);
    return whole + "." + fraction;
}

// Writes v times ten to the power of scale with d decimals. For 1.234 with scale 1 and d 2, three
// decimals are printed and the point is moved: "1.234" becomes "12.34". Only when d + scale is
// negative, and so no valid precision, is the value itself multiplied.
std::string editFixed(double v, int w, int d, int scale) {
    if (!std::isfinite(v)) return nonFinite(v, w);
    double a = std::fabs(v);
    // Rounding the unscaled value keeps 1P from adding a binary rounding error of its own.
    std::string body = d + scale >= 0 ? shiftPoint(fixedDigits(a, d + scale), scale)
                                      : fixedDigits(a * std::pow(10.0, scale), d);
    // A value that rounds to zero keeps its minus sign, as gfortran writes it.
    std::string s = (std::signbit(v) ? "-" : "") + body;
    // The zero before the point is optional when space is short: 0.25 in F3.2 becomes ".25". The
    // erased position is just after any sign. With d of 0 it must stay, or "0." would shrink to a
    // bare point.
    if (static_cast<int>(s.size()) > w && d > 0 && body.compare(0, 2, "0.") == 0) s.erase(s.size() - body.size(), 1);
    return fit(s, w);
}

// Builds sign, mantissa and exponent from the digits that printf has rounded. 1234 with d 4 gives
// "0.1234E+04" at scale 0 and "1.2340E+03" at scale 1: a positive scale puts that many digits
// before the point and lowers the exponent to match.
std::string editExp(double v, int w, int d, int scale, char letter) {
    if (!std::isfinite(v)) return nonFinite(v, w);
    // Within these bounds sig is at least 1 and a positive scale is at most sig, so the precision
    // sig - 1 and the substr() calls below stay valid.
    if (scale <= -d || scale >= d + 2) return stars(w);
    int sig = scale > 0 ? d + 1 : d + scale;
    double a = std::fabs(v);
    std::string digits;
    long exponent = 0;
    // Zero is handled apart because the exponent formula below would turn printf's 0 into 1 -
    // scale; a zero is written with exponent +00.
    if (a == 0) {
        digits.assign(static_cast<std::size_t>(sig), '0');
    } else {
        const CNumericScope c;
        int n = std::snprintf(nullptr, 0, "%.*e", sig - 1, a);
        std::string buf(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(buf.data(), buf.size(), "%.*e", sig - 1, a);
        std::size_t e = buf.find('e');
        for (std::size_t i = 0; i < e; ++i)
            if (buf[i] != '.') digits += buf[i];
        // printf puts one digit before the point and this form puts none there at scale 0, hence
        // the + 1.
        exponent = std::strtol(buf.c_str() + e + 1, nullptr, 10) + 1 - scale;
    }
    std::string mantissa;
    if (scale > 0) {
        mantissa = digits.substr(0, static_cast<std::size_t>(scale)) + "." +
                   digits.substr(static_cast<std::size_t>(scale));
    } else {
        mantissa = "0." + std::string(static_cast<std::size_t>(-scale), '0') + digits;
    }
    long mag = std::labs(exponent);
    if (mag > 999) return stars(w);
    // A three-digit exponent takes the place of the letter, so the field keeps its width: 1e120
    // with d 4 becomes "0.1000+121".
    std::string exp = mag > 99 ? "" : std::string(1, letter);
    exp += exponent < 0 ? '-' : '+';
    std::string md = std::to_string(mag);
    exp += std::string(md.size() < 2 ? 2 - md.size() : 0, '0') + md;
    std::string s = (std::signbit(v) ? "-" : "") + mantissa + exp;
    if (static_cast<int>(s.size()) > w && mantissa.compare(0, 2, "0.") == 0)
        s.erase(s.size() - mantissa.size() - exp.size(), 1);
    return fit(s, w);
}

// A longer text keeps its leftmost w characters and a shorter one is padded on the left: in A3
// "abcdef" becomes "abc", in A5 "ab" becomes "   ab".
std::string editAlpha(const std::string& text, int w) {
    if (w < 0) return text;
    if (static_cast<int>(text.size()) >= w) return text.substr(0, static_cast<std::size_t>(w));
    return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// A record being built. pos may lie beyond the text, because skips and tabs only move it; blanks
// are filled in when something is next put there, so a trailing skip adds none.
struct Line {
    std::string text;
    std::size_t pos = 0;
    void put(std::string_view s) {
        if (text.size() < pos) text.resize(pos, ' ');
        // Overwrites what is already there and appends the surplus: putting "xyz" at position 3 of
        // "ABCDE" gives "ABCxyz".
        text.replace(pos, std::min(s.size(), text.size() - pos), s);
        pos += s.size();
    }
};

// Turns one value into the text of one field. A real field also takes an integer, but an integer
// field refuses a real. The column in an error is the output position where the field would start.
std::string field(const Format::Item& op, const OutValue& v, int scale, std::size_t itemNo, long record,
                  const Line& line) {
    auto mismatch = [&](const char* what) -> RecordError {
        return RecordError("<output>", record, static_cast<int>(line.pos) + 1,
                           "item " + std::to_string(itemNo) + ": " + what);
    };
    switch (op.kind) {
    case Kind::Int:
        if (auto* i = std::get_if<long long>(&v)) return editInt(*i, op.w, op.d);
        throw mismatch("an I field needs an integer");
    case Kind::Fixed:
    case Kind::Exp:
    case Kind::DExp: {
        double x;
        if (auto* r = std::get_if<double>(&v)) {
            x = *r;
        } else if (auto* i = std::get_if<long long>(&v)) {
            x = static_cast<double>(*i);
        } else {
            throw mismatch("a real field needs a number");
        }
        if (op.kind == Kind::Fixed) return editFixed(x, op.w, op.d, scale);
        return editExp(x, op.w, op.d, scale, op.kind == Kind::Exp ? 'E' : 'D');
    }
    // formatRange() handles literals, skips, tabs, scales and slashes itself and unrolling removes
    // groups, so only A arrives here.
    default:
        if (auto* s = std::get_if<std::string>(&v)) return editAlpha(*s, op.w);
        throw mismatch("an A field needs a text");
    }
}

std::string freeItem(const OutValue& v) {
    if (auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    char buf[40];
    {
        const CNumericScope c;
        std::snprintf(buf, sizeof buf, "%.9G", std::get<double>(v));
    }
    std::string s = buf;
    // Only signs and digits means %G dropped the point: 3 becomes "3.0". "1E+10", "INF" and "NAN"
    // contain letters and stay as they are.
    if (s.find_first_not_of("+-0123456789") == std::string::npos) s += ".0";
    return s;
}

// Runs the unrolled layout and takes a value at each data descriptor. With "I3,2(F5.1)" and the
// values 1, 2.0, 3.0, 4.0 the first record is "  1  2.0  3.0"; the layout then resumes at the
// group and writes "  4.0".
template <class It> std::vector<std::string> formatRange(const Format& fmt, It first, It last) {
    detail::Program prog = detail::unroll(fmt);
    std::vector<std::string> records;
    Line line;
    // Stays in force across slashes and layout restarts until another P changes it.
    int scale = 0;
    std::size_t i = 0, itemNo = 0;
    bool usedValue = false;
    It next = first;
    while (true) {
        if (i == prog.ops.size()) {
            if (next == last) break;
            // Without this check, a restarted part that takes no value would add records forever.
            // The flag is cleared at each restart, so every pass must use at least one value.
            if (!usedValue) {
                throw RecordError("<format>", 0, 0, "the layout has no edit descriptor for the values");
            }
            records.push_back(std::move(line.text));
            line = Line{};
            i = prog.revert;
            usedValue = false;
            continue;
        }
        const Format::Item& op = *prog.ops[i++];
        switch (op.kind) {
        case Kind::Literal: line.put(op.text); break;
        case Kind::Skip: line.pos += static_cast<std::size_t>(op.w); break;
        case Kind::Tab: line.pos = static_cast<std::size_t>(op.w) - 1; break;
        case Kind::Scale: scale = op.w; break;
        case Kind::Slash:
            records.push_back(std::move(line.text));
            line = Line{};
            break;
        default:
            // Output ends at the first data descriptor that finds no value left, so literals
            // before it are still written and those after it are not.
            if (next == last) {
                records.push_back(std::move(line.text));
                return records;
            }
            line.put(field(op, next->v, scale, ++itemNo, static_cast<long>(records.size()) + 1, line));
            ++next;
            usedValue = true;
        }
    }
    records.push_back(std::move(line.text));
    return records;
}

// Without values the result is the single leading blank.
template <class It> std::string freeRange(It first, It last) {
    std::string out = " ";
    for (It it = first; it != last; ++it) {
        if (it != first) out += ' ';
        out += freeItem(it->v);
    }
    return out;
}

}  // namespace

std::vector<std::string> format(const Format& fmt, std::initializer_list<Out> values) {
    return formatRange(fmt, values.begin(), values.end());
}
std::vector<std::string> format(const Format& fmt, const std::vector<Out>& values) {
    return formatRange(fmt, values.begin(), values.end());
}
std::string formatFree(std::initializer_list<Out> values) { return freeRange(values.begin(), values.end()); }
std::string formatFree(const std::vector<Out>& values) { return freeRange(values.begin(), values.end()); }

}  // namespace recio
