#include "sum/exact_sum.h"
#include "sum/runs/internal/levels.h"
