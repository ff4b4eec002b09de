// Seeded faults: an area that needs a run driver, and a private library header.
#pragma once
#include "run/runev3.h"

#include <tpflsh.h>
