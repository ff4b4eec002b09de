// Formatted input by columns, and the number conversions shared with list-directed input.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "recio_detail.h"

namespace recio {
namespace detail {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsAt(std::string_view s, std::size_t i) {
    std::size_t j = i;
    while (j < s.size() && isDigit(s[j])) ++j;
    return j;
}

}  // namespace

Conv toInteger(std::string_view s, long long& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (digitsAt(s, i) != s.size() || i == s.size()) return Conv::Bad;
    unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1
                                        : static_cast<unsigned long long>(LLONG_MAX);
    unsigned long long v = 0;
    for (; i < s.size(); ++i) {
        unsigned digit = static_cast<unsigned>(s[i] - '0');
        if (v > (limit - digit) / 10) return Conv::Range;
        v = v * 10 + digit;
    }
    out = negative ? static_cast<long long>(0ull - v) : static_cast<long long>(v);
    return Conv::Ok;
}

Conv toReal(std::string_view s, int implied, int scale, double& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::size_t intEnd = digitsAt(s, i);
    const std::string_view intDigits = s.substr(i, intEnd - i);
    std::string_view fracDigits;
    i = intEnd;
    bool point = false;
    long long fraction = 0;
    if (i < s.size() && s[i] == '.') {
        point = true;
        std::size_t fracEnd = digitsAt(s, i + 1);
        fracDigits = s.substr(i + 1, fracEnd - i - 1);
        fraction = static_cast<long long>(fracEnd - i - 1);
        i = fracEnd;
    }
    if (intDigits.empty() && fracDigits.empty()) return Conv::Bad;
    bool hasExponent = false;
    long long exponent = 0;
    if (i < s.size()) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
        if (c == 'E' || c == 'D' || c == 'Q')
            ++i;
        else if (c != '+' && c != '-')
            return Conv::Bad;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
        std::size_t expEnd = digitsAt(s, i);
        if (expEnd == i || expEnd != s.size()) return Conv::Bad;
        for (; i < expEnd; ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 1000000000LL);
        if (expNegative) exponent = -exponent;
        hasExponent = true;
    }
    long long e10 = exponent - (point ? fraction : implied) - (hasExponent ? 0 : scale);
    // Integer digits and an exponent: no decimal point, so the C locale does not matter. The
    // text is built on the stack unless the digits are unusually many.
    char small[96];
    std::string large;
    const std::size_t need = 1 + intDigits.size() + fracDigits.size() + 1 + 24;
    char* text = small;
    if (need > sizeof small) {
        large.resize(need);
        text = large.data();
    }
    char* end = text;
    if (negative) *end++ = '-';
    end = std::copy(intDigits.begin(), intDigits.end(), end);
    end = std::copy(fracDigits.begin(), fracDigits.end(), end);
    *end++ = 'e';
    end = std::to_chars(end, text + need - 1, e10).ptr;
    *end = '\0';
    // from_chars rounds correctly, as strtod does, at a fraction of the cost; it refuses the
    // values beyond the range (overflow, underflow) that strtod answers with inf, 0 or a
    // denormal, so those go on to strtod.
    double v = 0;
    if (std::from_chars(text, end, v).ec != std::errc{}) v = strtodC(text);
    if (std::isinf(v)) return Conv::Range;
    out = v;
    return Conv::Ok;
}

std::vector<Slot> slots(std::initializer_list<In> targets) {
    std::vector<Slot> out;
    for (const In& in : targets) {
        std::visit(
            [&out](auto t) {
                using T = decltype(t);
                if constexpr (std::is_pointer_v<T>) {
                    out.emplace_back(t);
                } else {
                    for (auto& e : t) out.emplace_back(&e);
                }
            },
            in.t);
    }
    return out;
}

namespace {

std::string withoutBlanks(std::string_view f) {
    std::string s;
    for (char c : f)
        if (c != ' ' && c != '\t') s += c;
    return s;
}

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Int: return "an I";
    case Kind::Fixed: return "an F";
    case Kind::Exp: return "an E";
    case Kind::DExp: return "a D";
    default: return "an A";
    }
}

const char* targetName(const Slot& t) {
    if (std::holds_alternative<std::string*>(t)) return "a text";
    if (std::holds_alternative<double*>(t) || std::holds_alternative<float*>(t)) return "a real";
    return "an integer";
}

void readField(const Format::Item& op, const Slot& target, int scale, RecordSource& src) {
    int column = static_cast<int>(src.pos) + 1;
    auto fail = [&](std::string problem) -> RecordError {
        return RecordError(src.file, src.recordNo, column, std::move(problem));
    };
    bool textTarget = std::holds_alternative<std::string*>(target);
    bool realTarget = std::holds_alternative<double*>(target) || std::holds_alternative<float*>(target);
    bool fits = op.kind == Kind::Alpha ? textTarget : op.kind == Kind::Int ? !textTarget && !realTarget : realTarget;
    if (!fits) throw fail(std::string(kindName(op.kind)) + " field cannot be read into " + targetName(target));

    std::size_t width = op.w >= 0 ? static_cast<std::size_t>(op.w)
                                  : (src.pos < src.record.size() ? src.record.size() - src.pos : 0);
    std::string f = src.pos < src.record.size() ? src.record.substr(src.pos, width) : std::string();
    f.resize(width, ' ');
    src.pos += width;

    if (textTarget) {
        *std::get<std::string*>(target) = std::move(f);
        return;
    }
    std::string s = withoutBlanks(f);
    if (op.kind == Kind::Int) {
        long long v = 0;
        Conv c = s.empty() ? Conv::Ok : toInteger(s, v);
        if (c == Conv::Bad) throw fail("invalid integer '" + f + "'");
        if (int* const* ip = std::get_if<int*>(&target)) {
            if (c == Conv::Ok && (v < INT_MIN || v > INT_MAX)) c = Conv::Range;
            if (c == Conv::Range) throw fail("integer out of range '" + f + "'");
            **ip = static_cast<int>(v);
        } else {
            if (c == Conv::Range) throw fail("integer out of range '" + f + "'");
            *std::get<long long*>(target) = v;
        }
        return;
    }
    double v = 0;
    Conv c = s.empty() ? Conv::Ok : toReal(s, op.d, scale, v);
    if (c == Conv::Bad) throw fail("invalid number '" + f + "'");
    if (float* const* fp = std::get_if<float*>(&target)) {
        if (c == Conv::Ok && std::fabs(v) > std::numeric_limits<float>::max()) c = Conv::Range;
        if (c == Conv::Range) throw fail("number out of range '" + f + "'");
        **fp = static_cast<float>(v);
    } else {
        if (c == Conv::Range) throw fail("number out of range '" + f + "'");
        *std::get<double*>(target) = v;
    }
}

struct OneRecord : RecordSource {
    void next() override {
        throw RecordError(file, recordNo, static_cast<int>(pos) + 1, "the layout needs another record");
    }
};

}  // namespace

void readFormatted(const Format& fmt, const std::vector<Slot>& targets, RecordSource& src) {
    Program prog = unroll(fmt);
    int scale = 0;
    std::size_t i = 0, t = 0;
    bool usedTarget = false;
    auto nextRecord = [&] {
        src.next();
        src.pos = 0;
    };
    while (true) {
        if (i == prog.ops.size()) {
            if (t == targets.size()) return;
            if (!usedTarget) {
                throw RecordError("<format>", 0, 0, "the layout has no edit descriptor for the targets");
            }
            nextRecord();
            i = prog.revert;
            usedTarget = false;
            continue;
        }
        const Format::Item& op = *prog.ops[i++];
        switch (op.kind) {
        case Kind::Skip: src.pos += static_cast<std::size_t>(op.w); break;
        case Kind::Literal: src.pos += op.text.size(); break;
        case Kind::Tab: src.pos = static_cast<std::size_t>(op.w) - 1; break;
        case Kind::Scale: scale = op.w; break;
        case Kind::Slash: nextRecord(); break;
        default:
            if (t == targets.size()) return;
            readField(op, targets[t++], scale, src);
            usedTarget = true;
        }
    }
}

namespace {

// The common written form of a real (a sign, digits with a decimal point, an exponent after E or
// D), blanks dropped, straight through from_chars: the decimal toReal would convert, rounded as
// toReal rounds it. False for anything else (implied decimals, a Q or a bare sign for the
// exponent, a leading '+', values beyond the range, no valid number), which toReal then reads.
// from_chars takes exactly [-](d[.d]|.d)[e[+-]d] once the first character is a digit or a point.
bool directReal(std::string_view field, double& v) {
    char text[64];
    std::size_t n = 0;
    bool point = false;
    for (char c : field) {
        if (c == ' ' || c == '\t') continue;
        point |= c == '.';
        text[n++] = (c | 0x20) == 'd' ? 'e' : c;
    }
    if (n == 0) {
        v = 0;
        return true;
    }
    const std::size_t i = text[0] == '-' ? 1 : 0;
    if (!point || i == n || !(isDigit(text[i]) || text[i] == '.')) return false;
    double x = 0;
    const auto r = std::from_chars(text, text + n, x);
    if (r.ec != std::errc{} || r.ptr != text + n) return false;
    v = x;
    return true;
}

// Eight digit characters at p as their number; false when one of them is no digit.
bool eightDigits(const char* p, std::uint64_t& out) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u, kThrees = 0x3030303030303030u;
    if ((v & kHigh) != kThrees || ((v + 0x0606060606060606u) & kHigh) != kThrees) return false;
    // Pairs, then fours, then all eight; the first character is the lowest byte.
    v = (v & 0x0F0F0F0F0F0F0F0Fu) * 2561 >> 8;
    v = (v & 0x00FF00FF00FF00FFu) * 6553601 >> 16;
    out = (v & 0x0000FFFF0000FFFFu) * 42949672960001u >> 32;
    return true;
}

// Appends the run of digits at p to m; false when the digits so far exceed 19 (m's range).
bool digitRun(const char*& p, const char* end, std::uint64_t& m, int& digits) {
    std::uint64_t eight = 0;
    while (end - p >= 8 && eightDigits(p, eight)) {
        if ((digits += 8) > 19) return false;
        m = m * 100000000u + eight;
        p += 8;
    }
    for (; p < end && isDigit(*p); ++p) {
        if (++digits > 19) return false;
        m = m * 10 + static_cast<unsigned>(*p - '0');
    }
    return true;
}

// The shape every table writes, [blanks][-]digits.digits(D|E)sign digits[blanks], read in
// place: an integer up to 2^53 scaled by a power of ten up to 1e22 is one rounding of exact
// operands, the correctly rounded value from_chars gives. Anything else is left to it.
bool scaledReal(std::string_view f, double& v) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = f.data();
    const char* const end = p + f.size();
    while (p < end && *p == ' ') ++p;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    std::uint64_t m = 0;
    int digits = 0;
    if (!digitRun(p, end, m, digits) || p == end || *p != '.') return false;
    const int whole = digits;
    ++p;
    if (!digitRun(p, end, m, digits) || digits == 0 || m > (std::uint64_t{1} << 53)) return false;
    const int fraction = digits - whole;
    if (p == end || ((*p | 0x20) != 'd' && (*p | 0x20) != 'e')) return false;
    if (++p == end || (*p != '+' && *p != '-')) return false;
    const bool down = *p++ == '-';
    int e = 0, ed = 0;
    for (; p < end && isDigit(*p) && ed < 4; ++p, ++ed) e = e * 10 + (*p - '0');
    if (ed == 0 || ed > 3) return false;
    while (p < end && *p == ' ') ++p;
    if (p != end) return false;
    const int k = (down ? -e : e) - fraction;
    if (k < -22 || k > 22) return false;
    const double x = static_cast<double>(m);
    const double a = k < 0 ? x / kPow10[-k] : x * kPow10[k];
    v = negative ? -a : a;
    return true;
}

}  // namespace

bool readPlain(const Format& fmt, std::initializer_list<In> targets, std::string_view record) {
    const Format::Plain* plain = fmt.plain();
    if (!plain) return false;
    std::size_t k = 0;
    // One field into v as readField reads it; false where readField would fail.
    auto field = [&](double& v) {
        const Format::Plain::Field& f = plain->fields[k++];
        const std::string_view text = f.pos < record.size() ? record.substr(f.pos, static_cast<std::size_t>(f.w))
                                                            : std::string_view();
        if (scaledReal(text, v) || directReal(text, v)) return true;
        const std::string s = withoutBlanks(text);
        return toReal(s, f.d, 0, v) == Conv::Ok;
    };
    std::size_t count = 0;
    for (const In& in : targets) {
        if (const std::span<double>* a = std::get_if<std::span<double>>(&in.t))
            count += a->size();
        else if (std::holds_alternative<double*>(in.t))
            ++count;
        else
            return false;
    }
    if (count > plain->fields.size()) return false;
    for (const In& in : targets) {
        if (const std::span<double>* a = std::get_if<std::span<double>>(&in.t)) {
            for (double& v : *a)
                if (!field(v)) return false;
        } else if (!field(*std::get<double*>(in.t))) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

void parse(const Format& fmt, std::string_view record, std::initializer_list<In> targets, std::string_view fileName,
           long recordNo) {
    detail::OneRecord src;
    src.record = std::string(record);
    detail::stripCr(src.record);
    src.file = std::string(fileName);
    src.recordNo = recordNo;
    if (detail::readPlain(fmt, targets, src.record)) return;
    detail::readFormatted(fmt, detail::slots(targets), src);
}

}  // namespace recio
