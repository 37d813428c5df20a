#include "sum/terms/plan.h"
