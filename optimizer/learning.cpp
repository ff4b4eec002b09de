/*
 * Carries out one learning generation: the learner's rules are read back from its output, members
 * are built from them, and the population is evaluated and traced. The population and the
 * propagated count are shared through the run: members below that count keep their stored fitness,
 * the others are evaluated here. The learner input and the propagated count must therefore be set
 * before the learning step starts.
 */
#include "learning.h"

#include <string>

#include "design.h"
#include "evaluation.h"
#include "learner_input.h"
#include "rule_designs.h"
#include "rules.h"

namespace orvik {

double learning_generation(int generation, RunArea& run) {
    run_learner(run);
    const std::vector<RULE> rules = read_rules(kLearnerOutput);
    if (!build_rule_designs(rules, run)) {
        if (PARAMS.TRACE) {
            ORVIK.trace.write("/* the learner gave no usable rule */\n");
            ORVIK.trace.cycle();
        }
        return 0;
    }
    return evaluate_learning_generation(generation, run);
}

double evaluate_learning_generation(int g, RunArea& run) {
    auto& pop = ORVIK.population;
    const int size = static_cast<int>(pop.size()), pc = run.propagated;
    const std::string gs = std::to_string(g);
    double sum = 0;
    run.best_member = 0;
    // With a propagated count of 3, members 0 to 2 are only summed, compared and printed, and
    // member 3 is the first evaluated. The strict comparison keeps the earlier member on equal
    // fitness.
    for (int i = 0; i < size; ++i) {
        Member& mem = pop[i];
        unpack_design(mem.packed);
        if (i >= pc) evaluate_member(mem, "Generation " + gs + ", Member " + std::to_string(i + 1) + "\n", run);
        sum += mem.fitness;
        if (pop[run.best_member].fitness < mem.fitness) run.best_member = i;
        if (i >= pc) update_best(mem.packed, mem.fitness, mem.capacity, run);
        if (i == 1 && pc >= 3)
            ORVIK.trace.write("Designs " + gs + ".2-" + gs + "." + std::to_string(pc) +
                              " are propagated designs (replicated from the HIGH group)\n\n");
        else if (i == 1 && pc == 2)
            ORVIK.trace.write("Design " + gs + ".2 was propagated (replicated from the HIGH group)\n\n");
        if (i == pc) ORVIK.trace.write("Ruleset-generated designs:\n\n");
        if (i == 0)
            ORVIK.trace.write("\nDesign " + gs + ".1 (the best so far from Generation " +
                              std::to_string(run.best_generation) + "):\n");
        else
            ORVIK.trace.write("Design " + gs + "." + std::to_string(i + 1) + ":\n");
        // The tubes are unpacked afresh for the print, whatever the evaluation left in the current
        // design.
        unpack_design(mem.packed);
        print_design(mem.fitness, mem.capacity[0], mem.capacity[1], ORVIK.trace);
        ORVIK.trace.cycle();
    }
    return size > 0 ? sum / size : 0;
}

}  // namespace orvik
