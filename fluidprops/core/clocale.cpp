#include "core/clocale.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace veltrix {

namespace {

// Made once; a locale object is never freed while the process may still convert.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The calling thread in the C locale for the guard's lifetime.
class InCLocale {
public:
    InCLocale() : old_(uselocale(cLocale())) {}
    ~InCLocale() { uselocale(old_); }
    InCLocale(const InCLocale&) = delete;
    InCLocale& operator=(const InCLocale&) = delete;

private:
    locale_t old_;
};

}  // namespace

double strtodC(const char* text, char** end) { return strtod_l(text, end, cLocale()); }

int snprintfC(char* buf, std::size_t size, const char* format, ...) {
    const InCLocale c;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, size, format, args);
    va_end(args);
    return n;
}

}  // namespace veltrix
