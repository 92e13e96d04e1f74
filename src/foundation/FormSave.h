#pragma once
// The window-position file DidIriz.pos: root "Pos", one element per form with
// Left, Top, Width, Height and WindowState (0 normal, 1 minimised, 2 maximised,
// 3 full screen). A form is never kept or brought back minimised, so that a
// start never shows no window: 1, which earlier versions wrote, reads as 0.
// The bounds are the form's own rectangle in the desktop's coordinates,
// without the frame a window manager puts round it; while the form is not
// normal, the bounds it returns to. The widget side lives in
// ui/FormSaveWidget.h.
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>

class TFolder;

struct TFormPos {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int WindowState = 0;
};

class TVadFormSave {
public:
    // DidIriz.pos in the documents folder.
    TVadFormSave();
    // DidIriz.pos, or Name, in Folder, which outlives the keeper.
    explicit TVadFormSave(const TFolder &Folder);
    TVadFormSave(const TFolder &Folder, const QString &Name);

    const TFolder &Folder() const;
    QString Name;

    // Whether the user's own file stands at the name (the user's or root's,
    // one name, writable by no one else): another user's is none of the user's.
    bool FileExists() const;
    // Replaces the fields of Pos that the form's element holds (Width and Height only
    // when Sizeable; a minimised state as normal). False, Pos unchanged, when the
    // file or the element is missing; a file that does not read, or that is not
    // the user's own, counts as missing.
    bool LoadPos(const QString &FormName, TFormPos &Pos, bool Sizeable) const;
    // Stores Pos as the form's only element, keeping other forms' elements. The file
    // is replaced whole or not at all; false when it cannot be written. A file that
    // does not read is started afresh. A file that already holds Pos is left as
    // it is (true).
    bool SavePos(const QString &FormName, const TFormPos &Pos) const;

private:
    const TFolder *FFolder = nullptr; // null: the documents folder
};

// Whether the rectangle of Pos lies wholly on Screens (each screen's geometry in
// the desktop's coordinates: side by side, apart, overlapping, anywhere).
bool FormPosFits(const TFormPos &Pos, const QList<QRect> &Screens);
// Where a form kept at Pos comes back on Screens (the primary first): at Pos when
// it fits them; else with Size, centred on the screen it overlaps most, or, lying
// on none, on the screen nearest to it; the earlier screen on a tie. At Pos when
// there is no screen to judge by.
QRect FormPosPlace(const TFormPos &Pos, const QList<QRect> &Screens, const QSize &Size);
// The top-left corner that centres a form of Width x Height on Screen (halves to even).
void FormPosCentre(const QRect &Screen, int Width, int Height, int &Left, int &Top);
