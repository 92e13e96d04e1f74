#include "ui/StylesHelper.h"

float GlobelFontScale = 1.0f;
