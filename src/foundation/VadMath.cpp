#include "foundation/VadMath.h"
