#pragma once
// Additions to the widget toolkit the screens rely on: list palettes from one base
// colour, the combo-box drop-down palette, the Chinese-script toggle on editors,
// tree helpers and a few small operations.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QRgb>
#include <QtWidgets/QTreeWidgetItem>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTextEdit;
class QTreeWidget;
class QWebEngineView;
class QWidget;

// Colours of a list; 0 = the style decides.
struct TListViewColors {
    QRgb ForegroundColor = 0;
    QRgb BackgroundStyleColor = 0;
    QRgb ItemStyleFillColor = 0;
    QRgb ItemStyleFillAltColor = 0;
    QRgb ItemStyleFrameColor = 0;
    QRgb SelectionStyleColor = 0;
    QRgb SelectionTextColor = 0;
    QRgb DetailTextColor = 0;
    QRgb HeaderTextColor = 0;
    QRgb HeaderTextShadowColor = 0;
    QRgb HeaderStyleColor = 0;
};

// The palette of base colour c; false (Colors untouched) for a colour not in the table.
bool ListPaletteOf(QRgb c, TListViewColors &Colors);
// Sets the view's whole palette from c; any other base colour changes nothing.
void SetStyleColor(QAbstractItemView *View, QRgb c);
// Every colour back to 0: the style decides again.
void ResetColor(QAbstractItemView *View);
void SetFrameColor(QAbstractItemView *View, QRgb c);
// The colours last set on the view.
TListViewColors ListViewColors(const QAbstractItemView *View);

// Base colour of combo-box drop-down lists; black from start-up.
extern QRgb GlobelComboBoxColor;
// Gives the combo box's drop-down list the palette of GlobelComboBoxColor, 8 rows.
void InitPopupListPicker(QComboBox *Combo);
// Opens the drop-down Scale times as wide as the box, then restores its width.
void DropDown(QComboBox *Combo, float Scale);

// Converts the selected text between Traditional and Simplified characters (same
// length, selection kept); nothing when read-only or nothing is selected.
void TransliterateChinese(QLineEdit *Edit);
void TransliterateChinese(QPlainTextEdit *Memo);
// The rich editor: the whole document is converted, keeping the scroll position.
void TransliterateChinese(QTextEdit *Editor);

// A tree item with a dictionary of values, created on first write.
class TVadTreeViewItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    ~TVadTreeViewItem() override;
    QVariant GetData_(const QString &Key) const;
    void SetData_(const QString &Key, const QVariant &Value);
    int Tag = 0;

private:
    QHash<QString, QVariant> *FData = nullptr;
};

// A new item under Owner (a tree or an item) drawn with the green frame.
TVadTreeViewItem *CreateVadItem(QTreeWidget *Owner);
TVadTreeViewItem *CreateVadItem(QTreeWidgetItem *Owner);
// Tree colours: green background and selection.
void DoApplyStyleLookup(QTreeWidget *Tree);
void CheckItems(QTreeWidgetItem *Item, bool Value);
void CheckAll(QTreeWidget *Tree, bool Value);
int FullCount(const QTreeWidget *Tree);
// The last item in display order; null for an empty tree.
QTreeWidgetItem *LastItem(const QTreeWidget *Tree);
// Depth first, the first item whose Tag equals Tag.
QTreeWidgetItem *ItemByTag(const QTreeWidget *Tree, int Tag);
// From the item after the selected one, the first whose text holds one of Texts,
// wrapping once to the top; none: the selection stays and "NotFound" is shown.
QTreeWidgetItem *FineNextText(QTreeWidget *Tree, const QStringList &Texts);

// Text of the column (or role name) NameStr of the selected list item; empty when none.
QString SelectedText(const QListWidget *List, const QString &NameStr);
// Sets the mouse cursor over Widget.
void ShowCursor(QWidget *Widget, Qt::CursorShape ACursor);

// Call as Browser is put into its window, before it loads: where the platform
// builds the window anew for its first browser (another kind of surface) and
// the window had the keyboard, the window asks for it back, once.
void KeepKeysAsBrowserComes(QWebEngineView *Browser);
