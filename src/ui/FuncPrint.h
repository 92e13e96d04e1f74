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
// Saves the picture under a new unique name in a folder of the program's in
// TempPath that only the user may enter (kept for the program's run) and opens
// it for printing.
bool PrintImage(const QImage &ABitmap);
// The file-dialog filter of every picture format that can be written ("PNG (*.png)|*.png|...").
QString PictureSaveFilter();
