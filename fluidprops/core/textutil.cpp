/*
 * Brings texts to a fixed length padded with blanks, and trims, cuts, re-cases, searches and
 * splits them. Public functions that differ only in result length share a helper, and the splitter
 * builds on the functions that cut at a NUL and drop leading blanks. No state is kept between
 * calls; only the record reader has an effect beyond its results, since it advances its unit.
 * Output arguments are reset before the work starts, so an early return leaves them blank or zero.
 */
#include "core/textutil.h"

#include <algorithm>

#include "vxtypes.h"

namespace veltrix {

namespace {

std::string trimLeftTo(std::string_view text, std::size_t len) {
    // A text of blanks only gives npos, on which substr would throw, so an empty view stands in
    // for it.
    std::size_t p = text.find_first_not_of(' ');
    return fixlen(p == std::string_view::npos ? std::string_view{} : text.substr(p), len);
}

std::string_view beforeNul(std::string_view text) {
    return text.substr(0, text.find('\0'));  // npos keeps the whole text
}

std::string upperTo(std::string_view text, std::size_t len) {
    // The cut comes before the padding, so blanks replace whatever followed the NUL.
    std::string out = fixlen(beforeNul(text), len);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

}  // namespace

void NEXTLINE(recio::InFile& unit, int mode, std::string& text) {
    const std::size_t len = mode == 3 ? 3 : kTextLen;
    text = blankText(len);
    std::string record;
    // The record is consumed before mode is checked, so an unknown mode still moves the unit on.
    if (!unit.readRecord(record)) return;
    if (mode != 3 && mode != 255) return;
    // The record is cut to 255 characters before its leading blanks go, so text beyond column 255
    // is lost even when blanks precede it.
    text = fixlen(trimLeftTo(fixlen(record, kTextLen), kTextLen), len);
}

std::string TRIMLEFT(std::string_view text) { return trimLeftTo(text, kTextLen); }
std::string TRIMLEFTL(std::string_view text) { return trimLeftTo(text, kLongTextLen); }

std::string TRIMUP(std::string_view text) { return upperTo(text, kTextLen); }
std::string UPPERL(std::string_view text) { return upperTo(text, kLongTextLen); }

std::string TOLOWER(std::string_view text, int n) {
    std::string out = fixlen(text, kTextLen);
    const int m = std::min(n, static_cast<int>(kTextLen));
    for (int i = 0; i < m; ++i)
        if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
    return out;
}

std::string CUTNUL(std::string_view text) { return fixlen(beforeNul(text), kTextLen); }
std::string CUTNULL(std::string_view text) { return fixlen(beforeNul(text), kLongTextLen); }

std::string REPLSTR(std::string_view text, std::string_view oldText, std::string_view newText) {
    std::string work = fixlen(text, kTextLen);
    // The cap ends a replacement whose new text contains the old one.
    for (int round = 0; round < 255; ++round) {
        std::size_t at = work.find(oldText);
        if (at == std::string::npos) break;
        std::string next = work.substr(0, at);
        next += newText;
        next += work.substr(at + oldText.size());
        // Each round cuts back to 255 characters, so a longer newText pushes the tail out for
        // good.
        work = fixlen(next, kTextLen);
    }
    return work;
}

void LASTPOS(std::string_view text, std::string_view sub, int n, int& position) {
    position = 0;
    if (n >= 0) {
        const std::string_view key = sub.substr(0, std::min(static_cast<std::size_t>(n), sub.size()));
        std::size_t from = 0;
        for (int finds = 0; finds < 100; ++finds) {
            std::size_t at = text.find(key, from);
            if (at == std::string_view::npos) break;
            position = static_cast<int>(at) + 1;
            // Moving on by one lets finds overlap: AA in AAAA is found at 1, 2 and 3, so position
            // ends as 3.
            from = at + 1;
        }
        return;
    }
    const std::size_t m = std::min(static_cast<std::size_t>(-static_cast<long>(n)), text.size());
    for (std::size_t i = m; i > 0; --i) {
        if (text[i - 1] != ' ' && text[i - 1] != '\0') {
            position = static_cast<int>(i);
            return;
        }
    }
}

void SPLITNMS(int most, std::string_view text, std::string_view delimiters, int& count, std::span<std::string> names,
              int& code, std::string& rest) {
    most = std::min(most, static_cast<int>(names.size()));
    code = 0;
    rest = blankText();
    count = 0;
    for (int i = 0; i < most; ++i) names[i] = blankText();

    std::string work = CUTNULL(text);
    if (isblank(work)) return;
    if (most < 1) {
        code = 999;
        rest = fixlen(work, kTextLen);
        return;
    }
    const std::string_view delims = delimiters.substr(0, delimiters.find(' '));

    for (;;) {
        // The set's order decides, not the earliest position in the text.
        std::size_t q = std::string::npos;
        // With delimiters "/;" the text A;B/C is cut at the slash first and gives A;B and C.
        for (char d : delims) {
            q = work.find(d);
            if (q != std::string::npos) break;
        }
        ++count;
        if (q == std::string::npos) {
            names[count - 1] = TRIMLEFT(work);
            return;
        }
        names[count - 1] = TRIMLEFT(std::string_view(work).substr(0, q));
        work.erase(0, q + 1);
        // Tested before the count, so a delimiter at the very end neither adds a name nor raises
        // code 999. Two delimiters in a row do give a blank name: A;;B counts 3.
        if (isblank(work)) return;
        if (count >= most) {
            code = 999;
            rest = fixlen(work, kTextLen);
            return;
        }
    }
}

}  // namespace veltrix
