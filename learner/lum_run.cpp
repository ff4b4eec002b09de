/*
 * Takes the learner from raw input to an exit status. read_input gathers the text in chunks, and
 * run_learner puts it in the shared state and calls body, which parses it, settles which events
 * serve for training, and then learns and tests once per Run. The state must be fetched again
 * after parsing, because parsing may replace it. Failures travel up as exceptions and become
 * statuses in run_learner.
 */
#include "lum_run.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include <recio.h>

#include "alloc.h"
#include "echo.h"
#include "learn.h"
#include "nodes.h"
#include "out.h"
#include "records.h"
#include "state.h"
#include "syntax.h"
#include "tables.h"
#include "testing.h"

namespace lum {

namespace {

// The first call fixes the zero point, which is why body calls it before any work and ignores the
// result.
double clock_ms() {
    static const auto t0 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void timing(const char* what, double ms0, std::time_t t0, bool testing) {
    double ms1 = clock_ms();
    pf("\n\n/* This %s used:\n", what);
    // The cast drops fractions of a millisecond before dividing: 1234.9 ms prints as 1.234.
    pf("     System time: %10.3f seconds\n", static_cast<long>(ms1 - ms0) / 1000.0);
    double secs = std::difftime(std::time(nullptr), t0);
    if (testing)
        pf("     User time:   %9.2f  seconds */n\n\n", secs);
    else
        pf("     User time:   %9.2f  seconds */\n\n\n", secs);
}

void body() {
    clock_ms();
    read_input(st().input);
    State& s = st();  // reading may have begun the state afresh
    s.input.clear();
    s.input.shrink_to_fit();
    Run* run1 = s.runs;
    // The flag on the first run decides for all runs whether learning takes place.
    if (!s.have_train && !s.have_rules) run1->TestGivenRules = true;
    if (run1->TestGivenRules) {
        for (Concept* c = s.concepts; c; c = c->next) {
            // The training list becomes the testing list itself, with no copy, so both heads share
            // the same refs. ntrain counts refs and wtrain adds up repetitions: two refs with reps
            // 1 and 3 give 2 and 4.
            c->trhead = c->tshead;
            c->trtail = c->tstail;
            c->ntrain = 0;
            c->wtrain = 0;
            for (EventRef* r = c->trhead; r; r = r->next) {
                ++c->ntrain;
                c->wtrain += r->ev->reps;
            }
        }
    }
    if (s.have_train) renumberevents(false);
    if (s.have_test) renumberevents(true);
    for (Run* r = s.runs; r; r = r->next) {
        // The current run is set before echoing, learning and testing, since the printing and
        // counting code reads its options from the state.
        s.run = r;
        s.critlist = criteria_named(r->CriteriaTable);
        echoinput(r);
        flush_out();
        if (!run1->TestGivenRules) {
            double ms0 = clock_ms();
            std::time_t t0 = std::time(nullptr);
            learnrun(s.concepts);
            if (r->PrintTrainTime == "yes") timing("learning", ms0, t0, false);
        }
        if (s.have_test) {
            double ms0 = clock_ms();
            std::time_t t0 = std::time(nullptr);
            testevents();
            if (r->PrintTrainTime == "yes") timing("testing", ms0, t0, true);
        }
    }
}

}  // namespace

bool read_input(std::istream& in, std::string& input, std::string& refusal) {
    input.clear();
    long line = 1;
    std::size_t line_start = 0;  // where the current line starts in input
    char chunk[1 << 16];
    for (;;) {
        in.read(chunk, sizeof chunk);
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        // A short last chunk still has a count above 0 and is processed; the read after it yields
        // 0 and ends the loop.
        if (got == 0) return true;
        const std::string_view text(chunk, got);
        const std::size_t mark = text.find(recio::kEndOfFileMark);
        const std::string_view kept = text.substr(0, mark);
        for (std::size_t at = 0;;) {
            const std::size_t nl = kept.find('\n', at);
            const std::size_t end = nl == std::string_view::npos ? kept.size() : nl;
            // The length includes what earlier chunks stored of this line: 65536 characters held
            // plus 10 new ones make 65546. The newline is not counted, and the test precedes the
            // append, so an overlong piece is never stored.
            if (input.size() + (end - at) - line_start > kLongestInputLine) {
                refusal = "line " + std::to_string(line) + " of the input is longer than " +
                          std::to_string(kLongestInputLine) + " characters\n";
                return false;
            }
            input.append(kept.substr(at, end - at));
            if (nl == std::string_view::npos) break;
            input.push_back('\n');
            ++line;
            line_start = input.size();
            at = nl + 1;
        }
        if (mark != std::string_view::npos) return true;
    }
}

int run_learner(const std::string& input, FILE* sink) {
    State& s = st();
    s.sink = sink;
    int status = 0;
    try {
        s.input = input;  // a copy of all the input: it may outgrow memory too
        body();
    } catch (const Exit& e) {
        status = e.status;
    } catch (const std::bad_alloc&) {
        // Storage that has no message of its own: said on standard error, as a write that failed.
        std::fprintf(stderr, "lum: out of memory\n");
        status = kAllocErrorStatus;
    }
    // Flushed after the handlers, so output made before a failure still goes out.
    flush_out();
    // Reading may have begun the state afresh: `s` is not used past body().
    if (const int e = st().sink_error) {
        std::fprintf(stderr, "lum: cannot write the output: %s\n", std::strerror(e));
        // A write error replaces whatever status the run had.
        status = kWriteErrorStatus;
    }
    return status;
}

}  // namespace lum
