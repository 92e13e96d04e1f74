// The options screen's title names the option set by its number and a name in
// the interface's script, whatever script or language the set was named in.
#include "KeyWalk.h"
#include "ShellTestEnv.h"

#include "app/MainForm.h"
#include "app/SysOpFrame.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "foundation/Lang.h"
#include "foundation/VadFormat.h"

#include <QtWidgets/QLabel>

#include <memory>

TEST(OptionsTitle, TheSetIsShownByNumberInTheInterfacesScript)
{
    const struct {
        const char *Name;
        int LangID;     // the interface now
        const char *Stored; // the set's name as its file has it
        const char *Shown;  // after "#1:"
    } cases[] = {
        {"named in Simplified, shown in Traditional", 0, "参数1", "參數1"},
        {"named in Traditional, shown in Simplified", 1, "參數1", "参数1"},
        {"named in English, shown in Traditional", 0, "Option 1", "參數1"},
        {"named in Traditional, shown in English", 3, "參數1", "Option 1"},
        {"its own default", 0, "參數1", "參數1"},
        {"a name of the user's, Simplified, shown in Traditional", 0, "简易盘", "簡易"},
        {"a name of the user's, shown as it is", 0, "My set", "My"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        apptest::TProgramFolder dir;
        {
            TSysOp op;
            op.LangID = c.LangID;
            op.MpOpSectName = QString::fromUtf8(c.Stored);
            op.SaveToFile(TSysOp::SysOpSectPathFile(0));
        }
        auto f = keywalk::start();
        ASSERT_EQ(VadLang->LangID(), c.LangID);
        ASSERT_NO_FATAL_FAILURE(keywalk::openOptions(*f));
        const QString title = f->SysOpFrame->CaptionLabel->text();
        EXPECT_TRUE(title.endsWith(QStringLiteral("#1:") + QString::fromUtf8(c.Shown))) << title.toStdString();
        f.reset();
        keywalk::resetTextSize();
    }
}
