#include "sum/base/binade.h"
#include "sum/runs/walk.h"
