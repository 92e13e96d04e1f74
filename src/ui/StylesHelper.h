#pragma once
// The program's styles: a style file is a Qt style sheet with a palette, and these
// operations restyle its colours and fonts.
#include <QtCore/QString>

// The font scale last applied to the style.
extern float GlobelFontScale;
