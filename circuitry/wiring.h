// The wiring steps of design instantiation that hang further strands on root strands.
#pragma once

#include <string>
#include <vector>

namespace orvik {

// Both return 0 when the wiring finds no way on; they write the trace line on success.
int wire_single_root(std::vector<int>& inl, std::vector<int>& outl, int outbp, int side, int member,
                     const char* opening);
int wire_splits(std::vector<int>& inl, std::vector<int>& outl, const std::vector<int>& spls, int outbp, int incnt,
                int side, int member, const char* opening);

// Trace helpers shared with the dispatch.
void trace_write(const std::string& text);
std::string tube_list(const std::vector<int>& v, int from, int to);  // "%d, " for v[from..to-1], 1-based

}  // namespace orvik
