/*
 * Defines the one hook table that the extern declaration refers to.
 */
#include "screens/MpFateHooks.h"

TMpFateHooks MpFateHooks;
