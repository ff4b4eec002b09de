// Seeded fault: design construction reaches up into the optimiser's evaluation.
#pragma once
#include "../optimizer/evaluation.h"
