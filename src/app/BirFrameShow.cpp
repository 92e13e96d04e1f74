/*
 * Runs one kept record editor through its whole round: open it for the input type, store on OK,
 * reopen after a switch of input kind. BirFrameShow hands the editor a close callback;
 * BirFrameClose then writes the shared record or tells the records screen, and BirFrameFree,
 * passed to DetachLater, may start the round again. NowInputType carries the mode from the opening
 * to that last step.
 */
#include "app/BirFrameShow.h"

#include "app/BirFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "foundation/Lang.h"
#include "ui/MessageBoxFrame.h"

TBirFrameShow::TBirFrameShow() = default;

TBirFrameShow::~TBirFrameShow()
{
    delete BirFrame;
    delete MessageBoxFrame;
}

void TBirFrameShow::BirFrameShow(int InputType)
{
    // The group file must be current before the editor opens, since the editor fills its group
    // tree from that file.
    if (SaveGroupTree)
        SaveGroupTree();
    if (!BirFrame)
        BirFrame = new TBirFrame();
    if (LoadGroupTree)
        BirFrame->LoadGroupTree = LoadGroupTree;
    NowInputType = InputType;
    const auto close = [this](TVadFrame *) { BirFrameClose(); };
    switch (InputType) {
    case 10:
        BirFrame->ShowFrame(Translate(QStringLiteral("BirAdd")), close, true, false);
        break;
    case 11:
        BirFrame->ShowFrame(Translate(QStringLiteral("BirEdit")), close, false, false);
        break;
    case 12:
        // The notice first; the editor opens once it is dismissed.
        if (!MessageBoxFrame)
            MessageBoxFrame = new TMessageBoxFrame();
        MessageBoxFrame->ShowFrame(Translate(QStringLiteral("BirUseFGMsg")), [this, close](TVadFrame *) {
            MessageBoxFrame->DetachLater();
            BirFrame->ShowFrame(Translate(QStringLiteral("BirUseFGAdd")), close, true, true);
        });
        break;
    case 13:
        BirFrame->ShowFrame(Translate(QStringLiteral("BirUseFGEdit")), close, false, true);
        break;
    default:
        break;
    }
}

bool TBirFrameShow::AddMenuChoose(int MenuIndex)
{
    if (MenuIndex != 0 && MenuIndex != 1)
        return false;
    BirFrameShow(MenuIndex == 0 ? 10 : 12);
    return true;
}

QStringList TBirFrameShow::AddMenuRows()
{
    return {Translate(QStringLiteral("MenuBirAdd")), Translate(QStringLiteral("MenuBirUseFGAdd"))};
}

void TBirFrameShow::BirFrameClose()
{
    if (BirFrame->ModalResult == mrOk) {
        TSysOp &op = *DidIriz1->SysOp;
        TMyData &m = *DidIriz1->VadFate->MyData;
        // A refused write raises here: the editor stays open (see TVadFrame::Close).
        ModifyBirKey = DidIriz1->VadDB->MyDataToDB(m, BirFrame->IsNew, op.LastBirGroup);
        // Set only after the store has returned, so a refused write leaves LastBirModify and the
        // record's key as they were.
        op.LastBirModify = true;
        // The shared record is now that row: a later edit updates it.
        m.Key = ModifyBirKey;
        BirFrame->DetachLater([this] { BirFrameFree(); });
        if (OnSaved)
            OnSaved(ModifyBirKey);
        return;
    }
    if (!BirFrame->ChangeInput && OnNext)
        OnNext();
    BirFrame->DetachLater([this] { BirFrameFree(); });
}

// A switch in a new record turns 10 into 12 or 12 into 10; going to 12 shows the notice again
// before the editor. After OK, or without a switch, nothing reopens.
void TBirFrameShow::BirFrameFree()
{
    if (BirFrame->ModalResult == mrOk || !BirFrame->ChangeInput)
        return;
    // Only a new record switches its kind; an edit just closes.
    if (NowInputType == 10)
        BirFrameShow(12);
    else if (NowInputType == 12)
        BirFrameShow(10);
}
