#include "sum/runs/internal/levels.h"
#include "sum/runs/walk.h"
