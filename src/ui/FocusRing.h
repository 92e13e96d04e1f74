#pragma once
// A frame round the focused widget where the widget draws no mark of the
// focus itself: a plain panel that takes the keys (a dialog's panel, the date
// keypad) and a browser's page. Qt's own controls show the focus through the
// style sheet. The frame is 2 px of the style's "focus" colour along the edge
// with 1 px of its "focusinside" colour within, so that one of the two stands
// out from whatever the widget shows there.
class QWidget;

// Follows the application's focus from now on; later calls do nothing.
void InstallFocusRing();
// Whether W takes the frame when it has the focus.
bool NeedsFocusRing(const QWidget *W);
