/*
 * Fills ORVIK.population for the start of a run. first_population takes designs from the seed file
 * first, through seed_members, then walks a cycle of inlet and extra-branch counts, draws random
 * ends for each accepted pair, has instantiate_design build the circuits and evaluates the result.
 * The steps share the current design in ORVIK: a design is read or built there, pack_design stores
 * it in the member, and unpack_design brings it back before its ends are counted or it is printed.
 * seed_coil_mismatch walks the same seed file by the same line rules and returns its complaint as
 * text, so its check belongs before first_population.
 */
#include "first_population.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <platform.h>

#include <recio.h>

#include "design.h"
#include "evaluation.h"
#include "hairpin.h"
#include "hairpin_hooks.h"
#include "instantiate.h"
#include "params.h"
#include "random.h"
#include "timer.h"
#include "user_ends.h"

namespace fs = std::filesystem;

namespace orvik {

namespace {

void progress_line(int m, RunArea& run) {
    run.progress.write("Initial Population, Member " + std::to_string(m + 1) + "\n");
    run.progress.cycle();
}

bool read_hairpin_seed(const std::string& line, std::string& why);

// Seed members; returns the next free member.
int seed_members(RunArea& run) {
    // An empty name, "none", or a file that cannot be found or opened gives 0 seeds and no error;
    // the whole population then comes from random specifications.
    const std::string& name = PARAMS.INITPOPFILE;
    if (name.empty() || name == "none") return 0;
    const auto path = platform::resolve_existing(name);
    if (!path) return 0;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return 0;
    const int pop = static_cast<int>(ORVIK.population.size());
    int m = 0, lineno = 0;
    std::string line;
    // The file was checked at start (seed_coil_mismatch): a line too long ends the seeds.
    const auto next = [&] {
        try {
            return recio::readTextLine(in, line, recio::kLongestRecord);
        } catch (const recio::LineTooLong&) {
            return false;
        }
    };
    while (m < pop && next()) {
        ++lineno;
        // a last line without a line end is not used
        if (in.eof()) break;
        if (line.empty()) {
            // An empty first line ends the seeds, a later one is only passed over.
            // seed_coil_mismatch applies the same two rules; if the loops differed, a line could
            // be used here that was not checked there.
            if (lineno == 1) break;
            continue;
        }
        std::string why;
        bool usable = true;
        // In pattern mode the entries run over full_tube_count tubes, not NUMBEROFTUBES.
        // read_hairpin_seed reads them and leaves the reduced pair design, so parse_seed_line
        // below must not read the tokens again and only checks the result.
        if (PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN) {
            usable = read_hairpin_seed(line, why);
            if (!usable && why.empty()) continue;  // not made of hairpins: skipped silently
        }
        if (usable && !parse_seed_line(line, why, !PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN)) usable = false;
        if (!usable) {
            std::cout << "Seed file " << name << ", line " << lineno << ": " << why << "; line skipped" << std::endl;
            continue;
        }
        Member& mem = ORVIK.population[m];
        // An int thrown by these steps drops the line. m does not move, so the next usable line
        // writes over the same member.
        try {
            pack_design(mem.packed);
            unpack_design(mem.packed);
            count_member_ends(m);
        } catch (int) {
            reset_instantiation_timer();
            continue;
        }
        // In the hairpin modes each root, a tube with pred below 0, has to pass the hook's chain
        // test. The first refusal ends the loop, and the line is dropped without a message.
        bool ok = true;
        if (PARAMS.ENABLE_HAIRPIN_DESIGN || PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN)
            for (int t = 0; t < PARAMS.NUMBEROFTUBES && ok; ++t)
                if (ORVIK.current[t].pred < 0) ok = hairpin_hooks().hairpin_chain_ok(t, 0) != 0;
        if (!ok) continue;
        progress_line(m, run);
        evaluate_member(mem, {}, run);
        ++m;
    }
    return m;
}

// Draws L leaf tubes into outl. False is returned only in user-ends mode, when the list of working
// outlets is shorter than L; the caller counts that as a failed try.
bool draw_leaves(int L, std::vector<int>& outl) {
    const int n = PARAMS.NUMBEROFTUBES, w = grid_width();
    outl.assign(L, 0);
    if (PARAMS.ENABLE_USER_DESIGNED_IN_OUT) {
        // A local copy of the first work_outlet_count entries, from which each drawn tube is
        // erased. That gives distinct leaves without any redraw and leaves PARAMS untouched.
        std::vector<int> left(PARAMS.work_outlets.begin(), PARAMS.work_outlets.begin() + PARAMS.work_outlet_count);
        for (int k = 0; k < L; ++k) {
            if (left.empty()) return false;
            const int at = random_below(static_cast<int>(left.size()));
            outl[k] = left[at];
            left.erase(left.begin() + at);
        }
        return true;
    }
    for (int k = 0; k < L; ++k) {
        int t = 0, tries = 0;
        bool fresh = false;
        while (!fresh && tries <= 10000) {
            t = random_below(w);
            // In condenser mode the leaves come from the last row alone, otherwise from the first.
            // With 3 rows of 10 tubes, a draw of 4 becomes tube 2 * 10 + 4 = 24.
            if (PARAMS.condenser_mode) t += (PARAMS.NUMBEROFROWS - 1) * w;
            fresh = true;
            for (int j = 0; j < k; ++j) fresh = fresh && outl[j] != t;
            ++tries;
        }
        outl[k] = t;
    }
    (void)n;
    return true;
}

// The working inlet list shuffled by 1000 swaps among its first entries; the first I are the roots.
void shuffled_user_inlets(int I, std::vector<int>& inl) {
    const int c = PARAMS.current_inlet_count;
    // Copied by value, so the shuffle does not disturb the order kept in PARAMS. The test c > 0 in
    // the loop below keeps random_below from being asked for a number below 0 entries.
    auto list = PARAMS.work_inlets;
    for (int k = 0; k < 1000 && c > 0; ++k) {
        const int a = random_below(c), b = random_below(c);
        std::swap(list[a], list[b]);
    }
    for (int k = 0; k < I && k < kMaxTubes; ++k) inl[k] = list[k];
}

// A seed line over the full tube count, kept when its pairs are hairpins and reduced to the pair
// design. False with an empty reason when the line is not made of hairpins.
bool read_hairpin_seed(const std::string& line, std::string& why) {
    const int full = PARAMS.full_tube_count;
    std::vector<int> preds;
    std::vector<std::string> typed;
    if (!read_seed_tokens(line, full, preds, &typed)) {
        why = "fewer than " + std::to_string(full) + " tube entries";
        return false;
    }
    for (int t = 0; t < full; ++t) {
        if (typed[t].starts_with('-') || typed[t].starts_with('+')) {
            why = "tube " + std::to_string(t + 1) + " is fed by " + typed[t] + ": a tube number has no sign";
            return false;
        }
        // preds is zero-based here with -1 for a root, while the messages count tubes from 1. A
        // tube that feeds itself is refused together with numbers out of range.
        if (preds[t] < -1 || preds[t] >= full || preds[t] == t) {
            why = "tube " + std::to_string(t + 1) + " is fed by " + typed[t] + ", outside 1 to " + std::to_string(full);
            return false;
        }
    }
    // The order matters: the expanded design is cleared and filled, the work tubes are reset,
    // pairs_consistent tests the outcome, and only then does reduce_to_pairs turn it into the pair
    // design. The false return here leaves why empty, which seed_members takes as a silent skip.
    clear_expanded();
    for (int t = 0; t < full; ++t) ORVIK.expanded[t].pred = preds[t];
    // The orientation-1 end pairs read their pred from the pair design.
    for (auto& w : ORVIK.work) w = TUBE{};
    if (!pairs_consistent()) return false;
    reduce_to_pairs();
    return true;
}

bool draw_roots(int I, int L, const std::vector<int>& outl, std::vector<int>& inl) {
    const int n = PARAMS.NUMBEROFTUBES, w = grid_width();
    inl.assign(L, 0);
    for (int k = 0; k < L; ++k) {
        bool found = false;
        for (int tries = 0; tries < 10000 && !found; ++tries) {
            int t;
            bool ok = true;
            if (k < I && PARAMS.ENABLE_USER_DESIGNED_IN_OUT) {
                shuffled_user_inlets(I, inl);
                found = true;
                break;
            }
            if (k < I) {
                t = (PARAMS.condenser_mode && PARAMS.TORVO_EXIT_FRONT) ? random_below(w) : random_below(n);
                // A root must keep more than 1.5 times INLET_EXIT_ADJACENT away from each leaf. A
                // split tube, in the branch below, only has to differ from the leaves.
                for (int j = 0; j < L && ok; ++j) ok = tube_distance(t, outl[j]) > 1.5 * PARAMS.INLET_EXIT_ADJACENT;
            } else {
                t = random_below(n);
                for (int j = 0; j < L && ok; ++j) ok = outl[j] != t;
            }
            for (int j = 0; j < k && ok; ++j) ok = inl[j] != t;
            if (ok) {
                inl[k] = t;
                found = true;
            }
        }
        if (!found) return false;
    }
    return true;
}

}  // namespace

// With read_tokens true the entries are written straight into the current design, so a line
// refused halfway leaves it partly changed. That does no harm to the next line, which sets the
// pred of each tube before it reaches the checks.
bool parse_seed_line(const std::string& line, std::string& why, bool read_tokens) {
    const int n = PARAMS.NUMBEROFTUBES;
    std::size_t p = 0;
    if (!read_tokens) return design_checks(why);
    // The tube entries end at the copy count's colon.
    const std::size_t end = std::min(line.size(), line.find(':'));
    auto skip = [&] {
        while (p < end && !std::isdigit(static_cast<unsigned char>(line[p])) && line[p] != 'I' && line[p] != 'O') ++p;
    };
    for (int t = 0; t < n; ++t) {
        skip();
        if (p >= end) {
            why = "fewer than " + std::to_string(n) + " tube entries";
            return false;
        }
        // Both letters mean a tube without a feeder. Nothing is recorded about which of the two
        // was typed.
        if (line[p] == 'I' || line[p] == 'O') {
            ORVIK.current[t].pred = -1;
            ++p;
            continue;
        }
        // The whole number is one entry, quoted as typed: its sign and digits past any tube's.
        const std::size_t from = p > 0 && (line[p - 1] == '-' || line[p - 1] == '+') ? p - 1 : p;
        long v = 0;
        // The digits are all consumed, but v stops growing once it reaches 100000, so a long
        // number cannot overflow. For "1234567" v ends as 123456 while typed still holds the seven
        // digits for the message.
        for (; p < end && std::isdigit(static_cast<unsigned char>(line[p])); ++p)
            if (v < 100000) v = v * 10 + (line[p] - '0');
        const std::string typed = line.substr(from, p - from);
        if (from < p && !std::isdigit(static_cast<unsigned char>(line[from]))) {
            why = "tube " + std::to_string(t + 1) + " is fed by " + typed + ": a tube number has no sign";
            return false;
        }
        // A 0 marks an inlet as "I" does (a seed line may open with one).
        if (v == 0) {
            ORVIK.current[t].pred = -1;
            continue;
        }
        // Entries count from 1 and pred from 0: "5" gives pred 4. The second test refuses a tube
        // named as its own feeder, such as "5" in the fifth place.
        if (v > n || v - 1 == t) {
            why = "tube " + std::to_string(t + 1) + " is fed by " + typed + ", outside 1 to " + std::to_string(n);
            return false;
        }
        ORVIK.current[t].pred = static_cast<int>(v - 1);
    }
    return design_checks(why);
}

int seed_tube_entries(const std::string& line) {
    // Only the part before the colon is counted: "I 1 2 1000:3" gives 3 entries, since the 1000 is
    // passed over and the 3 is never reached.
    const std::size_t colon = line.find(':'), end = std::min(line.size(), colon);
    int entries = 0;
    for (std::size_t p = 0; p < end;) {
        const unsigned char c = static_cast<unsigned char>(line[p]);
        if (c == 'I' || c == 'O') {
            ++entries;
            ++p;
        } else if (std::isdigit(c)) {
            const std::size_t q = p;
            while (p < end && std::isdigit(static_cast<unsigned char>(line[p]))) ++p;
            if (line.compare(q, p - q, "1000") != 0) ++entries;  // a slot beyond the coil's tubes
        } else {
            ++p;
        }
    }
    // Without the colon a last number beyond the tubes is the copy count.
    if (colon == std::string::npos && entries == PARAMS.full_tube_count + 1) --entries;
    return entries;
}

std::string seed_coil_mismatch() {
    const std::string& name = PARAMS.INITPOPFILE;
    if (name.empty() || name == "none") return {};
    const auto path = platform::resolve_existing(name);
    if (!path) {
        // The front end names its seed file always and deletes it when the user declines seeding:
        // no file means no seeds, but the run says so.
        std::error_code ec;
        // The error code overload is used so that a failure to build the absolute path does not
        // throw while a mere notice is being composed.
        const std::string notice = "No seed file " + fs::absolute(platform::resolve_for_create(name), ec).string() +
                                   " (INITPOPFILE): the first population is made without seed designs.";
        std::cout << notice << std::endl;
        ORVIK.trace.write("/* " + notice + " */\n");
        return {};
    }
    if (const std::string why = unreadable_file(*path); !why.empty())
        return "Cannot read the seed file " + path->string() + " (INITPOPFILE): " + why + ".";
    std::ifstream in(*path, std::ios::binary);
    std::string line;
    int lineno = 1;
    try {
        // The eof test leaves out a last line without a line end, as seed_members does. lineno
        // moves on after each line, the empty ones included, so when the read throws it already
        // names the line that was too long.
        for (; recio::readTextLine(in, line, recio::kLongestRecord) && !in.eof(); ++lineno) {
            if (line.empty()) {
                if (lineno == 1) break;
                continue;
            }
            const int k = seed_tube_entries(line);
            if (k != PARAMS.full_tube_count)
                return "Seed file " + path->string() + ", line " + std::to_string(lineno) + ": a design of " +
                       std::to_string(k) + " tubes, but NUMBEROFTUBES is " + std::to_string(PARAMS.full_tube_count) +
                       ": the parameters do not describe the seed designs' coil.";
        }
    } catch (const recio::LineTooLong& e) {
        // A file of NULs (a sparse file) would otherwise fill the memory.
        return "Seed file " + path->string() + ", line " + std::to_string(lineno) + ": " + e.what() + ".";
    }
    return {};
}

bool design_checks(std::string& why) {
    const int n = PARAMS.NUMBEROFTUBES;
    std::vector<std::uint8_t> buf;
    // The design goes through its packed form before it is judged, the same round trip
    // seed_members makes before it counts the member's ends.
    pack_design(buf);
    unpack_design(buf);
    // Loops are looked for first, so a design that fails both tests is reported as a loop rather
    // than as having no inlet.
    for (int t = 0; t < n; ++t)
        if (has_loop(t)) {
            why = "the circuit through tube " + std::to_string(t + 1) + " is a loop";
            return false;
        }
    if (count_roots() == 0) {
        why = "no inlet";
        return false;
    }
    return true;
}

double first_population(RunArea& run) {
    auto& pop = ORVIK.population;
    const int size = static_cast<int>(pop.size());
    const int n = PARAMS.NUMBEROFTUBES, w = grid_width();
    int m = seed_members(run);
    int last_with_buffer = m - 1;
    if (m < size) {
        ORVIK.trace.write("\nGenerated Initial Population Design Specifications:\n");
        int I = PARAMS.MIN_INLETS, E = 0, C = PARAMS.condenser_mode ? 0 : -1;
        int tries = 0;
        // The pass limit ends the search when the parameters accept too few pairs to fill the
        // population; a rejected pair uses up a pass but no member.
        for (int pass = 0; pass < 10000 && m < size; ++pass) {
            last_with_buffer = m;
            // Outside condenser mode there may be no more extra branches than inlets, and all
            // branches together must fit in one row. Any extra branch needs MAX_FED of at least 2.
            bool accept = (PARAMS.condenser_mode || E <= I) && I + E <= w && (E == 0 || PARAMS.MAX_FED >= 2);
            // With an odd tube count, a pair without extra branches passes only if
            // SINGLE_SIDED_MANIFOLD is 0 and the number of inlets is odd.
            if (ORVIK.tube_count_odd && E == 0 && !(PARAMS.SINGLE_SIDED_MANIFOLD == 0 && I % 2 == 1)) accept = false;
            if (accept) {
                Member& mem = pop[m];
                mem.root_count = I;
                int L = I + E;
                // One root can serve at most MAX_FED branches here: I = 2, E = 8 and MAX_FED = 3
                // ask for 10 leaves and get 6.
                if (PARAMS.condenser_mode) L = std::min(L, I * PARAMS.MAX_FED);
                if (PARAMS.ENABLE_USER_DESIGNED_IN_OUT && L > PARAMS.work_outlet_count) L = PARAMS.user_outlet_count;
                progress_line(m, run);
                tries = 0;
                mem.fitness = 0;
                const int limit = PARAMS.ENABLE_HAIRPIN_DESIGN ? 100 : 10;
                // Fitness 0 marks a failed attempt and brings another draw. When the tries run out
                // the member is still counted, with fitness 0.
                while (mem.fitness == 0 && tries < limit) {
                    try {
                        std::vector<int> outl, inl;
                        if (!draw_leaves(L, outl) || !draw_roots(I, L, outl, inl)) {
                            ++tries;
                            continue;
                        }
                        std::vector<int> spls;
                        for (int j = 0; j < L - I; ++j) spls.push_back(inl[I + j]);
                        if (PARAMS.condenser_mode && I < L - I && I > 0) {
                            const int groups = I, base = L / I - 1, extra = L % I;
                            int j = 0;
                            for (int g = 0; g < groups; ++g) {
                                const int len = base + (g < extra ? 1 : 0);
                                const int tube = j < L - I ? inl[I + j] : 0;
                                for (int k = 0; k < len && j < L - I; ++k) spls[j++] = tube;
                            }
                        }
                        int ok = 0;
                        if (E == 0) {
                            ok = instantiate_design(inl, outl, {}, I, I, 0, 1, m);
                            if (ok && PARAMS.ENABLE_USER_DESIGNED_IN_OUT) {
                                pack_design(mem.packed);
                                unpack_design(mem.packed);
                                ok = meets_user_ends();
                            }
                            if (ok && PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN && !cross_row_ends_ok()) {
                                pack_design(mem.packed);
                                unpack_design(mem.packed);
                                ok = cross_row_ends_ok();
                            }
                        } else {
                            try {
                                ok = instantiate_design(inl, outl, spls, L, I, L - I, 1, m);
                            } catch (const IE&) {
                                std::cout
                                    << "[ERROR]: Couldn't instantiate (inl, outl, spls, outbp, incnt, outbp - incnt, 1, i)"
                                    << std::endl;
                                return -2;
                            }
                        }
                        // Packed before ok is looked at, so a design that was refused still fills
                        // mem.packed instead of leaving the member without one.
                        pack_design(mem.packed);
                        unpack_design(mem.packed);
                        if (!ok) {
                            ++tries;
                            continue;
                        }
                        if (PARAMS.ENABLE_USER_DESIGNED_PATTERN) reexpand_by_pattern(mem);
                        count_member_ends(m);
                        evaluate_member(mem, {}, run);
                        // In dual mode a design has to work in both modes. One zero capacity
                        // clears the fitness and both capacities, which sends the loop to another
                        // try.
                        if (PARAMS.DUAL_MODE == 1 && (mem.capacity[0] == 0 || mem.capacity[1] == 0)) {
                            mem.fitness = 0;
                            mem.capacity[0] = mem.capacity[1] = 0;
                        }
                        if (mem.fitness == 0) ++tries;
                    } catch (int) {
                        // A thrown int ends the attempts for this member, and the next pair of
                        // counts goes on with the next member.
                        reset_instantiation_timer();
                        break;
                    }
                }
                ++m;
                ORVIK.trace.cycle();
            }
            if (I < PARAMS.MAX_INLETS) {
                ++I;
            } else {
                I = PARAMS.MIN_INLETS;
                if (PARAMS.condenser_mode) {
                    // In condenser mode E climbs to (MAX_FED - 1) * MAX_INLETS and then returns to
                    // 0: with MAX_FED 3 and 4 inlets at most, it runs from 0 to 8.
                    if (C < (PARAMS.MAX_FED - 1) * PARAMS.MAX_INLETS)
                        E = ++C;
                    else
                        C = E = 0;
                } else {
                    if (C < PARAMS.MAX_INLETS)
                        E = ++C;
                    else {
                        C = -1;
                        E = 0;
                    }
                }
            }
        }
        if (last_with_buffer < 0) {
            ORVIK.trace.write("\nERROR: No designs created. Exiting program!\n");
            return -1;
        }
        for (int k = m; k < size; ++k) pop[k].packed = pop[last_with_buffer].packed;
    }
    (void)n;
    double sum = 0;
    for (int k = 0; k < size; ++k) {
        Member& mem = pop[k];
        sum += mem.fitness;
        // Compared before update_best takes in this member, so best[0] still stands for what came
        // earlier. The test is strict: of equal designs the first stays best_member.
        if (mem.fitness > run.best[0].fitness) {
            run.best_member = k;
            run.best_initial = mem.fitness;
        }
        update_best(mem.packed, mem.fitness, mem.capacity, run);
        ORVIK.trace.write("Design 0." + std::to_string(k + 1) + ":\n");
        unpack_design(mem.packed);
        print_design(mem.fitness, mem.capacity[0], mem.capacity[1], ORVIK.trace);
        ORVIK.trace.cycle();
    }
    return sum;
}

}  // namespace orvik
