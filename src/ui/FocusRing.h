#pragma once
// A frame round the focused widget where the style sheet gives it no mark of
// the focus: a plain panel that takes the keys (a dialog's panel, the date
// keypad), a browser's page, and the controls the sheets leave to the
// platform's style (tool buttons, sliders, tab bars), whose own mark is
// faint. The frame is 2 px of the style's "focus" colour along the edge with
// 1 px of its "focusinside" colour within, so that one of the two stands out
// from whatever the widget shows there.

class QPainter;
class QPalette;
class QRect;

// Follows the application's focus from now on; later calls do nothing.
void InstallFocusRing();
// The frame along R's edge, in the style's colours (else Pal's text and
// window colours): for a part of a widget that takes the mark itself (a
// menu's marked line).
void PaintFocusFrame(QPainter &P, const QRect &R, const QPalette &Pal);
