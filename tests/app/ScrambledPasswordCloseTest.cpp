// The start-up lock's older scrambled password in the option file: unlocked
// with the password and closed, the session changed nothing else, yet the
// file holds a digest afterwards, never the reversible form, and the password
// still unlocks the next start. A file that holds a digest already is left as
// it was.
#include "ShellTestEnv.h"

#include "app/MainForm.h"
#include "app/PasswordFrame.h"
#include "foundation/ProgramFolderPaths.h"
#include "core/SoftSysOp.h"
#include "foundation/FuncBas.h"
#include "foundation/XML.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <memory>

namespace {

// Typed as keys: ASCII only.
const QString kPassword = QStringLiteral("open 2468");

QString optionFile() { return DocPath + QStringLiteral("SysOp0.set"); }

// The Password value the option file holds.
QString storedPassword()
{
    TVadXMLDocument doc;
    doc.LoadFromFile(optionFile(), TTrust::AnyFile);
    const int i = doc.Root()->Find(QStringLiteral("Password"));
    return i >= 0 ? doc.Root()->GetItems(i)->GetProp(QStringLiteral("Data")) : QString();
}

// Sets the Password value of the option file, everything else kept.
void storePassword(const QString &Value)
{
    TVadXMLDocument doc;
    doc.LoadFromFile(optionFile(), TTrust::AnyFile);
    const int i = doc.Root()->Find(QStringLiteral("Password"));
    ASSERT_GE(i, 0);
    doc.Root()->GetItems(i)->SetProp(QStringLiteral("Data"), Value);
    doc.SaveToFile(optionFile());
}

// A start as the user meets it, unlocked with the password typed; false when
// the lock did not open.
bool startAndUnlock(std::unique_ptr<TMainForm> &Form)
{
    Form = std::make_unique<TMainForm>();
    Form->show();
    Form->FirstRunTimerTimer();
    if (!Form->PasswordFrame || !Form->PasswordFrame->IsAttached())
        return false;
    QTest::keyClicks(Form->PasswordFrame->PasswordEdit1, kPassword);
    QTest::keyClick(Form->PasswordFrame->PasswordEdit1, Qt::Key_Return);
    return Form->PasswordOk;
}

} // namespace

TEST(ScrambledPasswordClose, TheCloseLeavesOnlyADigest)
{
    const QString scrambled = EncodeStr(kPassword, QStringLiteral("q7#rT!m&w2x#Fdeey%9k"), 4);
    struct TCase {
        const char *Name;
        bool Scrambled;
    };
    for (const TCase &c : {TCase{"the older scrambled form", true}, TCase{"a digest already", false}}) {
        SCOPED_TRACE(c.Name);
        apptest::TProgramFolder dir;
        {
            TSysOp op;
            op.SetPassword(kPassword);
            op.SaveToFile(optionFile());
        }
        if (c.Scrambled)
            storePassword(scrambled);
        const QByteArray before = testutil::readFile(optionFile());
        {
            std::unique_ptr<TMainForm> f;
            ASSERT_TRUE(startAndUnlock(f));
            EXPECT_TRUE(f->close());
        }
        const QString stored = storedPassword();
        EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256:"))) << stored.toStdString();
        EXPECT_NE(stored.toStdString(), scrambled.toStdString()) << "the reversible form stays on disk";
        if (!c.Scrambled) {
            EXPECT_EQ(testutil::readFile(optionFile()), before) << "a close that changed nothing wrote the file";
        }
        // The next start opens with the same password.
        std::unique_ptr<TMainForm> again;
        EXPECT_TRUE(startAndUnlock(again));
        EXPECT_TRUE(again->close());
    }
}
