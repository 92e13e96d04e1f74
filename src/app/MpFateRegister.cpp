/*
 * Fills the MpFateHooks table with functions that open the birth-record editor, the options screen
 * and the record picker, load the record groups, and supply a report host. RegisterMpFateHooks has
 * to run before a chart page uses a hook. The frame hooks share one pattern: the caller owns the
 * frame, and the hook creates it on first use and shows it again afterwards.
 */
#include "app/MpFateRegister.h"

#include "app/BirDB.h"
#include "app/BirFrame.h"
#include "app/BirGroup.h"
#include "app/SoftProgHost.h"
#include "app/SysOpFrame.h"
#include "app/SysOpPages.h"
#include "core/Soft.h"
#include "core/SoftConsts.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "screens/MpFateHooks.h"

#include <QtWidgets/QTreeWidget>

void RegisterMpFateHooks()
{
    // One host on the global root object for the life of the program.
    static auto *host = new TSoftProgHost(nullptr);
    MpFateHooks.ProgHost = host;
    MpFateHooks.BirFrameShow = [](std::unique_ptr<TVadFrame> &Frame, const QString &Caption,
                                  const TVadFrame::TNotify &DoClose) {
        // The cast below relies on the caller keeping this slot for this hook alone, as an
        // existing frame is taken to be a TBirFrame.
        if (!Frame)
            Frame = std::make_unique<TBirFrame>();
        const bool useFG = DidIriz1 && DidIriz1->VadFate && DidIriz1->VadFate->MyData->UseFG;
        static_cast<TBirFrame *>(Frame.get())->ShowFrame(Caption, DoClose, false, useFG);
    };
    MpFateHooks.LoadBirGroups = [](QTreeWidget *Tree) { LoadBirGroupPicker(Tree, BirGroupFileName()); };
    // The chart pages' options entry: the module's own page of the options screen.
    MpFateHooks.SysOpDescriptor = [](int Kind) { return SysOpPages::ModulePage(Kind); };
    MpFateHooks.SysOpFrameShow = [](std::unique_ptr<TVadFrame> &Frame, const QString &Caption, int Module,
                                    const QString &Descriptor, const TVadFrame::TNotify &DoClose) {
        if (!Frame)
            Frame = std::make_unique<TSysOpFrame>();
        // A module out of range, or one with colour 0, gets opaque yellow.
        const QRgb color = Module >= 0 && Module < DidIrizCount && DidIrizData[size_t(Module)].Color
                               ? DidIrizData[size_t(Module)].Color
                               : 0xFFFFFF00;
        static_cast<TSysOpFrame *>(Frame.get())->ShowFrame(Caption, DoClose, Module, Descriptor, color, false);
    };
    MpFateHooks.PickBir = [](std::unique_ptr<TVadFrame> &Frame, const QString &Caption,
                             const std::function<void(bool, qint64, const QString &)> &Picked) {
        if (!Frame)
            Frame = std::make_unique<TBirDBFrame>();
        auto *f = static_cast<TBirDBFrame *>(Frame.get());
        // Set before showing and taken back on closing, since the same frame object is used again.
        f->OnlySelBir = true;
        f->ShowFrame(Caption, [f, Picked](TVadFrame *) {
            // Picked is called on cancel too, with false; its key and name count only when the
            // first argument is true.
            const bool ok = f->ModalResult == mrOk && f->SelKey > 0;
            f->OnlySelBir = false;
            f->DetachLater();
            Picked(ok, f->SelKey, f->SelName);
        });
    };
}
