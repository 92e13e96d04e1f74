#pragma once
// A root object without databases on folders of its own, with the vocabulary and
// the Traditional Chinese language loaded, the natal engine set to a birth and a
// recording canvas: what the chart painters and controls need.
#include "calendar/Date.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "ui/Canvas.h"
#include "ui/Graphics.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace chartstest {

inline double At(int y, int m, int d, int h = 12, int mi = 0)
{
    return VadEncodeDate(y, m, d) + (h * 60 + mi) / 1440.0;
}

class ChartsEnv : public ::testing::Test {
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
        DidIriz1 = soft.get();
        // No user mark: the headers draw the program's own only when one is set.
        soft->VadMark = QImage();
        Birth(At(1984, 2, 5, 12, 0), 1);
    }
    void TearDown() override
    {
        DidIriz1 = oldRoot;
        soft.reset();
        lang.reset();
        DocPath = oldDoc;
    }
    TVadFate &F() { return *soft->VadFate; }
    TMyData &My() { return *soft->VadFate->MyData; }
    TSysOp &Op() { return *soft->SysOp; }
    TVadFateOp &FOp() { return *soft->VadFate->VadFateOp; }
    // Male by default, Taipei, date type Input; flow date 2020-06-01.
    void Birth(double T, int Sex = 1, double Flow = At(2020, 6, 1))
    {
        My().Sex = Sex;
        My().NameSrc = QStringLiteral("王小明");
        My().FateDateTimeZone->SetID(QStringLiteral("Asia/Taipei"));
        My().FateDate->SetInputDateTime(T);
        F().FlowDate->SetInputDateTime(Flow);
        F().AccFate();
    }

    // A recording canvas without a device.
    struct Rec {
        Canvas C;
        std::vector<TCanvasRecord> R;
        Rec() { C.Recorder = &R; }
        std::vector<TCanvasRecord> texts() const
        {
            std::vector<TCanvasRecord> t;
            for (const auto &r : R)
                if (r.kind == TCanvasRecord::Text)
                    t.push_back(r);
            return t;
        }
        QStringList textList() const
        {
            QStringList l;
            for (const auto &r : R)
                if (r.kind == TCanvasRecord::Text)
                    l << r.text;
            return l;
        }
        // The first text record equal to S, or null.
        const TCanvasRecord *find(const QString &S) const
        {
            for (const auto &r : R)
                if (r.kind == TCanvasRecord::Text && r.text == S)
                    return &r;
            return nullptr;
        }
        int count(const QString &S) const
        {
            return int(std::count_if(R.begin(), R.end(),
                                     [&](const TCanvasRecord &r) { return r.kind == TCanvasRecord::Text && r.text == S; }));
        }
        int kindCount(TCanvasRecord::Kind K) const
        {
            return int(std::count_if(R.begin(), R.end(), [&](const TCanvasRecord &r) { return r.kind == K; }));
        }
    };

    QTemporaryDir dir;
    QString oldDoc;
    std::unique_ptr<TVadLang> lang;
    std::unique_ptr<TDidIriz> soft;
    TDidIriz *oldRoot = nullptr;
};

} // namespace chartstest
