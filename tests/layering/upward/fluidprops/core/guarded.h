// Seeded fault: the core reaches up into the equations of state.
#pragma once
#include "eos/pressure.h"
