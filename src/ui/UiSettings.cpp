/*
 * Defines the one shared options object, starting with its member defaults.
 */
#include "ui/UiSettings.h"

TUiSettings UiSettings;
