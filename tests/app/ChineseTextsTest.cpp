// The main window's footer and the About page in each Chinese script as a user
// reads them: Taiwan's 軟體 in Traditional, the mainland's 软件 in Simplified,
// and Chinese punctuation in both.
#include "ShellTestEnv.h"
#include "app/MainAbout.h"
#include "app/MainForm.h"
#include "core/SoftSysOp.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"

#include <QtWidgets/QLabel>

#include <memory>

namespace {

struct ScriptCase {
    int LangID;
    const char *Footer;
    const char *AboutTitle;
    const char *Never; // the other side's word for software
};

const ScriptCase ScriptCases[] = {
    {0, "本軟體內容僅供參考，命運掌握在自己手裡！", "命理與星象軟體", "軟件"},
    {1, "本软件内容仅供参考，命运掌握在自己手里！", "命理与星象软件", "软体"},
};

} // namespace

TEST(ChineseTexts, FooterAndAboutSayEachScriptsWordForSoftware)
{
    for (const ScriptCase &c : ScriptCases) {
        SCOPED_TRACE(c.LangID);
        apptest::TProgramFolder dir;
        {
            TSysOp op;
            op.LangID = c.LangID;
            op.SaveToFile(TSysOp::SysOpSectPathFile(0));
        }
        auto f = std::make_unique<TMainForm>();
        f->show();
        ASSERT_TRUE(testutil::waitExposed(f.get()));
        f->FirstRunTimerTimer();
        ASSERT_EQ(VadLang->LangID(), c.LangID);
        EXPECT_EQ(f->FoLabel2->text(), QString::fromUtf8(c.Footer));

        TAboutValues v;
        const QString about = AboutHtml(v, [](const QString &S) { return VadLang->ConvertC2C(S, false); });
        EXPECT_TRUE(about.contains(QString::fromUtf8(c.AboutTitle))) << about.toStdString();
        EXPECT_TRUE(about.contains(QString::fromUtf8(c.Footer))) << about.toStdString();
        EXPECT_FALSE(about.contains(QString::fromUtf8(c.Never))) << about.toStdString();
        EXPECT_TRUE(f->close());
    }
}
