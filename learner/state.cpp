/*
 * Holds the single shared state object and the text output that collects in it. pf, pc and ps
 * append to the buffer, and flush_out empties it into the sink; without a sink the text stays
 * there. reset_state replaces the whole object, so references and record pointers taken before it
 * become invalid.
 */
#include "state.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "out.h"

namespace lum {

static State* g_state = new State();

State& st() { return *g_state; }

void reset_state() {
    delete g_state;
    g_state = new State();
}

void lum_exit(int status) {
    flush_out();
    throw Exit{status};
}

void pf(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        st().out.append(buf, n);
    } else {
        std::string big(n + 1, '\0');
        // The first vsnprintf used up the argument list, so it must be started again.
        va_start(ap, fmt);
        vsnprintf(big.data(), big.size(), fmt, ap);
        va_end(ap);
        big.resize(n);
        st().out += big;
    }
}

void pc(char c) { st().out += c; }
void ps(const std::string& s) { st().out += s; }

void flush_out() {
    State& s = st();
    if (s.sink && !s.out.empty()) {
        FILE* f = static_cast<FILE*>(s.sink);
        errno = 0;
        // A full disk must not pass for a run that printed its rules.
        if (fwrite(s.out.data(), 1, s.out.size(), f) != s.out.size() || fflush(f) != 0)
            if (!s.sink_error) s.sink_error = errno ? errno : EIO;
        s.out.clear();
    }
}

}  // namespace lum
