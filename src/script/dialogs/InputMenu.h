#pragma once
// The script's option menu: a tree of titled groups with check boxes, radio
// buttons, switches, text fields, spinners, sliders, multi-line texts and
// drop-down lists, each bound to one script variable; the answers can be
// kept in a ".mnu" file of the user's own.
#include "ui/ToolFrame.h"
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <array>
#include <memory>
#include <vector>

class QTreeWidget;
class TFolder;
class QTreeWidgetItem;

// Item styles; the names are those written into the menu file.
enum TMenuStyle : quint8 {
    msTitle = 0, msCheck1, msRadio1, msCheck, msRadio, msSwitch, msEdit, msSpinBox, msTrackBar, msMemo, msPopupBox
};
constexpr int MenuStyleCount = 11;
extern const std::array<const char *, MenuStyleCount> MenuStyleName;
// The style of a name, compared without regard to case; a name not in the list is the title.
int MenuStyleOf(const QString &Name);

struct TMenuItemData {
    int StyleID = msTitle;
    QString Text;
    QString ParentVarName; // also the group of a radio button
    QString VarName;
    QVariant DefValue;
    // Bool for check, radio and switch, text for text and multi-line, double
    // for spinner and slider, int for lists (and 0 for titles).
    QVariant Value;
    QFont Font;
    QColor Color;
    float Min = 0, Max = 0;
    float Increment = 0; // a multi-line text keeps its line count here
    QString LineStr;     // list entries, one per line
    QTreeWidgetItem *Node = nullptr;
    QWidget *Widget = nullptr;
};

class TInputMenuFrame : public TVadToolFrame {
public:
    TInputMenuFrame();
    ~TInputMenuFrame() override;

    // With a menu file the items show their values, otherwise their defaults.
    void Init(const QString &Caption1);
    // Appends an item; State 0 hides it, 1 shows it expanded, others collapsed.
    TMenuItemData &AddMenuItem(int MenuStyleID, const QFont &Font1, const QColor &Color1, const QString &Caption1,
                               int State, const QString &ParentVarName1, const QString &VarName1,
                               const QVariant &DefValue1, const QVariant &Value1, float Min1, float Max1,
                               float Increment1, const QString &LineStr1);
    void ClearAll();
    int Count() const { return int(MenuItems.size()); }
    TMenuItemData &Item(int Index) { return *MenuItems[size_t(Index)]; }
    // The Index-th tree item in display order; null when none.
    QTreeWidgetItem *ItemByIndex(int Index) const;
    // The first item in display order with that variable name (case ignored); null: top level.
    QTreeWidgetItem *ItemByVarName(const QString &VarName) const;
    // Values into the controls / controls into the values.
    void UpdateMenuItems();
    void GetMenuItems();
    void SelAll(bool Value);
    void SelAllButtonClick() { SelAll(true); }
    void UnSelAllButtonClick() { SelAll(false); }
    void DefButtonClick();
    void ItemRadioClick(int Index);
    void SetItemHeight(int Height);
    int ItemHeight() const { return FItemHeight; }

    // The menu file Name in Folder, taken only as the user's own: false when
    // it is missing, not the user's own or not a menu file (values kept).
    bool LoadFromFile(const TFolder &Folder, const QString &Name);
    // False when it could not be written.
    bool SaveToFile(const TFolder &Folder, const QString &Name) const;

    QTreeWidget *MenuTreeView = nullptr;
    QPushButton *SelAllButton = nullptr;
    QPushButton *UnSelAllButton = nullptr;
    QPushButton *DefButton = nullptr;
    QString MenuFile; // a name in the user's documents folder; empty: none
    int SplitterPos = 160;
    bool NowEdit = false;
    std::vector<std::unique_ptr<TMenuItemData>> MenuItems;

private:
    void DoApplyStyleLookup(int Index);
    void ApplyValue(const TMenuItemData &D);
    int FItemHeight = 44;
};
