#pragma once
#include <veltrix.h>

#include "areas/runctl.h"
