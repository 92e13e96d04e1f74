/*
 * Each test runs against globals the fixture swaps in: document path, root object, frame host and
 * dialog hooks. SetUp keeps the old values, loads the language and constants before building the
 * root object, then sets the birth and flow dates and calls AccFate. The hooks collect messages in
 * a list and answer confirmations from confirmAnswer, so no dialog has to be clicked.
 */
#pragma once
// A root object without databases, the vocabulary and the Traditional Chinese
// language loaded, a plain frame host and a natal engine set to a birth: what
// the Zi Wei and Qi Men screens need.
#include "calendar/Date.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "core/Soft.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "ui/DialogHooks.h"
#include "ui/FrameHost.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace gvtest {

// Hours and minutes become a fraction of a day of 1,440 minutes: 12:00 adds 720 / 1440 = 0.5.
inline double At(int y, int m, int d, int h = 0, int mi = 0)
{
    return VadEncodeDate(y, m, d) + (h * 60 + mi) / 1440.0;
}

class GvEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldDoc = DocPath;
        DocPath = dir.filePath(QStringLiteral("doc")) + u'/';
        QDir().mkpath(DocPath);
        lang = std::make_unique<TVadLang>(nullptr, QString());
        lang->SetLangID(0);
        VadConstLoadFromStr(VadConstText());
        soft = std::make_unique<TDidIriz>(1, false);
        oldRoot = DidIriz1;
        // The global only borrows the pointer; soft keeps ownership.
        DidIriz1 = soft.get();
        host.resize(800, 960);
        frameHost = std::make_unique<TPlainFrameHost>(&host);
        oldHost = FrameHost_;
        FrameHost_ = frameHost.get();
        oldHooks = DialogHooks;
        DialogHooks.ShowMessage = [this](QWidget *, const QString &T) { messages << T; };
        DialogHooks.Confirm = [this](QWidget *, const QString &T) {
            messages << T;
            return confirmAnswer;
        };
        My().Sex = 1;
        My().FateDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
        My().FateDate->SetInputDateTime(At(1984, 2, 5, 12));
        F().FlowDate->SetInputDateTime(At(2020, 6, 1, 12));
        soft->AccFate();
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they must not outlive it. Each global pointer is put
        // back before the object it pointed to is destroyed.
        DialogHooks = oldHooks;
        FrameHost_ = oldHost;
        frameHost.reset();
        DidIriz1 = oldRoot;
        soft.reset();
        lang.reset();
        DocPath = oldDoc;
    }
    TVadFate &F() { return *soft->VadFate; }
    TMyData &My() { return *soft->VadFate->MyData_; }
    TVadFateOp &FOp() { return *soft->VadFate->VadFateOp; }

    QTemporaryDir dir;
    QString oldDoc;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    TDidIriz *oldRoot = nullptr;
    QWidget host;
    std::unique_ptr<TPlainFrameHost> frameHost;
    TFrameHost *oldHost = nullptr;
    TDialogHooks oldHooks;
    QStringList messages;
    bool confirmAnswer = true;
};

} // namespace gvtest
