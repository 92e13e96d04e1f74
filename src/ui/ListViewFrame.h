#pragma once
// A list to pick one item, or several with the multiple-choice switch on.
#include "ui/ToolFrame.h"
#include <QtGui/QRgb>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TListViewFrame : public TVadToolFrame {
public:
    TListViewFrame();

    // Fills the list; in EditMode ItemSel (one per item) gives the checks. A
    // non-empty ButtonText puts a button with that text on every item.
    void InitList(const QStringList &ItemAry, const QList<bool> &ItemSel, const QString &ButtonText,
                  bool EditMode);
    // Width or Height above 0 make the frame a RatioMax1 dialog of that size for
    // this and every later showing. EditMsg (a language key) shows the
    // multiple-choice bar; SelItemOk makes a tap on an item confirm at once.
    void ShowFrame(const QString &Caption, const TNotify &DoClose1, QRgb Color, float Width, float Height,
                   const QString &EditMsg, bool SelItemOk);

    // The selected row, 0 when none.
    int SelItemIndex() const;
    // One entry per item: the checked items with multiple choice on, else the
    // selected one. False, with the "NoSelItem" toast, when nothing is chosen.
    bool SelList(QList<bool> &ItemSel);

    bool IsEditMode() const;
    bool ItemChecked(int Index) const;
    void SetItemChecked(int Index, bool Value);
    QPushButton *ItemButton(int Index) const;

    void EditSwitchSwitch();
    void SelAllButtonClick(bool Value);
    void ListView1ButtonClick(int Index);
    void ListView1ItemClick(int Index, bool OnButton);

    QListWidget *ListView1 = nullptr;
    QWidget *SelToolBar = nullptr;
    QWidget *SelLayout = nullptr;
    QPushButton *SelAllButton = nullptr;
    QPushButton *UnSelAllButton = nullptr;
    QLabel *EditLabel = nullptr;
    QCheckBox *EditSwitch = nullptr;

    QString EditMsg;
    bool SelItemOk = false;
    int ListViewType = 0;
    bool MenuButtonDown = false;

private:
    void applyEditMode(bool On);
};
