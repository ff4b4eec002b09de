// The table reader: registration of table and column keywords, the reading loop and headers.
#pragma once

#include <string>

namespace lum {

void readtables();
void readheader();
void applycell(int code);
void addtable(const std::string& name, int id);
void addcolumn(const std::string& name, int table, int code, int type);

// Reads the whole input text (held in memory) into the records.
void read_input(const std::string& text);

}  // namespace lum
