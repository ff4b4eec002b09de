// The input lexer: line buffer over the input held in memory, continuation, comments,
// separators, and the readers of the parts of a rule condition.
#pragma once

#include <string>
#include <vector>

#include "state.h"

namespace lum {

void lexinit();
bool lex_eol();
bool lex_eoi();
char lex_current();
char lex_peek();       // the character at the position, without moving
char lex_peek_next();  // the character after it
void lex_advance();
char skip_blanks();
bool skip_separators();
bool inset(char c, const char* set);

int findattr(const std::string& name, bool* found);
void addattrref(std::vector<int>& list, const std::string& name, bool lookup);
void read_attr_list(std::vector<int>& list);
int read_relation();
void read_values(int attr, Bits& rule);
void apply_relation(int attr, int rel, Bits& rule);
void copy_to_attr(int from, int to, Bits& rule);

}  // namespace lum
