/*
 * Puts test-owned objects behind the program's global pointers and folder paths, so that a chart
 * page can run in a test, and puts the former ones back afterwards. SetUp builds from the bottom
 * up: paths, language, root object with one stored person, host widget, hooks; TearDown unwinds
 * that with the page going first. A test calls open to get the page, then drives it with tap,
 * tapMenuRow or openKindMenu and reads stored values back with column. OptionsScreenSpy fills two
 * of the global hooks to record how the options screen is asked for, and leaves their restoring to
 * TearDown.
 */
#pragma once
// A root object with its record database on folders of its own, a plain host
// widget and a natal chart page on it; the person is stored in group 1.
#include "calendar/Date.h"
#include "foundation/ProgramFolderPaths.h"
#include "common/Wait.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "screens/MpFateFrame.h"
#include "screens/MpFateHooks.h"
#include "ui/FrameHost.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace screenstest {

class MpFateEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order Doc, Data, Temp, Prog is what TearDown relies on when it reads this array by
        // index.
        saved = {DocPath, DataPath, TempPath, ProgPath};
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        TempPath = dir.filePath(QStringLiteral("tmp")) + u'/';
        ProgPath = dir.filePath(QStringLiteral("prog")) + u'/';
        // The word base comes from a directory fixed at compile time, not from the temporary one,
        // so the loop below leaves DataPath out and creates just the other three.
        DataPath = QStringLiteral(VELMORA_WORDBASE_DIR "/");
        for (const QString &p : {DocPath, TempPath, ProgPath})
            QDir().mkpath(p);
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        // The former pointer is remembered before the new one goes in. The root object and the
        // frame host are swapped in the same way.
        oldLang = VadLang;
        VadLang = lang.get();
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, true);
        oldRoot = DidIriz1;
        DidIriz1 = soft.get();
        soft->NowDidIriz = 1;
        soft->UseBirDB = true;
        soft->SysOp->LangID = 0;
        soft->SysOp->Remind.fill(false);
        My().Sex = 1;
        My().NameSrc = QStringLiteral("王小明");
        My().FateDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
        // Dates count in days, so the added half day makes it noon on 5 February 1984.
        My().FateDate->SetInputDateTime(VadEncodeDate(1984, 2, 5) + 0.5);
        soft->AccFate();
        // The key given back by the store goes into the record, so a test can pass My().Key to
        // column and read the same row.
        My().Key = soft->VadDB->MyDataToDB(My(), true, 1);
        host = std::make_unique<QWidget>();
        host->resize(480, 720);
        host->show();
        frameHost = std::make_unique<TPlainFrameHost>(host.get());
        oldHost = FrameHost_;
        FrameHost_ = frameHost.get();
        oldHooks = MpFateHooks;
        // Starts each test from default hooks, so one installed by an earlier test cannot be
        // called here.
        MpFateHooks = TMpFateHooks();
    }
    void TearDown() override
    {
        // The page is destroyed while the hooks, host, root object and language it was shown with
        // are still in place. After that each global gets its former value before the object it
        // pointed to is deleted, so none is left dangling.
        page.reset();
        MpFateHooks = oldHooks;
        FrameHost_ = oldHost;
        frameHost.reset();
        host.reset();
        DidIriz1 = oldRoot;
        soft.reset();
        VadLang = oldLang;
        lang.reset();
        DocPath = saved[0];
        DataPath = saved[1];
        TempPath = saved[2];
        ProgPath = saved[3];
    }

    TMyData &My() { return *soft->VadFate->MyData; }
    TSysOp &Op() { return *soft->SysOp; }

    // Shows the page for Module with layout Layout of its kind.
    TMpFateFrame &open(int Module = 1, int Layout = 0)
    {
        // Module and layout are set before the page is made or shown, so that the showing finds
        // them. LastMp holds one layout per module, indexed by the module number.
        soft->NowDidIriz = Module;
        Op().LastMp[Module] = Layout;
        // A second open shows the same page object again with the new module, so state the page
        // keeps between showings stays in play.
        if (!page)
            page = std::make_unique<TMpFateFrame>();
        // The answer is read through this when the question comes, so a test may change
        // confirmAnswer after open.
        page->Confirm = [this](const QString &) { return confirmAnswer; };
        page->ShowFrame(QString(), [this](TVadFrame *) { ++closed; });
        QCoreApplication::processEvents();
        return *page;
    }
    // A tap in the middle of a widget.
    static void tap(QWidget *W)
    {
        QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center());
        QCoreApplication::processEvents();
    }
    // A tap on row Row of the open menu.
    void tapMenuRow(int Row)
    {
        // Needs an earlier open, since page is dereferenced. A failed ASSERT returns from this
        // helper alone; the calling test runs on.
        TMenuFrame *m = page->MenuFrame.get();
        ASSERT_NE(m, nullptr);
        QListWidget *l = m->MenuListView;
        ASSERT_NE(l->item(Row), nullptr);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(Row)).center());
        QCoreApplication::processEvents();
    }
    // Opens the kind menu by tapping the pressed kind button.
    void openKindMenu()
    {
        // Module 3 has the Gv button and module 6 the Name button; any other module falls to the
        // Bg button.
        QToolButton *b = soft->NowDidIriz == 3 ? page->GvMpSB : soft->NowDidIriz == 6 ? page->NameMpSB : page->BgMpSB;
        tap(b);
    }
    QVariant column(const QString &Col, int Key)
    {
        // A column name cannot be a bound parameter, so Col is spliced into the statement while
        // the key is bound. A failing statement and a key without a row both give an invalid
        // QVariant.
        QSqlQuery q(soft->VadDB->VadBirDB->Database());
        q.prepare(QStringLiteral("SELECT ") + Col + QStringLiteral(" FROM Bir WHERE iKey=?"));
        q.addBindValue(Key);
        if (!q.exec() || !q.next())
            return QVariant();
        return q.value(0);
    }

    QTemporaryDir dir;
    std::array<QString, 4> saved;
    std::unique_ptr<TVadLang> lang;
    TVadLang *oldLang = nullptr;
    std::unique_ptr<TDidIriz> soft;
    TDidIriz *oldRoot = nullptr;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TPlainFrameHost> frameHost;
    TFrameHost *oldHost = nullptr;
    TMpFateHooks oldHooks;
    std::unique_ptr<TMpFateFrame> page;
    bool confirmAnswer = true;
    // Counts the calls of the close callback over the whole test, across repeated opens.
    int closed = 0;
};

// Stands in for the options screen of the chart pages: notes what it was opened
// with; done closes it as the screen would.
struct OptionsScreenSpy {
    QString caption, descriptor;
    // Stays -1 until the screen is opened, which tells "never opened" from module 0.
    int module = -1;
    TVadFrame::TNotify done;

    // Descriptor is the format of the module's options descriptor, %1 the module.
    void install(const QString &Descriptor)
    {
        // The format is captured by value because the hook outlives this call; "Op%1" with module
        // 3 would give "Op3". The other hook captures the spy itself, so the spy must live as long
        // as the page may call it.
        MpFateHooks.SysOpDescriptor = [Descriptor](int M) { return Descriptor.arg(M); };
        MpFateHooks.SysOpFrameShow = [this](std::unique_ptr<TVadFrame> &Frame, const QString &C, int M,
                                            const QString &D, const TVadFrame::TNotify &DoClose) {
            // A frame is made just when the caller's slot is empty; a repeated opening keeps the
            // object and overwrites what was noted.
            if (!Frame)
                Frame = std::make_unique<TMessageBoxFrame>();
            caption = C;
            module = M;
            descriptor = D;
            done = DoClose;
        };
    }
};

} // namespace screenstest
