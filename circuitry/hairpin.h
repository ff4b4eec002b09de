// Hairpin designs: the pair grids of the three orientations and of a user pattern, the
// expansion of a pair-level design into the real tubes, the splicing and reduction services,
// the hairpin checks and the first seed line's orientation.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "orvik_state.h"

namespace orvik {

// Pair arithmetic under the current arrangement (PARAMS.hairpin_orientation, or the user
// pattern when ENABLE_USER_DESIGNED_PATTERN is on). In orientation 1 the end pair of a row
// reads its pred from the pair-level design in the work copy.
int pair_first_tube(int p);
int pair_second_tube(int p);
int tube_to_pair(int t);
int tube_to_pair(int t, int orientation, int full_width);

// Expansion of the chain of root pair a (the work copy) into the expanded design.
void expand_pairs_consecutive(int a, int depth);
void expand_pairs_in_row(int a, int depth);
void expand_pairs_cross_row(int a, int depth);
void expand_pairs_pattern(int a, int depth);
// Pair b follows pair a (its first successor): b's entry tube is chosen and a's exit linked to
// it, by each arrangement's rule.
void link_pairs_consecutive(int a, int b);
void link_pairs_in_row(int a, int b);
void link_pairs_cross_row(int a, int b);
void link_pairs_pattern(int a, int b);
// The expanded design cleared over the full tube count.
void clear_expanded();
// Expands every root pair of the work copy by the current arrangement.
void expand_work_copy();

void drop_row_end_pairs();
void drop_pattern_gaps();
void rebuild_successor_lists();
int reduce_to_pairs();
int pairs_consistent();

int even_depth(int t);
int hairpin_adjacent(int x, int y);
int hairpin_chain_ok(int t, int d);
int chain_adjacent(int t);

// The first seed line's pred values over `count` tubes (empty when there is no usable seed
// file) and the orientation it shows: 1, 2, or -1 without a usable seed.
int read_first_seed(int count, std::vector<int>* preds = nullptr);
// Pred values of one seed line's tokens over `count` tubes; false when the line holds fewer.
// typed, when given, gets each token as written (a sign just before its digits included).
bool read_seed_tokens(const std::string& line, int count, std::vector<int>& preds,
                      std::vector<std::string>* typed = nullptr);

// Rebuilds succ, sibling and nsucc of the first n records from their pred values (successor
// lists in ascending tube order); returns the head of the root list.
int relink(TubeArray& d, int n);

// The checks of the hairpin design in force for operators and design instantiation.
void install_hairpin_checks();

// Routines kept for inspection: no command or caller of the optimiser invokes them.
//
// The succ chain from tube t as "t->succ," after a line end; the sibling dump also names each
// sibling met and follows a sibling that has a pred. Both stop after 130 steps (a looped
// design included). dump_sibling_tree works on the array given (the work copy or the current
// design), dump_chain on the expanded design.
void dump_sibling_tree(int t, const TubeArray& design, std::FILE* out = stdout);
void dump_chain(int t, std::FILE* out = stdout);
// Every tube's pred of the current design on one line, on standard output.
void print_preds();

}  // namespace orvik
