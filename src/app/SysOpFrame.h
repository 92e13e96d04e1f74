#pragma once
// The options screen: a list of settings built from a descriptor text, read from
// and written to the option objects through the key bindings. One class serves
// every settings page; a row may open a nested page (a second screen owned by
// this one) or a dialog.
#include "ui/DropDownBox.h"
#include "ui/ToolFrame.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class TColorFrame;
class TDgHideFrame;
class TFontFrame;
class TLLFrame;
class TMemoFrame;
class TMessageDlgFrame;

struct TOpItem {
    QString KeyID;
    QString Text;
    QStringList Items;
    QVariant Value;
    QTreeWidgetItem *ListViewItem_ = nullptr;
    int DgHide = -1;
    int C4TG = -1;
    int Font = -1;
};

class TSysOpFrame : public TVadToolFrame {
public:
    explicit TSysOpFrame(TSysOpFrame *AOwner = nullptr);
    ~TSysOpFrame() override;

    void ShowFrame(const QString &Caption, const TNotify &DoClose1, int OpDidIriz1, const QString &OpStr, QRgb Color,
                   bool LargeImage);

    void CreateOp(const QString &OpStr);
    void OpToForm();
    void FormToOp();
    void OkButtonAction() override;
    void Close() override;
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;

    // The row of a key, null when none.
    TOpItem *Item(const QString &Key);

    // Column of the detail text and of the "more" mark.
    static constexpr int ColDetail = 1;
    static constexpr int ColMore = 2;

    QTreeWidget *OpListView = nullptr;
    TDropDownBox *OpCB = nullptr;
    QWidget *CheckToolBar = nullptr;
    QPushButton *SelAllButton = nullptr;
    QPushButton *UnSelAllButton = nullptr;

    bool NowEdit = false;
    bool IsModify = false;
    bool HaveDgHideData = false;
    bool IsClose = false;
    bool CheckMode = false;
    int CMDJSect = 0;
    int OpDidIriz = 0;
    int RowHeight = 44;
    std::vector<std::unique_ptr<TOpItem>> OpList;
    TSysOpFrame *OwnerFrame = nullptr;

    std::unique_ptr<TSysOpFrame> SysOpFrame; // the nested page
    std::unique_ptr<TFontFrame> FontFrame;
    std::unique_ptr<TColorFrame> ColorFrame;
    std::unique_ptr<TDgHideFrame> DgHideFrame;
    std::unique_ptr<TMemoFrame> MemoFrame;
    std::unique_ptr<TMessageDlgFrame> MessageDlgFrame;
    std::unique_ptr<TVadFrame> Change4Frame;
    std::unique_ptr<TLLFrame> LLFrame; // the default place

    // The four-transformation dialog belongs to the Zi Wei screens, which set
    // these: Show opens it (creating it into Frame on first use) for stem TG
    // with the four star codes C4; Result gives the edited codes after OK.
    struct TChange4Hook {
        std::function<void(std::unique_ptr<TVadFrame> &Frame, const QString &Caption, int TG, const QString &C4,
                           const TNotify &DoClose)>
            Show;
        std::function<QString(TVadFrame *Frame, int &TG)> Result;
    };
    static TChange4Hook Change4Hook;
    // The address of the Qi Men school settings page (configuration); empty opens nothing.
    static std::function<QString()> CMDJSectDocUrl;

    void OpListViewItemClick(QTreeWidgetItem *Row);
    void OpCBChange(int Index);
    void SelAllButtonClick(bool Checked);
    // Asks for a text or number row's value; the text of a refused number, else empty.
    QString InputBox(const QString &Caption, int Tag);
    void MessageDlgShow(const QString &Caption, const QString &Tag);
    // The place dialog on the options' zone, without the birth-time switch.
    void LLFrameShow(const QString &Caption);
    // Words of what the owner's close handler could not write (a file named,
    // what to do): shown in the one box the options' own failure takes.
    void AlsoUnsaved(const QString &Words) { FAlsoUnsaved << Words; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TOpItem *rowOf(QTreeWidgetItem *Row);
    void showDetail(TOpItem &It);
    void afterDialog(TVadFrame *Dialog, bool HidPanel);
    void SysOpFrameShow(TOpItem &It);
    void SysOpFrameClose(TVadFrame *Sender);
    void MessageDlgFrameClose(TVadFrame *Sender);
    void runAction(const QString &Tag);
    // The captions of the rows changed on the screen and not yet in the options.
    QStringList unsavedRows();
    // At the program's end with the save question unanswered: the rows it
    // would have saved, on standard error.
    void sayUnsavedAtQuit();

    // Writes both option files: empty, else the user's sentence naming those
    // not written. The values stay in force for the run either way.
    QString saveOptions();
    // Failed (when not empty) in a box, once in a run until a save succeeds,
    // with what the close could not write besides in the same box.
    void tellUnsaved(const QString &Failed);

    QString FDlgTag;
    // Said by the owner's close (what it could not write): told with the options.
    QStringList FAlsoUnsaved;
    bool FShown = false;
    // Escape asks the save question as the screen goes: the question tells.
    bool FQuestionFollows = false;
    // Enter, keypad Enter or Space pressed on a row, not yet let go.
    int FChoosePressed = 0;
};

// The opener of the almanac menu's options entry (date-selection page).
void RegisterSysOpOpeners();
