/*
 * Shows a tree of option rows and keeps each row's answer in a TMenuItemData. AddMenuItem creates
 * the data, the tree node and the row widget together; parents have to be added before their
 * children. Values then move in two directions: UpdateMenuItems writes them into the controls and
 * GetMenuItems reads them back. NowEdit is set while controls are being written, so that their
 * signals do not start a read halfway through. LoadFromFile and SaveToFile work on the stored
 * values only, so the controls have to be brought in line by a separate call.
 */
#include "script/dialogs/InputMenu.h"
#include "foundation/VadConvert.h"
#include "foundation/ProgramNames.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"
#include "ui/UiSettings.h"
#include <QtGui/QFontMetrics>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTreeWidget>
#include <cmath>

// Indexed by TMenuStyle, so the order must match the enum. The names also go into saved menu
// files: after a renaming, entries saved under the former name would load as titles.
const std::array<const char *, MenuStyleCount> MenuStyleName = {
    "menuTitle", "menuCheck1", "menuRadio1", "menuCheck", "menuRadio", "menuSwitch",
    "menuEdit",  "menuSpinBox", "menuTrackBar", "menuMemo", "menuPopupBox"};

// For example "MENUCHECK" gives 3 (msCheck), and an unknown name gives 0.
int MenuStyleOf(const QString &Name)
{
    for (int i = 0; i < MenuStyleCount; ++i)
        if (Name.compare(QLatin1String(MenuStyleName[size_t(i)]), Qt::CaseInsensitive) == 0)
            return i;
    return msTitle;
}

namespace {
// Relies on the enum order: msCheck1 (1) to msSwitch (5) must stay next to each other.
bool isBoolStyle(int s) { return s >= msCheck1 && s <= msSwitch; }
bool isCheckStyle(int s) { return s == msCheck1 || s == msCheck; }
bool isRadioStyle(int s) { return s == msRadio1 || s == msRadio; }

// Turns a value of whatever type into on or off. A bool counts as it is, anything else must read
// as a number other than 0: "1" and 2.5 are on, while "0", the word "true" and an empty variant
// are off.
bool truth(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d != 0;
}

// The shortest text that reads back as the same double, so 0.1 is written as "0.1" without a tail
// of digits.
QString realText(double d) { return QString::number(d, 'g', QLocale::FloatingPointShortest); }

// Holds the item's position in MenuItems. Display order cannot stand in for it, because a child
// added late is shown right below its parent.
const int kIndexRole = Qt::UserRole;
} // namespace

TInputMenuFrame::TInputMenuFrame() : TVadToolFrame(TFrameShowType::FixSize, 360, 480)
{
    DialogPanel->resize(360, 480);
    DialogPanel->setProperty("Tag", 102); // the keyboard handler shrinks it above the keyboard
    MenuTreeView = new QTreeWidget(ClientLayout);
    MenuTreeView->setObjectName(QStringLiteral("MenuTreeView"));
    MenuTreeView->setHeaderHidden(true);
    MenuTreeView->setColumnCount(1);
    MenuTreeView->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #E0E0E0; }"));
    ClientBox->addWidget(MenuTreeView, 1);
    QWidget *bar = AddBottomBar("BottomToolBar");
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 0, 4, 0);
    SelAllButton = new QPushButton(QStringLiteral("全選"), bar);
    SelAllButton->setObjectName(QStringLiteral("SelAllButton"));
    UnSelAllButton = new QPushButton(QStringLiteral("全消"), bar);
    UnSelAllButton->setObjectName(QStringLiteral("UnSelAllButton"));
    DefButton = new QPushButton(QStringLiteral("預設值"), bar);
    DefButton->setObjectName(QStringLiteral("DefButton"));
    h->addWidget(SelAllButton);
    h->addWidget(UnSelAllButton);
    h->addStretch(1);
    h->addWidget(DefButton);
    QObject::connect(SelAllButton, &QPushButton::clicked, this, [this] { SelAllButtonClick(); });
    QObject::connect(UnSelAllButton, &QPushButton::clicked, this, [this] { UnSelAllButtonClick(); });
    QObject::connect(DefButton, &QPushButton::clicked, this, [this] { DefButtonClick(); });
}

TInputMenuFrame::~TInputMenuFrame() = default;

// Does not read the file: MenuFile only tells whether the current values are to be kept. Items
// must have been added, and LoadFromFile called if wanted, before this.
void TInputMenuFrame::Init(const QString &Caption1)
{
    SetCaption(Caption1);
    if (!MenuFile.isEmpty())
        UpdateMenuItems();
    else
        DefButtonClick();
}

// Clearing the tree deletes the nodes and row widgets that Node and Widget point to, so the data
// must go with them. References returned by AddMenuItem or Item end here too.
void TInputMenuFrame::ClearAll()
{
    MenuTreeView->clear();
    MenuItems.clear();
}

// A height below 1 falls back to 44. The height is kept for rows added later as well as set on the
// present ones.
void TInputMenuFrame::SetItemHeight(int Height)
{
    FItemHeight = Height < 1 ? 44 : Height;
    for (const auto &d : MenuItems)
        if (d->Widget)
            d->Widget->setMinimumHeight(FItemHeight);
}

// Hidden items are counted too. The index is not one into MenuItems: with titles A and B added
// first and then a child of A, the child is display item 1 but MenuItems entry 2. A negative index
// matches nothing and gives null.
QTreeWidgetItem *TInputMenuFrame::ItemByIndex(int Index) const
{
    int i = 0;
    for (QTreeWidgetItemIterator it(MenuTreeView); *it; ++it, ++i)
        if (i == Index)
            return *it;
    return nullptr;
}

// Goes through the tree for the order and through kIndexRole to the data that holds the name.
QTreeWidgetItem *TInputMenuFrame::ItemByVarName(const QString &VarName) const
{
    for (QTreeWidgetItemIterator it(MenuTreeView); *it; ++it) {
        const int k = (*it)->data(0, kIndexRole).toInt();
        if (k >= 0 && k < Count() && MenuItems[size_t(k)]->VarName.compare(VarName, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

// The parent is looked up among the items already in the tree; if it is not there yet, the new
// item lands at the top level. The returned reference stays valid while more items are added,
// because the vector holds pointers and only those move.
TMenuItemData &TInputMenuFrame::AddMenuItem(int MenuStyleID, const QFont &Font1, const QColor &Color1,
                                            const QString &Caption1, int State, const QString &ParentVarName1,
                                            const QString &VarName1, const QVariant &DefValue1,
                                            const QVariant &Value1, float Min1, float Max1, float Increment1,
                                            const QString &LineStr1)
{
    auto d = std::make_unique<TMenuItemData>();
    // Keeps the style a valid index into MenuStyleName: -1 becomes 0 and 20 becomes 10.
    d->StyleID = qBound(0, MenuStyleID, MenuStyleCount - 1);
    d->Text = Caption1;
    d->ParentVarName = ParentVarName1;
    d->VarName = VarName1;
    d->DefValue = DefValue1;
    d->Value = Value1;
    d->Font = Font1;
    // A font sized in pixels reports a point size of -1 and is left unscaled. A 10 point font at a
    // FontScale of 1.5 becomes 15 points.
    if (d->Font.pointSizeF() > 0)
        d->Font.setPointSizeF(d->Font.pointSizeF() * double(UiSettings.FontScale));
    d->Color = Color1;
    d->Min = Min1;
    d->Max = Max1;
    d->Increment = Increment1;
    d->LineStr = LineStr1;
    // Taken before push_back, so it equals the slot the item is about to get.
    const int index = Count();
    QTreeWidgetItem *parent = ItemByVarName(ParentVarName1);
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(MenuTreeView);
    node->setData(0, kIndexRole, index);
    node->setData(0, Qt::UserRole + 1, VarName1);
    d->Node = node;
    // Has to come before DoApplyStyleLookup, which fetches the item from MenuItems by its index.
    // From here on d is empty.
    MenuItems.push_back(std::move(d));
    DoApplyStyleLookup(index);
    node->setHidden(State == 0);
    node->setExpanded(State == 1);
    return *MenuItems.back();
}

// Builds the row widget for one item, fills it from Value and hands it to the tree. The object
// names given to the controls are the keys by which ApplyValue and GetMenuItems find them; those
// use the findChild result without a null test, so a name changed here must be changed there too.
void TInputMenuFrame::DoApplyStyleLookup(int Index)
{
    TMenuItemData &d = *MenuItems[size_t(Index)];
    auto *w = new QWidget;
    w->setObjectName(QLatin1String(MenuStyleName[size_t(d.StyleID)]));
    w->setMinimumHeight(FItemHeight);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(4, 0, 4, 0);
    auto *label = new QLabel(d.Text, w);
    label->setObjectName(QStringLiteral("Label"));
    label->setFont(d.Font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, d.Color);
    label->setPalette(pal);
    // Keeps the caption from being squeezed when it shares the row with a control.
    label->setMinimumWidth(QFontMetrics(d.Font).horizontalAdvance(d.Text) + 30);
    QWidget *control = nullptr;
    switch (d.StyleID) {
    case msCheck1:
    case msCheck: {
        auto *c = new QCheckBox(w);
        c->setObjectName(QStringLiteral("Check1"));
        // toggled also fires when the program sets the box. Without the NowEdit test, the first
        // box changed by UpdateMenuItems would read the controls not yet updated and overwrite
        // their new values with the old ones.
        QObject::connect(c, &QCheckBox::toggled, this, [this] {
            if (!NowEdit)
                GetMenuItems();
        });
        h->addWidget(c);
        h->addWidget(label, 1);
        break;
    }
    case msRadio1:
    case msRadio: {
        auto *r = new QRadioButton(w);
        r->setObjectName(QStringLiteral("Radio1"));
        r->setAutoExclusive(false); // groups go by the parent name across rows
        QObject::connect(r, &QRadioButton::clicked, this, [this, Index] {
            if (!NowEdit)
                ItemRadioClick(Index);
        });
        h->addWidget(r);
        h->addWidget(label, 1);
        break;
    }
    // Switches and the controls below are not connected to anything; what the user enters reaches
    // Value at the next GetMenuItems.
    case msSwitch: {
        h->addWidget(label);
        auto *s = new QCheckBox(w);
        s->setObjectName(QStringLiteral("Switch1"));
        h->addWidget(s);
        h->addStretch(1);
        break;
    }
    case msEdit: {
        auto *e = new QLineEdit(w);
        e->setObjectName(QStringLiteral("Edit1"));
        e->setClearButtonEnabled(true);
        e->setFont(d.Font);
        control = e;
        break;
    }
    case msSpinBox: {
        auto *s = new QDoubleSpinBox(w);
        s->setObjectName(QStringLiteral("SpinBox1"));
        s->setFont(d.Font);
        control = s;
        break;
    }
    case msTrackBar: {
        auto *t = new QSlider(Qt::Horizontal, w);
        t->setObjectName(QStringLiteral("TrackBar1"));
        control = t;
        break;
    }
    case msMemo: {
        auto *m = new QPlainTextEdit(w);
        m->setObjectName(QStringLiteral("Memo1"));
        m->setFont(d.Font);
        // At least one line is shown even if Increment is 0. With a line spacing of 20 and 3 lines
        // the editor is 72 pixels high.
        const int lines = std::max(1, int(d.Increment));
        m->setFixedHeight(QFontMetrics(d.Font).lineSpacing() * lines + 12);
        control = m;
        break;
    }
    case msPopupBox: {
        auto *c = new QComboBox(w);
        c->setObjectName(QStringLiteral("PopupBox1"));
        c->setFont(d.Font);
        control = c;
        break;
    }
    default:
        h->addWidget(label, 1);
        break;
    }
    // Only the styles with a separate input field set control; they share this layout of caption
    // first and field taking the remaining width. The other styles have placed their caption
    // already.
    if (control) {
        h->addWidget(label);
        h->addWidget(control, 1);
    }
    // Must be set before ApplyValue, which returns at once for an item without a widget.
    d.Widget = w;
    NowEdit = true;
    ApplyValue(d);
    NowEdit = false;
    // The tree takes ownership of the row widget, so Widget is a plain pointer that must not be
    // deleted here.
    MenuTreeView->setItemWidget(d.Node, 0, w);
}

// Writes one value into its control. Callers set NowEdit around it, as setChecked on a check box
// emits toggled.
void TInputMenuFrame::ApplyValue(const TMenuItemData &d)
{
    QWidget *w = d.Widget;
    if (!w)
        return;
    switch (d.StyleID) {
    case msCheck1:
    case msCheck:
        w->findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(truth(d.Value));
        break;
    case msRadio1:
    case msRadio:
        w->findChild<QRadioButton *>(QStringLiteral("Radio1"))->setChecked(truth(d.Value));
        break;
    case msSwitch:
        w->findChild<QCheckBox *>(QStringLiteral("Switch1"))->setChecked(truth(d.Value));
        break;
    case msEdit:
        w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(d.Value.toString());
        break;
    case msSpinBox: {
        auto *s = w->findChild<QDoubleSpinBox *>(QStringLiteral("SpinBox1"));
        // A whole step such as 1 (or 0) shows no decimals, a step of 0.25 shows six. The order
        // below matters: the spin box rounds its range and value to the decimals in force, and it
        // clamps the value to the range, so with the default upper limit of 99.99 a value of 250
        // would be cut.
        const bool whole = d.Increment == std::trunc(d.Increment);
        s->setDecimals(whole ? 0 : 6);
        s->setRange(d.Min, d.Max);
        s->setSingleStep(d.Increment);
        s->setValue(d.Value.toDouble());
        break;
    }
    case msTrackBar: {
        auto *t = w->findChild<QSlider *>(QStringLiteral("TrackBar1"));
        // The slider knows integers only, so limits and value are rounded, halves away from zero:
        // 2.5 becomes 3.
        t->setRange(int(std::lround(d.Min)), int(std::lround(d.Max)));
        t->setValue(int(std::lround(d.Value.toDouble())));
        break;
    }
    case msMemo:
        w->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(d.Value.toString());
        break;
    case msPopupBox: {
        auto *c = w->findChild<QComboBox *>(QStringLiteral("PopupBox1"));
        c->clear();
        // Both line endings are accepted: "a\r\nb" and "a\nb" give the same two entries. An empty
        // text is not split, since that would give one blank entry.
        QString lines = d.LineStr;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (!lines.isEmpty())
            c->addItems(lines.split(u'\n'));
        // An index past the end selects nothing: with three entries, 3 gives -1.
        c->setCurrentIndex(d.Value.toInt() < c->count() ? d.Value.toInt() : -1);
        break;
    }
    default:
        break;
    }
}

// NowEdit is cleared at the end rather than restored, so this must not be called from within
// another stretch that still needs the flag.
void TInputMenuFrame::UpdateMenuItems()
{
    NowEdit = true;
    for (const auto &d : MenuItems)
        ApplyValue(*d);
    NowEdit = false;
}

// Stores each answer in the type its style calls for, whatever type Value had before. Titles have
// no control to read and keep their value. A list with nothing selected gives -1.
void TInputMenuFrame::GetMenuItems()
{
    for (const auto &p : MenuItems) {
        TMenuItemData &d = *p;
        QWidget *w = d.Widget;
        if (!w)
            continue;
        switch (d.StyleID) {
        case msCheck1:
        case msCheck:
            d.Value = w->findChild<QCheckBox *>(QStringLiteral("Check1"))->isChecked();
            break;
        case msRadio1:
        case msRadio:
            d.Value = w->findChild<QRadioButton *>(QStringLiteral("Radio1"))->isChecked();
            break;
        case msSwitch:
            d.Value = w->findChild<QCheckBox *>(QStringLiteral("Switch1"))->isChecked();
            break;
        case msEdit:
            d.Value = w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text();
            break;
        case msSpinBox:
            d.Value = w->findChild<QDoubleSpinBox *>(QStringLiteral("SpinBox1"))->value();
            break;
        case msTrackBar:
            // Cast so that a slider holds a double, as a spinner does.
            d.Value = double(w->findChild<QSlider *>(QStringLiteral("TrackBar1"))->value());
            break;
        case msMemo:
            d.Value = w->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
            break;
        case msPopupBox:
            d.Value = w->findChild<QComboBox *>(QStringLiteral("PopupBox1"))->currentIndex();
            break;
        default:
            break;
        }
    }
}

void TInputMenuFrame::SelAll(bool Value)
{
    for (const auto &d : MenuItems)
        if (isBoolStyle(d->StyleID))
            d->Value = Value;
    UpdateMenuItems();
}

// Init also comes here when there is no menu file, so the Value1 passed to AddMenuItem is then
// replaced by the default.
void TInputMenuFrame::DefButtonClick()
{
    for (const auto &d : MenuItems)
        d->Value = d->DefValue;
    UpdateMenuItems();
}

// Makes the clicked button the only one on in its group, which is made up of the radio items of
// both styles with the same ParentVarName. With A, B and C in a group and B on, a click on C
// leaves only C on.
void TInputMenuFrame::ItemRadioClick(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // Saves what the user has typed elsewhere first, because UpdateMenuItems below rewrites the
    // controls from the stored values.
    GetMenuItems();
    const QString group = MenuItems[size_t(Index)]->ParentVarName;
    for (const auto &d : MenuItems)
        if (isRadioStyle(d->StyleID) && d->ParentVarName == group)
            d->Value = false;
    // Also covers a click on a button that was already on: without auto-exclusion Qt switches it
    // off, and this puts it back.
    MenuItems[size_t(Index)]->Value = true;
    UpdateMenuItems();
}

// Items must have been added before, as the file only supplies values for them. Entries without a
// matching item are ignored, and items without an entry keep their value. The controls are not
// touched; Init or UpdateMenuItems shows the result.
bool TInputMenuFrame::LoadFromFile(const TFolder &Folder, const QString &Name)
{
    if (Name.isEmpty())
        return false;
    TVadXMLDocument doc;
    try {
        doc.LoadSettingsFile(Folder, Name, NameTrust(TProgramName::ScriptMenu));
    } catch (const EVadError &) {
        return false;
    }
    const TVadXMLItem *root = doc.Root();
    // Checked before the loop, so a refused file leaves the values unchanged.
    if (root->Name().compare(QStringLiteral("MenuVar"), Qt::CaseInsensitive) != 0)
        return false;
    for (const auto &p : MenuItems) {
        TMenuItemData &d = *p;
        // The first entry with the item's name wins; the break after the switch ends the search.
        for (int i = 0; i < root->GetCount(); ++i) {
            const TVadXMLItem *e = root->GetItems(i);
            if (e->GetProp(QStringLiteral("Name")).compare(d.VarName, Qt::CaseInsensitive) != 0)
                continue;
            const QString var = e->GetProp(QStringLiteral("Var"));
            // The style written in the entry, not the item's own, decides how Var is read. A style
            // name that is not known counts as a title and gives an empty text.
            switch (MenuStyleOf(e->GetProp(QStringLiteral("Style")))) {
            case msTitle:
                d.Value = QString();
                break;
            case msEdit:
            case msMemo:
                d.Value = var;
                break;
            case msSpinBox:
                d.Value = VadStrToFloatDef(var, 0);
                break;
            case msTrackBar:
                d.Value = double(std::lround(VadStrToFloatDef(var, 0)));
                break;
            case msPopupBox:
                d.Value = int(std::lround(VadStrToFloatDef(var, 0)));
                break;
            default:
                // Reached by the check, radio and switch styles: 0 is off, any other number is on.
                d.Value = VadStrToFloatDef(var, 0) != 0;
                break;
            }
            break;
        }
    }
    return true;
}

// Writes the stored values, so GetMenuItems must run first if the latest input is to be included.
bool TInputMenuFrame::SaveToFile(const TFolder &Folder, const QString &Name) const
{
    TVadXMLDocument doc;
    TVadXMLItem *root = doc.Root();
    root->SetName(QStringLiteral("MenuVar"));
    for (int i = 0; i < Count(); ++i) {
        const TMenuItemData &d = *MenuItems[size_t(i)];
        TVadXMLItem *e = root->Add();
        // The element name is just the running number; LoadFromFile matches entries by the Name
        // property instead.
        e->SetName(QString::number(i));
        e->SetProp(QStringLiteral("Name"), d.VarName);
        e->SetProp(QStringLiteral("Style"), QLatin1String(MenuStyleName[size_t(d.StyleID)]));
        // Stays empty for titles.
        QString var;
        if (isBoolStyle(d.StyleID))
            var = truth(d.Value) ? QStringLiteral("1") : QStringLiteral("0");
        else if (d.StyleID == msEdit || d.StyleID == msMemo)
            var = d.Value.toString();
        else if (d.StyleID == msSpinBox)
            var = realText(d.Value.toDouble());
        else if (d.StyleID == msTrackBar || d.StyleID == msPopupBox)
            var = QString::number(std::lround(d.Value.toDouble()));
        e->SetProp(QStringLiteral("Var"), var);
    }
    try {
        doc.SaveToFile(Folder, Name, false);
    } catch (const EVadError &) {
        return false;
    }
    return true;
}
