// The zone names of a language that are not the program's own (a file others
// may write) are passed over, and the start names the file with what to do.
#include "ProgramChild.h"
#include "ShellTestEnv.h"

#include "app/MainForm.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

TEST(ZoneNamesNotTaken, ANamesFileOthersMayWriteIsNamedAtTheStart)
{
    struct TCase {
        const char *Name;
        int LangID;
    };
    for (const TCase &lang : {TCase{"Traditional", 0}, TCase{"Simplified", 1}}) {
        SCOPED_TRACE(lang.Name);
        apptest::TProgramFolder dir;
        {
            TSysOp op;
            op.LangID = lang.LangID;
            op.SaveToFile(TSysOp::SysOpSectPathFile(0));
        }
        const QString names = LangPath + LangIDStr[lang.LangID] + QStringLiteral("/TimeZone.lng");
        ASSERT_TRUE(QFile::exists(names)) << names.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(names).constData(), 0666), 0);
        auto f = std::make_unique<TMainForm>();
        f->show();
        ASSERT_TRUE(testutil::waitExposed(f.get()));
        ASSERT_EQ(VadLang->LangID(), lang.LangID);
        const QString note = apptest::textIn(lang.LangID, "NameNotProgram", {QDir::toNativeSeparators(names)});
        EXPECT_EQ(DidIriz1->StartNotesText().count(note), 1) << DidIriz1->StartNotesText().toStdString();
        f.reset();
    }
}
