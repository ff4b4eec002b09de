#pragma once
#include "areas/runctl.h"
#include <veltrix.h>
