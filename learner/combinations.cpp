#include "combinations.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <recio.h>

#include "bits.h"
#include "learn.h"
#include "out.h"
#include "state.h"
#include "syntax.h"

namespace lum {

namespace {

// The numbers of the file as "%d%d%d%f" and "%d" read them (white space between them, across
// lines), but in the C locale whatever the program's, and each a word of its own: a number run
// into other text is bad input, not a number and the next one.
class Scanner {
public:
    Scanner(std::string text, const char* path) : text_(std::move(text)), path_(path) {
        text_.resize(recio::beforeEndMark(text_).size());  // a Ctrl-Z ends the text
    }

    long whole(const char* what) {
        std::string w = word(what);
        long v = 0;
        const char* b = unsigned_start(w);
        auto [p, ec] = std::from_chars(b, w.data() + w.size(), v);
        if (ec == std::errc::result_out_of_range) fail("%s is out of range: \"%s\"", what, w);
        if (ec != std::errc() || p != w.data() + w.size()) fail("%s is not a whole number: \"%s\"", what, w);
        return v;
    }
    double real(const char* what) {
        std::string w = word(what);
        double v = 0;
        // from_chars reads in the C locale, whatever the program's.
        auto [p, ec] = std::from_chars(unsigned_start(w), w.data() + w.size(), v);
        if (ec != std::errc() || p != w.data() + w.size()) fail("%s is not a number: \"%s\"", what, w);
        return v;
    }
    void skipline() {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        if (pos_ < text_.size()) {
            ++pos_;
            ++line_;
        }
    }
    int line() const { return line_; }
    [[noreturn]] void fail(const char* fmt, const char* what, const std::string& value) {
        pf("%s, line %d: ", path_, line_);
        pf(fmt, what, value.c_str());
        pf("\n");
        lum_exit(kInputErrorStatus);
    }

private:
    // A plus sign, as scanf takes it before the digits.
    static const char* unsigned_start(const std::string& w) {
        return w.size() > 1 && w[0] == '+' && w[1] != '-' ? w.data() + 1 : w.data();
    }
    std::string word(const char* what) {
        while (pos_ < text_.size() && std::strchr(" \t\r\n\v\f", text_[pos_])) {
            if (text_[pos_] == '\n') ++line_;
            ++pos_;
        }
        if (pos_ >= text_.size()) {
            pf("%s, line %d: the file ends before the %s\n", path_, line_, what);
            lum_exit(kInputErrorStatus);
        }
        size_t b = pos_;
        while (pos_ < text_.size() && !std::strchr(" \t\r\n\v\f", text_[pos_])) ++pos_;
        return text_.substr(b, pos_ - b);
    }

    std::string text_;
    const char* path_;
    size_t pos_ = 0;
    int line_ = 1;
};

// The next combination in lexicographic order; false after the last.
bool nextcombination(std::vector<int>& c, int n) {
    const int k = static_cast<int>(c.size());
    int i = k - 1;
    while (i >= 0 && c[i] == n - k + i) --i;
    if (i < 0) return false;
    ++c[i];
    for (int j = i + 1; j < k; ++j) c[j] = c[j - 1] + 1;
    return true;
}

}  // namespace

void learncombinations(const char* path) {
    // A device or a pipe in its place would be read for ever (/dev/zero) or wait for a writer
    // (a FIFO): it is refused before it is opened. A folder fails as it is read.
    struct stat kind {};
    if (::stat(path, &kind) == 0 && !S_ISREG(kind.st_mode) && !S_ISDIR(kind.st_mode)) {
        pf("%s: cannot be read: it is not a plain file\n", path);
        lum_exit(kInputErrorStatus);
    }
    errno = 0;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        if (errno == ENOENT) return;
        pf("%s: cannot be read: %s\n", path, std::strerror(errno ? errno : EIO));
        lum_exit(kInputErrorStatus);
    }
    std::string text;
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    const int err = std::ferror(f) ? (errno ? errno : EIO) : 0;
    std::fclose(f);
    if (err) {
        pf("%s: cannot be read: %s\n", path, std::strerror(err));
        lum_exit(kInputErrorStatus);
    }
    Scanner in(std::move(text), path);
    State& s = st();
    const int A = static_cast<int>(s.attrs.size());
    const long k = in.whole("combination size");
    const long resume = in.whole("resume flag");
    in.whole("third number");
    in.real("fourth number");
    if (k > A) {
        pf("%s, line %d: the combination size %ld exceeds the %d attributes\n", path, in.line(), k, A);
        lum_exit(kInputErrorStatus);
    }
    // A size of 0 or below is the one combination of no attribute.
    std::vector<int> comb(k > 0 ? static_cast<size_t>(k) : 0);
    for (size_t j = 0; j < comb.size(); ++j) comb[j] = static_cast<int>(j);
    if (resume && k > 0) {
        in.skipline();
        for (size_t j = 0; j < comb.size(); ++j) {
            const long a = in.whole("attribute number");
            const long low = j == 0 ? 1 : comb[j - 1] + 2;
            const long high = A - static_cast<long>(comb.size() - j) + 1;
            if (a < low || a > high) {
                pf("%s, line %d: attribute number %ld is not one of %ld to %ld\n", path, in.line(), a, low, high);
                lum_exit(kInputErrorStatus);
            }
            comb[j] = static_cast<int>(a - 1);
        }
    }
    // The inactive attributes' vector is built for each combination, as the experiment has it;
    // nothing consults it.
    Bits inactive;
    do {
        ps("\nActive atts: ");
        for (int a : comb) pf("%d ", a + 1);
        bitsAlloc(inactive);
        size_t j = 0;
        for (int i = 0; i < A; ++i) {
            if (j < comb.size() && comb[j] == i)
                ++j;
            else
                a_set(inactive, i);
        }
        learnrun(s.concepts);
    } while (nextcombination(comb, A));
}

}  // namespace lum
