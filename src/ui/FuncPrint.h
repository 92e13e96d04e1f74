#pragma once
// Printer page sizes, saving and printing a chart picture.
#include <QtCore/QString>

class QImage;
class QWidget;

// The default printer's dots per inch; 300 when there is no printer.
int PixPerInX();
int PixPerInY();
// The printer page's printable width and height in millimetres (halves to even).
int PageWidthMM();
int PageHeightMM();

// With SaveAs a save dialog (parent Parent) picks the file, ".png" preselected and
// FileName suggested; false when cancelled or the picture cannot be written. Without
// SaveAs the picture goes to SnapPath under a new unique name.
bool ImageToSavedPhotosAlbum(const QImage &ABitmap, bool SaveAs, const QString &FileName,
                             QWidget *Parent = nullptr);
// Saves the picture under a new unique name in a folder of the program's that
// only the user may enter (kept for the program's run), in the user's runtime
// folder or else the user's cache folder, where no other user can rename a
// folder on the way, and opens it for printing. False with Why in the
// interface's words (empty for a null picture) when nothing was handed over.
bool PrintImage(const QImage &ABitmap, QString *Why = nullptr);
// The file-dialog filter of every picture format that can be written ("PNG (*.png)|*.png|...").
QString PictureSaveFilter();
