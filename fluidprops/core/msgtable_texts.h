// The message texts as data: which number and integer insert select which template.
// Templates hold literal text and the placeholders {NAME} {C1} {C2} {EXTRA} {INT} {N}
// {V1} {V2} {V3} {U1} {U2}; see msgtable.cpp for what each one expands to.
#pragma once

#include <span>
#include <string_view>

namespace veltrix::msgtext {

// The condition on the integer insert under which a row applies.
struct InsertCond {
    enum Kind { Any, Is, Not, AtMost, Above, AtLeast, Below };
    Kind kind = Any;
    int w = 0;

    constexpr bool holds(int x) const {
        switch (kind) {
        case Is: return x == w;
        case Not: return x != w;
        case AtMost: return x <= w;
        case Above: return x > w;
        case AtLeast: return x >= w;
        case Below: return x < w;
        case Any: break;
        }
        return true;
    }
};
inline constexpr InsertCond anyInsert{};
constexpr InsertCond insertIs(int w) { return {InsertCond::Is, w}; }
constexpr InsertCond insertNot(int w) { return {InsertCond::Not, w}; }
constexpr InsertCond insertAtMost(int w) { return {InsertCond::AtMost, w}; }
constexpr InsertCond insertAbove(int w) { return {InsertCond::Above, w}; }
constexpr InsertCond insertAtLeast(int w) { return {InsertCond::AtLeast, w}; }
constexpr InsertCond insertBelow(int w) { return {InsertCond::Below, w}; }

// The number a row serves; a few rows serve the error and the warning of the same number.
struct MsgNumber {
    int n;
    bool bothSigns = false;
    constexpr MsgNumber(int number) : n(number) {}
    constexpr MsgNumber(int number, bool both) : n(number), bothSigns(both) {}
    constexpr bool matches(int x) const { return x == n || (bothSigns && x == -n); }
};
constexpr MsgNumber eitherSign(int n) { return {n, true}; }

// Range checks: the body stands alone when the routine name is blank, otherwise it follows
// "[" + name + tag.
struct RangeRow {
    MsgNumber number;
    InsertCond when;
    std::string_view tag;
    std::string_view body;
};

struct MainRow {
    MsgNumber number;
    InsertCond when;
    std::string_view text;
    int intOffset = 0;  // subtracted from the integer insert before it is shown as {INT}
};

std::span<const RangeRow> rangeFamily();
std::span<const MainRow> mainTable();

// Texts composed by the caller itself (integer insert 777 or 888).
inline constexpr std::string_view kOwnWarning = "[{NAME} warning {N}] {EXTRA}";
inline constexpr std::string_view kOwnError = "[{NAME} error {N}] {EXTRA}";
// Number 16 with integer insert 2: never bracketed, whatever the routine name.
inline constexpr std::string_view kSolidPhase = " Inputs are within the solid phase;";
// Numbers 700 to 720 of either sign.
inline constexpr std::string_view kTwoPhaseCheck = "[CHECKSTATE warning {N}] State appears to be two-phase:  {NAME}";

}  // namespace veltrix::msgtext
