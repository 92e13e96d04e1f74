// The runner's host hands the script objects the root object's options,
// compass, module and person list.
#include "AppTestEnv.h"
#include "app/SoftProgHost.h"
#include "compass/Compass.h"
#include "script/runner/Prog.h"
#include <gtest/gtest.h>

namespace {

// Runs short scripts against a host built on the fixture's root object and compares the text they
// print. Run uses a new program for each script, expects it to end without an error, and trims the
// output. Values set on the root before a run must show up under the script's names.
struct SoftObjectTest : apptest::AppEnv {
    QString Run(TSoftProgHost &Host, const char *Script)
    {
        TVadProg prog(&Host);
        prog.LoadFromText(QString::fromUtf8(Script));
        prog.ProgRun(false);
        EXPECT_EQ(prog.ProgError.ID, 0) << prog.ProgErrorMessage().toStdString();
        return QString(prog.DocResult).remove(u'\r').trimmed();
    }
};

} // namespace

TEST_F(SoftObjectTest, ObjectsReadTheRootObject)
{
    soft->SysOp->MpTitle = QStringLiteral("Title");
    soft->SysOp->MpAddress[1] = QStringLiteral("Road 1");
    soft->SysOp->PrintColorMode = 2;
    // One module number answers two names: 18 prints as 18 and as L51.
    soft->NowDidIriz = 18;
    ASSERT_TRUE(soft->VadCompass);
    // The second angle is the opposite direction: 270 + 180 - 360 = 90.
    soft->VadCompass->SetAngle(270);
    TSoftProgHost host(soft.get());
    EXPECT_EQ(Run(host, "標題:t\n #{系統.抬頭}#|#{系統.地址1}#|#{系統.印黑}#|#{系統.軟件內碼}#|#{系統.軟件號碼}#|"
                        "#{羅盤.坐度}#|#{羅盤.向度}#|#{生日.多人}#\n"),
              QStringLiteral("Title|Road 1|True|18|L51|270|90|0"));
    // The test window is not active: the screen's size.
    EXPECT_EQ(Run(host, "標題:t\n #{系統.寬度>0}#\n"), QStringLiteral("1"));
}

TEST_F(SoftObjectTest, NameWriteRecomputesThroughTheRoot)
{
    TSoftProgHost host(soft.get());
    EXPECT_EQ(Run(host, "設定:生日.中文姓名='王大明'\n標題:t\n #{生日.中文原姓名}#|#{姓名.字數}#\n"),
              QStringLiteral("王大明|3"));
}
