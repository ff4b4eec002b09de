// The eight design-modifying operators, their drivers, the operator odds and modify_member.
#pragma once

#include <array>
#include <cstdint>

#include "orvik_state.h"

namespace orvik {

int apply_spl(int t, int a, int tol);
int apply_br(int a, int tol);
int apply_com(int a, int b, int tol);
int apply_ins(int a, int b, int tol);
int apply_ms(int a, int v, int tol);
int apply_swap(int a, int tol);
int apply_ic(int a, int b, int tol);
int apply_ns(int a, int b, int tol);

int try_spl();
int try_br();
int try_com();
int try_ins();
int try_ms();
int try_swap();
int try_ic();
int try_ns();

int random_leaf_below(const TubeArray& design, int t);
// The cumulative thresholds T1..T8 of member m.
std::array<int, 8> set_operator_odds(int m);
void modify_member(int m, std::uint8_t* design);

}  // namespace orvik
