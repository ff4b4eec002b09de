// Analysis of one circuitry design: connection lengths, segment crossings and a greedy
// rebuilding of one strand as a walk between grid neighbours.
#pragma once

#include <string>
#include <vector>

#include "orvik_state.h"

namespace orvik {

class STRUCTURE {
public:
    STRUCTURE();                                  // copies the current design
    explicit STRUCTURE(const TubeArray& design);  // also lists roots and leaves, writes "structure.dat"

    double total_length();
    double length_to_root(int t, int& root) const;
    double lengths_to_root(int r) const;
    void strand_walk(int s, int a);
    int candidate_neighbours(int b, int a);
    int choose_candidate(int a) const;

    static int inside_box(float a, float b, float c, float d, float e, float f);
    static bool line_intersection(float a, float b, float c, float d, float e, float f, float g, float h, float& m1,
                                  float& q1, float& m2, float& q2, float& x, float& y);
    static int segment_crossing(float a, float b, float c, float d, float e, float f, float g, float h, float& m1,
                                float& q1, float& m2, float& q2, float& x, float& y);

    // Writes the value part of a circuitry block (13 lines of 10 values) of a design.
    static void write_block(const std::string& file, const TubeArray& design, int n);

    std::vector<int> visited, unvisited, candidates;
    int current = -1;
    TubeArray working;
    int evaporator = 1;
    int n = 0, rows = 0;
    int kind = 0;
    int width = 0;
    std::vector<int> roots, leaves;
    std::vector<int> spare1, spare2;
    TubeArray design;
    double total = 0;

private:
    void set_common();
    int row_of(int t) const { return t / grid(); }
    int col_of(int t) const { return t % grid(); }
    int grid() const { return width > 0 ? width : (rows > 0 ? n / rows : 1); }
    double distance(int a, int b) const;
    bool unvisited_has(int t) const;
};

}  // namespace orvik
