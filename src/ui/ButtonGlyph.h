#pragma once
// A picture of the program's button list ("ButtonList") on a button, drawn in
// the button's text colour, so that it reads on the button's face in every
// style; drawn again whenever the button's style or palette changes.
class QAbstractButton;

// False when the list has no such picture (the button is left as it was).
bool SetButtonGlyph(QAbstractButton *Button, int Index);
