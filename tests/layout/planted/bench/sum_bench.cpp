#include "sum/runs/internal/levels.h"
