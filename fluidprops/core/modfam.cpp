/*
 * Turns three-letter model names into family codes and stores them for the mixture or for one
 * slot. Both setters go through the same lookup, then compare the new family with the one they
 * replaced. Only a changed family raises the library generation, which makes each cache guarded by
 * keepGeneration drop its entries at its next check.
 */
#include "core/libgen.h"
#include "core/libstate.h"

namespace veltrix {

namespace {
// The rules below compare against three-character literals, so a two-letter name has to arrive as
// "PR " with its trailing blank.
std::string code3(std::string_view name) { return fixlen(name, 3); }
}  // namespace

int modelFamily(std::string_view name) {
    const std::string c = code3(name);
    // Order matters: the first rule that matches wins.
    if (c == "HMX") return kFamHMX;
    // Only the first two characters count here, so "FEQ" and "FE1" both give kFamFEQ (20).
    if (c.compare(0, 2, "FE") == 0) return kFamFEQ;
    if (c == "AGA") return kFamAGA;
    if (c == "PR " || c == "PRT") return kFamPR;
    // PR3 has its own code, 53, apart from the 50 shared by "PR " and "PRT"; code that tests for
    // kFamPR alone does not see it.
    if (c == "PR3") return kFamPR3;
    if (c == "ECS") return kFamECS;
    if (c == "ZRF") return kFamZRF;
    if (c == "BWR") return kFamBWR;
    // The setters store this 0 like any other family, so an unknown name replaces the earlier
    // family and raises the generation if that was not 0.
    return 0;
}

void MODFAM(std::string_view name) {
    // Read before the assignment below overwrites it; the test at the end needs the old family.
    const int before = MIXSEL.kfammix;
    MIXSEL.heos = code3(name);
    MIXSEL.kfammix = modelFamily(name);
    // Setting "HMX" and then "AGA" leaves heos at "AGA" and hsavedmix at "HMX", so the model in
    // force before AGA can still be found.
    if (MIXSEL.heos != "AGA") MIXSEL.hsavedmix = MIXSEL.heos;
    // The test is on the family, not the name: going from "FEQ" to "FE1" changes heos, but both
    // are family 20 and the generation stays. A cache that depends on the exact name can't rely on
    // this step.
    if (MIXSEL.kfammix != before) newGeneration();
}

void MODFAMK(int slot, std::string_view name) {
    // Slot 0 and the reference-fluid slots up to kMaxSlot are accepted; a number outside that
    // range returns with nothing stored and no new generation.
    if (slot < 0 || slot > kMaxSlot) return;
    const int before = MIXSEL.kfamk[slot];
    MIXSEL.kfamk[slot] = modelFamily(name);
    // Setting a slot again to the family it already has keeps the caches, so repeated calls with
    // the same model cost no recalculation.
    if (MIXSEL.kfamk[slot] != before) newGeneration();
}

}  // namespace veltrix
