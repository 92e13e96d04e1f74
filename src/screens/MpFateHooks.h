#pragma once
// What the natal chart page needs of the application shell, which lies above
// the screens: the birth-record editor, the record groups, the records screen's
// reload flag, the options screen and the report host. The shell registers
// them at start; an unset entry leaves its action out (its menu row disabled).
#include "ui/Frame.h"

#include <functional>
#include <memory>

class QTreeWidget;
class TProgHost;

struct TMpFateHooks {
    // Creates the birth-record editor into Frame on first use and opens it on
    // the current record (date input mode) with DoClose; ModalResult 1 is OK.
    std::function<void(std::unique_ptr<TVadFrame> &Frame, const QString &Caption, const TVadFrame::TNotify &DoClose)>
        BirFrameShow;
    // Fills Tree with the record-group tree (the default groups when the group
    // file cannot be read); each item is a TVadTreeViewItem whose Tag is its group number.
    std::function<void(QTreeWidget *Tree)> LoadBirGroups;
    // Tells the records screen to list its group again when the page closes.
    std::function<void()> UpdateBirList;
    // Creates the options screen into Frame on first use and shows it with the
    // caption, module, colour and descriptor text; ModalResult 1 is OK.
    std::function<void(std::unique_ptr<TVadFrame> &Frame, const QString &Caption, int Module, const QString &Descriptor,
                       const TVadFrame::TNotify &DoClose)>
        SysOpFrameShow;
    // The options descriptor of a kind (1 BaZi, 3 Zi Wei, 6 names) or of a
    // divination module (2, 5, 11, 12, 15, 16); empty: none.
    std::function<QString(int Kind)> SysOpDescriptor;
    // Creates the records screen into Frame on first use and opens it for
    // picking one person (no chart) with the caption; Picked gets OK, the
    // person's key and name once it closes.
    std::function<void(std::unique_ptr<TVadFrame> &Frame, const QString &Caption,
                       const std::function<void(bool Ok, qint64 Key, const QString &Name)> &Picked)>
        PickBir;
    // The report host of the page's runner; null: the runner's own.
    TProgHost *ProgHost = nullptr;
};

extern TMpFateHooks MpFateHooks;
