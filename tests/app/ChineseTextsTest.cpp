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
#include <vector>

namespace {

// What marks each script, not its sentences: the word for software the region
// uses, Chinese punctuation, and none of the other script's forms.
struct ScriptCase {
    int LangID;
    std::vector<const char *> Must;
    std::vector<const char *> Never;
};

const ScriptCase ScriptCases[] = {
    {0, {"軟體", "，", "！"}, {"软件", "軟件", "软体", ",", "!"}},
    {1, {"软件", "，", "！"}, {"軟體", "軟件", "软体", "體", ",", "!"}},
};

} // namespace

TEST(ChineseTexts, FooterAndAboutSayEachScriptsWordForSoftware)
{
    QString footers[2];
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
        const QString footer = f->FoLabel2->text();
        footers[c.LangID] = footer;

        TAboutValues v;
        const QString about = AboutHtml(v, [](const QString &S) { return VadLang->ConvertC2C(S, false); });
        // The page says what the window says.
        EXPECT_TRUE(about.contains(footer)) << about.toStdString();
        for (const QString *at : {&footer, &about}) {
            const QString &text = *at;
            for (const char *m : c.Must)
                EXPECT_TRUE(text.contains(QString::fromUtf8(m))) << m << " missing in " << text.toStdString();
            for (const char *n : c.Never) {
                // The page's markup has commas of its own.
                if (&text != &footer && QByteArray(n).size() == 1)
                    continue;
                EXPECT_FALSE(text.contains(QString::fromUtf8(n))) << n << " in " << text.toStdString();
            }
        }
        EXPECT_TRUE(f->close());
    }
    // One sentence in two scripts: as long, and not the same characters.
    EXPECT_EQ(footers[0].size(), footers[1].size());
    EXPECT_NE(footers[0], footers[1]);
}
