#pragma once
// The function modes of the record lists (the people, a person's records):
// the top bar with the back button, the bar of the modes (select, edit,
// delete, next) and the bar of the select mode under the list, and how a mode
// shows: bars, buttons, check marks, the list's colour and its toast.
#include <QtGui/QRgb>
#include <initializer_list>
#include <utility>

class QHBoxLayout;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TVadFrame;
enum class TDBFuncType;

// The layout of the frame's panel, with the top bar (48 high) in it: the back
// button as CancelButton, then the caption. TopBar gets the bar's layout.
QVBoxLayout *DBFrameTop(TVadFrame &Frame, QHBoxLayout *&TopBar);
// A button added to L.
QPushButton *DBBarButton(QWidget *Parent, const QString &Text, QHBoxLayout *L);
// A row of buttons without margins; each pointer receives its button.
QWidget *DBButtonBar(QWidget *Parent, std::initializer_list<std::pair<QPushButton **, const char16_t *>> Buttons);

// The bars and the checkable mode buttons of a list.
struct TDBFuncButtons {
    QWidget *Bar, *SelBar;
    QPushButton *Sel, *Edit, *Del, *Next;
};
void SetDBFuncCheckable(const TDBFuncButtons &B);
// Mode T on the bars and buttons, and on the list: a check mark on every item
// in the select mode, none otherwise.
void ShowDBFuncType(TDBFuncType T, const TDBFuncButtons &B, QListWidget *List);
// The list's colour in a mode other than select: red delete, blue edit, Other next.
QRgb DBFuncColor(TDBFuncType T, QRgb Other);
// The toast that names mode T.
void DBFuncToast(TDBFuncType T, QWidget *Parent);
// Every item of List ticked, or none.
void TickAll(QListWidget *List, bool On);
