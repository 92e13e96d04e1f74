/*
 * Gives item views their colours, toggles Chinese script in editors, walks and searches trees, and
 * keeps the keyboard with a window while its first browser arrives. A colour set starts in
 * ListPaletteOf and goes through applyColors, which both records it on the view as a dynamic
 * property and builds the palette from it; ListViewColors reads that record back, so the view
 * itself carries the state. The searches and the count on trees flatten the tree with allItems and
 * so see collapsed branches too. The functions here that take a widget or item accept null and
 * then do nothing or return an empty result.
 */
#include "ui/FrameworkAdd.h"
#include "ui/PointerKeys.h"
#include "foundation/FuncC2C.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"
#include "ui/DialogHooks.h"
#include <QtCore/QPointer>
#include <QtGui/QTextCursor>
#include <QtGui/QWindow>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeWidget>
#include <array>

// Read when InitPopupListPicker runs, so a change reaches only the drop-down lists set up after
// it.
QRgb GlobelComboBoxColor = 0xFF000000;

namespace {
// Light palettes by base colour: background and item fill, alternate fill, item
// frame and selection, header background. The green selection (the zone and
// font lists) stands out from both stripes by 3:1.
struct LightRow {
    QRgb base, fill, alt, frame, header;
};
// Looked up by exact base colour, alpha included. The text colours are the same for all rows, so
// ListPaletteOf sets them itself.
constexpr std::array<LightRow, 8> kLight = {{
    {0xFF0000FF, 0xFFE2E6FF, 0xFFD9DEFF, 0xFFA5B1FF, 0xFFC8CFFF}, // blue
    {0xFF008000, 0xFFCFFFC5, 0xFFC5FFB9, 0xFF38912F, 0xFFA3EA9D}, // green
    {0xFF800080, 0xFFEADCFF, 0xFFE6D6FF, 0xFFB7A8FF, 0xFFCFC5FF}, // purple
    {0xFFADD8E6, 0xFFD9F6FF, 0xFFD0F4FF, 0xFF54E6DF, 0xFF80EEE8}, // light blue
    {0xFFFF0000, 0xFFFFE6E6, 0xFFFFDCDC, 0xFFFEACAC, 0xFFFFCCCC}, // red
    {0xFFFFA500, 0xFFFFE9CC, 0xFFFFE9D6, 0xFFFEBD33, 0xFFFFD57B}, // orange
    {0xFFFFC0CB, 0xFFFFDCF9, 0xFFFFD3F7, 0xFFF0AEDD, 0xFFF6C8E9}, // pink
    {0xFFFFFF00, 0xFFFFFFE0, 0xFFFFFFD7, 0xFFFEDC23, 0xFFFFEE95}, // yellow
}};

const char *const kColorsProp = "VadListColors";

void applyColors(QAbstractItemView *View, const TListViewColors &c)
{
    // The order of these eleven values is a contract with ListViewColors, which reads them back by
    // position. Colours with no palette role, such as the item frame and the header, are kept only
    // here.
    View->setProperty(kColorsProp, QVariant::fromValue(QList<QRgb>{
        c.ForegroundColor, c.BackgroundStyleColor, c.ItemStyleFillColor, c.ItemStyleFillAltColor,
        c.ItemStyleFrameColor, c.SelectionStyleColor, c.SelectionTextColor, c.DetailTextColor, c.HeaderTextColor,
        c.HeaderTextShadowColor, c.HeaderStyleColor}));
    // Starting from the style's palette, not the view's current one, lets a colour of 0 fall back
    // to the style instead of keeping what an earlier call set.
    QPalette p = View->style() ? View->style()->standardPalette() : QPalette();
    auto set = [&p](QPalette::ColorRole role, QRgb v) {
        if (v)
            p.setColor(role, QColor::fromRgba(v));
    };
    set(QPalette::Base, c.BackgroundStyleColor);
    set(QPalette::Window, c.BackgroundStyleColor);
    set(QPalette::AlternateBase, c.ItemStyleFillAltColor);
    set(QPalette::Text, c.ForegroundColor);
    set(QPalette::WindowText, c.ForegroundColor);
    set(QPalette::Highlight, c.SelectionStyleColor);
    set(QPalette::HighlightedText, c.SelectionTextColor);
    View->setPalette(p);
    // Without an alternate fill the striping goes off, or the style's own alternate colour would
    // show on every second row.
    View->setAlternatingRowColors(c.ItemStyleFillAltColor != 0);
}

// Items and their descendants in display order.
void collect(QTreeWidgetItem *Item, QList<QTreeWidgetItem *> &Out)
{
    // The parent goes in before its children, which gives the top-to-bottom order that
    // FineNextText steps through.
    Out << Item;
    for (int i = 0; i < Item->childCount(); ++i)
        collect(Item->child(i), Out);
}

QList<QTreeWidgetItem *> allItems(const QTreeWidget *Tree)
{
    QList<QTreeWidgetItem *> out;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        collect(Tree->topLevelItem(i), out);
    return out;
}
}

bool ListPaletteOf(QRgb c, TListViewColors &Colors)
{
    // Filled apart from Colors, so that a base colour without a palette leaves the caller's values
    // untouched.
    TListViewColors r;
    // Black is the one dark palette, with light text on grey, and does not fit the light rows'
    // shared text colours.
    if (c == 0xFF000000) {
        r.ForegroundColor = 0xFFFFFFFF;
        r.BackgroundStyleColor = r.ItemStyleFillColor = 0xFF424242;
        r.ItemStyleFillAltColor = 0xFF4C4C4C;
        r.ItemStyleFrameColor = 0x64000000;
        r.SelectionStyleColor = 0xFF848484;
        r.SelectionTextColor = 0xFFFFFF00;
        r.DetailTextColor = r.HeaderTextColor = 0xFFFFD700;
        r.HeaderTextShadowColor = 0xFF000000;
        r.HeaderStyleColor = 0xFF000000;
        Colors = r;
        return true;
    }
    for (const LightRow &row : kLight) {
        if (row.base != c)
            continue;
        r.ForegroundColor = r.SelectionTextColor = 0xFF000000;
        r.DetailTextColor = 0xFF0000FF;
        r.HeaderTextColor = 0xFF5C5C5C;
        r.HeaderTextShadowColor = 0xFFFFFFFF;
        // For example, base 0xFF008000 gives fill 0xFFCFFFC5, alternate fill 0xFFC5FFB9, header
        // 0xFFA3EA9D, and 0xFF38912F for both frame and selection.
        r.BackgroundStyleColor = r.ItemStyleFillColor = row.fill;
        r.ItemStyleFillAltColor = row.alt;
        r.ItemStyleFrameColor = r.SelectionStyleColor = row.frame;
        r.HeaderStyleColor = row.header;
        Colors = r;
        return true;
    }
    return false;
}

void SetStyleColor(QAbstractItemView *View, QRgb c)
{
    TListViewColors colors;
    if (View && ListPaletteOf(c, colors))
        applyColors(View, colors);
}

void ResetColor(QAbstractItemView *View)
{
    if (!View)
        return;
    // An invalid QVariant removes the dynamic property, so ListViewColors reports all zeros again;
    // the default palette lets the view inherit its colours once more.
    View->setProperty(kColorsProp, QVariant());
    View->setPalette(QPalette());
    View->setAlternatingRowColors(false);
}

void SetFrameColor(QAbstractItemView *View, QRgb c)
{
    if (!View)
        return;
    // Reads the recorded set, changes one value and applies the whole again. On a view with no
    // record the other colours are 0, so its palette becomes the style's standard one.
    TListViewColors colors = ListViewColors(View);
    colors.ItemStyleFrameColor = c;
    applyColors(View, colors);
}

TListViewColors ListViewColors(const QAbstractItemView *View)
{
    TListViewColors c;
    const QList<QRgb> v = View ? View->property(kColorsProp).value<QList<QRgb>>() : QList<QRgb>();
    // An empty list comes from a null view, one never coloured or one that was reset; each gives
    // all zeros.
    if (v.size() != 11)
        return c;
    // Must name the fields in the order in which applyColors stores them; a new colour needs a
    // place in both lists and a new count here.
    QRgb *f[] = {&c.ForegroundColor, &c.BackgroundStyleColor, &c.ItemStyleFillColor, &c.ItemStyleFillAltColor,
                 &c.ItemStyleFrameColor, &c.SelectionStyleColor, &c.SelectionTextColor, &c.DetailTextColor,
                 &c.HeaderTextColor, &c.HeaderTextShadowColor, &c.HeaderStyleColor};
    for (int i = 0; i < 11; ++i)
        *f[i] = v[i];
    return c;
}

void InitPopupListPicker(QComboBox *Combo)
{
    if (!Combo)
        return;
    Combo->setMaxVisibleItems(8);
    SetStyleColor(Combo->view(), GlobelComboBoxColor);
}

void DropDown(QComboBox *Combo, float Scale)
{
    if (!Combo)
        return;
    QAbstractItemView *v = Combo->view();
    const int old = v->minimumWidth();
    // The popup takes its width from the view as it opens, so the minimum is raised first and put
    // back after. A box 120 wide with Scale 1.5 opens a list at least 180 wide.
    v->setMinimumWidth(int(Combo->width() * Scale));
    Combo->showPopup();
    v->setMinimumWidth(old);
}

void TransliterateChinese(QLineEdit *Edit)
{
    if (!Edit || Edit->isReadOnly() || !Edit->hasSelectedText())
        return;
    // Position and length are read before setText, which drops the selection. Selecting again with
    // the old length relies on the conversion keeping the number of characters.
    const int start = Edit->selectionStart();
    const int len = Edit->selectedText().length();
    const QString conv = ConvertC2C(Edit->selectedText());
    QString t = Edit->text();
    t.replace(start, len, conv);
    Edit->setText(t);
    Edit->setSelection(start, len);
}

void TransliterateChinese(QPlainTextEdit *Memo)
{
    if (!Memo || Memo->isReadOnly())
        return;
    QTextCursor c = Memo->textCursor();
    if (!c.hasSelection())
        return;
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    // The selected text with paragraph separators as the document keeps them.
    const QString sel = Memo->toPlainText().mid(start, end - start);
    const QString conv = ConvertC2C(sel);
    // Inserting over the cursor's selection replaces it as an edit of the document, so it can be
    // undone, unlike setting the whole text anew.
    c.insertText(conv);
    // The cursor is a copy: the anchor goes to the start, the position to the end of the new text,
    // and the editor shows the selection only once the cursor is handed back.
    c.setPosition(start);
    c.setPosition(start + conv.length(), QTextCursor::KeepAnchor);
    Memo->setTextCursor(c);
}

void TransliterateChinese(QTextEdit *Editor)
{
    if (!Editor || Editor->isReadOnly())
        return;
    // setHtml replaces the document and loses the view's place in it, so the scroll value is saved
    // before and restored after.
    const int pos = Editor->verticalScrollBar()->value();
    Editor->setHtml(ConvertC2C(Editor->toHtml()));
    Editor->verticalScrollBar()->setValue(pos);
    Editor->update();
}

TVadTreeViewItem::~TVadTreeViewItem()
{
    delete FData;
}

QVariant TVadTreeViewItem::GetData_(const QString &Key) const
{
    // A missing key and an item without a dictionary both give an invalid QVariant; reading never
    // creates the dictionary.
    return FData ? FData->value(Key) : QVariant();
}

void TVadTreeViewItem::SetData_(const QString &Key, const QVariant &Value)
{
    if (!FData)
        FData = new QHash<QString, QVariant>;
    FData->insert(Key, Value);
}

TVadTreeViewItem *CreateVadItem(QTreeWidget *Owner)
{
    // The constructor appends the item to Owner, which then owns it. The flag only lets the user
    // toggle a check box; the box appears once a check state is set, as CheckItems does.
    auto *i = new TVadTreeViewItem(Owner);
    i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
    return i;
}

TVadTreeViewItem *CreateVadItem(QTreeWidgetItem *Owner)
{
    auto *i = new TVadTreeViewItem(Owner);
    i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
    return i;
}

void DoApplyStyleLookup(QTreeWidget *Tree)
{
    if (!Tree)
        return;
    // Changes four roles of the tree's present palette and leaves the kColorsProp record alone, so
    // ListViewColors does not report these greens, and a later SetStyleColor replaces them.
    QPalette p = Tree->palette();
    p.setColor(QPalette::Base, QColor::fromRgba(0xFFDCFFDC));
    p.setColor(QPalette::Highlight, QColor::fromRgba(0xFF7FDD77));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    Tree->setPalette(p);
}

void CheckItems(QTreeWidgetItem *Item, bool Value)
{
    if (!Item)
        return;
    // Sets the state in column 0 of the item and then of its whole subtree, which also gives a
    // check box to items that had none.
    Item->setCheckState(0, Value ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < Item->childCount(); ++i)
        CheckItems(Item->child(i), Value);
}

void CheckAll(QTreeWidget *Tree, bool Value)
{
    for (int i = 0; Tree && i < Tree->topLevelItemCount(); ++i)
        CheckItems(Tree->topLevelItem(i), Value);
}

int FullCount(const QTreeWidget *Tree)
{
    return Tree ? int(allItems(Tree).size()) : 0;
}

QTreeWidgetItem *LastItem(const QTreeWidget *Tree)
{
    if (!Tree || Tree->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem *i = Tree->topLevelItem(Tree->topLevelItemCount() - 1);
    // Goes down by last child, expanded or not, so the result may lie inside a collapsed branch.
    while (i->childCount() > 0)
        i = i->child(i->childCount() - 1);
    return i;
}

QTreeWidgetItem *ItemByTag(const QTreeWidget *Tree, int Tag)
{
    if (!Tree)
        return nullptr;
    for (QTreeWidgetItem *i : allItems(Tree)) {
        // Plain tree items have no Tag and are passed over. Tag starts at 0, so a search for 0
        // finds the first item that was never given one.
        auto *v = dynamic_cast<TVadTreeViewItem *>(i);
        if (v && v->Tag == Tag)
            return i;
    }
    return nullptr;
}

QTreeWidgetItem *FineNextText(QTreeWidget *Tree, const QStringList &Texts)
{
    if (!Tree || Texts.isEmpty())
        return nullptr;
    const QList<QTreeWidgetItem *> items = allItems(Tree);
    // Looks at column 0 only and minds case; an empty string among Texts matches every item.
    auto matches = [&Texts](const QTreeWidgetItem *i) {
        for (const QString &t : Texts)
            if (i->text(0).contains(t))
                return true;
        return false;
    };
    const int from = items.indexOf(Tree->currentItem()) + 1; // 0 when nothing is selected
    // With five items and the third current, from is 3: the first pass tries indexes 3 and 4, the
    // second 0, 1 and 2. The current item thus comes last and is found again if it is the only
    // match. With no current item the first pass covers everything and the second is empty.
    for (int pass = 0; pass < 2; ++pass) {
        const int begin = pass == 0 ? from : 0;
        const int end = pass == 0 ? int(items.size()) : std::min(from, int(items.size()));
        for (int k = begin; k < end; ++k) {
            if (matches(items[k])) {
                Tree->setCurrentItem(items[k]);
                Tree->scrollToItem(items[k]);
                return items[k];
            }
        }
    }
    PlatformShowMessage(Tree, VadFormat(Translate(QStringLiteral("NotFound")), {Texts.constFirst()}));
    return nullptr;
}

QString SelectedText(const QListWidget *List, const QString &NameStr)
{
    const QListWidgetItem *i = List ? List->currentItem() : nullptr;
    // A list can have a current item that is not selected, and that counts as no selection.
    if (!i || !i->isSelected())
        return QString();
    if (NameStr.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
        return i->text();
    // Names other than "Text" are keys of the map in the item's user data, matched with case; an
    // unknown key gives an empty string.
    const QVariantMap m = i->data(Qt::UserRole).toMap();
    return m.value(NameStr).toString();
}

void ShowCursor(QWidget *Widget, Qt::CursorShape ACursor)
{
    if (Widget)
        Widget->setCursor(ACursor);
}

namespace {
// The first browser in a window can make the platform build that window anew
// for another kind of surface, which takes the keyboard from it: a window that
// had the keys as its first browser came asks for them back once, as it is
// built again. A window built for a browser is not built again for the next,
// and its later rebuilds (the full screen switch) ask for nothing: the keeper
// goes once it has acted, or once its browser has shown a page without one.
class TKeepKeys : public QObject {
public:
    // Being a child of Browser, the keeper goes with it if neither a rebuild nor the end of a load
    // comes first. Loads that fail also end in loadFinished.
    TKeepKeys(QWidget *Window, QWebEngineView *Browser) : QObject(Browser), FWindow(Window)
    {
        Window->installEventFilter(this);
        QObject::connect(Browser, &QWebEngineView::loadFinished, this, [this] { deleteLater(); });
    }
    ~TKeepKeys() override
    {
        if (FWindow)
            FWindow->removeEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *E) override
    {
        if (E->type() != QEvent::WinIdChange || !FWindow || FActed)
            return false;
        // deleteLater takes effect only back in the event loop, so this flag stops a second
        // WinIdChange before then from asking again.
        FActed = true;
        // Queued, so that the window is activated after the handling of this event is over. The
        // call captures its own pointer to the window, not the keeper, which may be gone by then.
        QMetaObject::invokeMethod(
            FWindow, [w = FWindow] { if (w && w->isVisible()) w->activateWindow(); }, Qt::QueuedConnection);
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> FWindow;
    bool FActed = false;
};
} // namespace

void KeepKeysAsBrowserComes(QWebEngineView *Browser)
{
    // Browser must already sit in its window, as a widget without a parent is its own window. A
    // window with no native handle yet has no keys to lose and gets no keeper.
    QWidget *window = Browser ? Browser->window() : nullptr;
    const QWindow *handle = window ? window->windowHandle() : nullptr;
    // Only a window with the keys, not yet built for a browser; keys the
    // pointer gives come to the new window as they came to the old.
    if (handle && window->isActiveWindow() && !KeysByPointer(window) && handle->surfaceType() == QSurface::RasterSurface)
        new TKeepKeys(window, Browser);
}
