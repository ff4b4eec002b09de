// The message table: choosing a number's text and filling in its inserts; the number formatter.
#include "core/msgtable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "vxtypes.h"

#include "core/msgtable_texts.h"

namespace veltrix {

namespace {

constexpr int kFieldLen = 13;

// The first len characters of a text that is read as blank-padded (a caller may hand over a
// short text with the length of its fixed field); negative lengths count as 0.
std::string leading(std::string_view text, int len, std::size_t cap) {
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(len, 0)), cap);
    std::string out(text.substr(0, std::min(n, text.size())));
    out.resize(n, ' ');
    return out;
}

std::string_view unitWord(char code) {
    switch (code) {
    case 'D': return "mol/l";
    case 'E':
    case 'H': return "J/mol";
    case 'P': return "MPa";
    case 'S': return "J/mol-K";
    case 'T': return "K";
    default: return "";
    }
}

// " word" or " word ": the blank before a unit word is there even when the word is empty.
std::string withBlanks(std::string_view word, bool trailing) {
    std::string out(1 + word.size() + (trailing ? 1 : 0), ' ');
    word.copy(out.data() + 1, word.size());
    return out;
}

struct Inserts {
    std::string name, extra, intText, numText, v1, v2, v3, c1, c2, u1, u2;

    // Nothing for a key that is not a placeholder (its brace is then literal text).
    const std::string* find(std::string_view key) const {
        if (key == "NAME") return &name;
        if (key == "EXTRA") return &extra;
        if (key == "INT") return &intText;
        if (key == "N") return &numText;
        if (key == "V1") return &v1;
        if (key == "V2") return &v2;
        if (key == "V3") return &v3;
        if (key == "C1") return &c1;
        if (key == "C2") return &c2;
        if (key == "U1") return &u1;
        if (key == "U2") return &u2;
        return nullptr;
    }
};

std::string expand(std::string_view tmpl, const Inserts& in) {
    std::string out;
    std::size_t i = 0;
    while (i < tmpl.size()) {
        std::size_t open = tmpl.find('{', i);
        std::size_t close = open == std::string_view::npos ? open : tmpl.find('}', open);
        if (close == std::string_view::npos) {
            out += tmpl.substr(i);
            break;
        }
        out += tmpl.substr(i, open - i);
        if (const std::string* insert = in.find(tmpl.substr(open + 1, close - open - 1))) {
            out += *insert;
            i = close + 1;
        } else {
            out += '{';
            i = open + 1;
        }
    }
    return out;
}

// The text of the number, or nothing when the table has none (errmsg then stays as it was).
bool compose(int number, int w, Inserts& in, std::string& msg) {
    if (w == 777 || w == 888) {
        msg = expand(w == 777 ? msgtext::kOwnWarning : msgtext::kOwnError, in);
        return true;
    }
    for (const msgtext::RangeRow& row : msgtext::rangeFamily()) {
        if (!row.number.matches(number) || !row.when.holds(w)) continue;
        msg = expand(row.body, in);
        if (!isblank(in.name)) {
            std::string head = "[" + in.name;
            head += row.tag;
            msg.insert(0, head);
        }
        return true;
    }
    if (number == 16 && w == 2) {
        msg = msgtext::kSolidPhase;
        return true;
    }
    for (const msgtext::MainRow& row : msgtext::mainTable()) {
        if (!row.number.matches(number) || !row.when.holds(w)) continue;
        if (row.intOffset != 0) in.intText = fmtint(w - row.intOffset);
        msg = expand(row.text, in);
        return true;
    }
    if ((number >= 700 && number <= 720) || (number >= -720 && number <= -700)) {
        msg = expand(msgtext::kTwoPhaseCheck, in);
        return true;
    }
    return false;
}

// Six significant digits, general editing. Fixed or exponent notation is decided on the value
// as rounded to six digits, so 0.09999996 prints 0.100000 and 999999.6 prints 0.100000E+07.
std::string valueText(double value) {
    if (value == 0) return "0";
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    // d.ddddde+XX, rounded once; fixed and exponent forms are both built from these digits.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 5);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    std::string digits(sci.substr(0, 1));
    digits += sci.substr(2, 5);
    int p = std::atoi(std::string(sci.substr(8)).c_str());  // power of ten of the leading digit

    std::string out = value < 0 ? "-" : "";
    if (p >= -1 && p <= 5) {  // 0.1 <= rounded magnitude < 1e6
        if (p < 0) {
            out += "0.";
            out += digits;
        } else {
            out += digits.substr(0, static_cast<std::size_t>(p) + 1);
            out += '.';
            out += digits.substr(static_cast<std::size_t>(p) + 1);
            if (out.back() == '.') out.pop_back();
        }
        return out;
    }
    int e = p + 1;
    int ae = std::abs(e);
    // Exponents of three digits (magnitudes from 1e99, or below 1e-100) keep the letter E; a
    // negative value then drops its leading 0 so that the text still fits the 13-character field.
    out += (value < 0 && ae >= 100) ? "." : "0.";
    out += digits;
    out += 'E';
    out += e < 0 ? '-' : '+';
    if (ae < 10) out += '0';
    out += std::to_string(ae);
    return out;
}

}  // namespace

void MSGTABLE(int number, int intInsert, std::string_view name, std::string_view extra, std::string_view vtext1,
              std::string_view vtext2, std::string_view vtext3, std::string& errmsg, int nameLen, int extraLen,
              int vlen1, int vlen2, int vlen3) {
    Inserts in;
    in.name = leading(name, nameLen, kTextLen);
    in.extra = leading(extra, extraLen, kTextLen);
    in.intText = fmtint(intInsert);
    in.numText = fmtint(number);
    in.v1 = leading(vtext1, vlen1, kFieldLen);
    in.v2 = leading(vtext2, vlen2, kFieldLen);
    in.v3 = leading(vtext3, vlen3, kFieldLen);
    // The letters of a flash routine's input code, whatever length was recorded for the name.
    char code1 = name.size() > 0 ? name[0] : ' ';
    char code2 = name.size() > 1 ? name[1] : ' ';
    in.c1 = std::string(1, code1);
    in.c2 = std::string(1, code2);
    in.u1 = withBlanks(unitWord(code1), true);
    in.u2 = withBlanks(unitWord(code2), false);

    std::string msg;
    if (compose(number, intInsert, in, msg)) errmsg = fixlen(msg);
}

void FMTNUM(double value, int integer, int selector, int& first, int& last, std::string& field) {
    std::string text = selector == 1 ? std::to_string(integer) : valueText(value);
    // Right-justified, as a formatted write of the number places it.
    field = std::string(static_cast<std::size_t>(kFieldLen) - text.size(), ' ') + text;
    first = kFieldLen - static_cast<int>(text.size()) + 1;
    last = kFieldLen;
}

std::string fmtnum(double value) {
    int first = 0, last = 0;
    std::string field;
    FMTNUM(value, 0, 611, first, last, field);
    return std::string(field.begin() + (first - 1), field.begin() + last);
}

std::string fmtint(int value) {
    int first = 0, last = 0;
    std::string field;
    FMTNUM(0.0, value, 1, first, last, field);
    return std::string(field.begin() + (first - 1), field.begin() + last);
}

}  // namespace veltrix
