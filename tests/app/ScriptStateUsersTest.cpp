// A report script's serial numbers and a script menu's remembered entries
// for several users of one program folder: each user keeps their own, the
// owner's never reach another user, and only the owner's own folders beside
// the program change; root, starting another user's program, changes nothing
// in it.
#include "app/AppStart.h"
#include "common/HeldChild.h"
#include "common/TestUtil.h"
#include "common/Wait.h"
#include "foundation/Consts.h"
#include "foundation/Lang.h"
#include "script/dialogs/InputMenu.h"
#include "script/dialogs/ProgInput.h"
#include "script/runner/Prog.h"
#include "ui/FrameHost.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scriptstate {

// "<program folder>\n<script>\n<file the child writes>\n<keep|uncheck>".
constexpr char kEnv[] = "VELMORA_SCRIPT_STATE";

// A serial number into n, then a menu of one check box (checked by default)
// whose entries are kept under the menu's name.
const char *const kScript = "設定:n=流水號(1,'Count',1)\n"
                            "選單:清除\n"
                            "選單:勾選='顯示大運',1,,ShowDY,1\n"
                            "選單:顯示='設定',300,400,0,160,'Opt'\n";

// What a child met: the serial number it was given, whether the box opened
// checked, the variable the menu set, and the run's warnings.
struct TSeen {
    QString Serial, Opened, Show, Warnings;
};

// The first language and the script words, for as long as it lives: what
// a script's text is read with. The folders stay as the start chose them.
class TScriptWords {
public:
    TScriptWords() : lang_(nullptr, QString())
    {
        lang_.SetLangID(0);
        VadLang = &lang_;
        VadConstLoadFromStr(VadConstText());
    }
    ~TScriptWords() { VadLang = nullptr; }
    TScriptWords(const TScriptWords &) = delete;
    TScriptWords &operator=(const TScriptWords &) = delete;

private:
    TVadLang lang_;
};

} // namespace scriptstate

// The child: the program's start on the program folder named, then the
// script run from its file there, the menu answered with a click on OK
// (after a click that unchecks the box where asked).
TEST(AppScriptStateChild, Run)
{
    using namespace scriptstate;
    const QStringList spec = qEnvironmentVariable(kEnv).split(u'\n');
    if (spec.size() != 4)
        GTEST_SKIP() << "runs as the child of the script state test only";
    AppInit(spec[0]);
    const TScriptWords words;
    QWidget window;
    window.resize(800, 600);
    TPlainFrameHost host(&window);
    FrameHost_ = &host;
    window.show();
    {
        TVadProg prog;
        TProgInput input(prog);
        ASSERT_TRUE(prog.LoadFromFile(spec[1], true)) << prog.ProgErrorMessage().toStdString();
        prog.ProgRun(false);
        ASSERT_TRUE(prog.NowInput()) << prog.ProgErrorMessage().toStdString();
        TInputMenuFrame *menu = input.InputMenuFrame;
        QCheckBox *box = menu->Item(0).Widget->findChild<QCheckBox *>(QStringLiteral("Check1"));
        ASSERT_TRUE(box && testutil::waitFor([box] { return box->isVisible(); }));
        const bool opened = box->isChecked();
        if (spec[3] == u"uncheck")
            QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(menu->OkButton, Qt::LeftButton);
        ASSERT_FALSE(prog.NowInput());
        TProgValue n, show;
        prog.ProgFindVar(QStringLiteral("n"), n);
        prog.ProgFindVar(QStringLiteral("ShowDY"), show);
        testutil::writeFile(spec[2], (n.toText() + u'\n' + (opened ? u'1' : u'0') + u'\n' + show.toText() + u'\n' +
                                      prog.ProgError.ProgWarning)
                                         .toUtf8());
    }
    FrameHost_ = nullptr;
}

namespace scriptstate {

// The script's run as User with the home Home (made that user's), the box
// unchecked where Uncheck says; what the child met.
TSeen runAs(const char *User, const QString &Home, const QString &Program, const QString &Script, bool Uncheck)
{
    const passwd *pw = ::getpwnam(User);
    EXPECT_TRUE(pw) << User;
    if (!pw)
        return {};
    QDir().mkpath(Home);
    EXPECT_EQ(::chown(QFile::encodeName(Home).constData(), pw->pw_uid, pw->pw_gid), 0);
    EXPECT_EQ(::chmod(QFile::encodeName(Home).constData(), 0700), 0);
    const QString out = Home + QStringLiteral("/seen.txt");
    QFile::remove(out);
    QProcess child;
    EXPECT_TRUE(testutil::startTestAs(child, User, QStringLiteral("AppScriptStateChild.Run"), Home,
                                      {{QLatin1String(kEnv), Program + u'\n' + Script + u'\n' + out + u'\n' +
                                                                 QLatin1String(Uncheck ? "uncheck" : "keep")}}));
    EXPECT_TRUE(child.waitForFinished(4 * testutil::WaitMs)) << User;
    EXPECT_EQ(child.exitCode(), 0) << User << '\n' << child.readAllStandardOutput().right(4000).toStdString();
    const QStringList lines = QString::fromUtf8(testutil::readFile(out)).split(u'\n');
    return {lines.value(0), lines.value(1), lines.value(2), lines.mid(3).join(u'\n').trimmed()};
}

// The changes of a folder's state outside the entries under Own.
std::string changesOutside(const QMap<QString, QString> &Before, const QMap<QString, QString> &After, const QStringList &Own)
{
    const auto outside = [&Own](QMap<QString, QString> State) {
        State.removeIf([&Own](const auto &E) {
            return std::any_of(Own.cbegin(), Own.cend(), [&E](const QString &O) { return E.key() == O || E.key().startsWith(O + u'/'); });
        });
        return State;
    };
    return testutil::folderChanges(outside(Before), outside(After));
}

} // namespace scriptstate

// A program folder of nobody's, its script the program's own (root's). Runs
// in turn: the owner (nobody), root, daemon, root again, the owner again,
// each unchecking the box or not. Each user's serial numbers count from 1 on
// their own, and the box opens as that user last left it (checked, the
// default, for a user who never answered); no run of root or daemon changes
// anything in the program folder, and the owner's change only the owner's
// documents, temporary and backup folders there.
TEST(AppScriptStateUsers, EachUserKeepsTheirOwnAndTheProgramFolderStaysAsItWas)
{
    using namespace scriptstate;
    if (::geteuid() != 0 || !::getpwnam("nobody") || !::getpwnam("daemon"))
        GTEST_SKIP() << "needs root to play the program folder's owner and other users";
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString program = base.path() + QStringLiteral("/velmora");
    const QString scripts = program + QStringLiteral("/prog/tw/a51");
    ASSERT_TRUE(QDir().mkpath(scripts));
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/data")));
    ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), program}), 0);
    // The shipped script is root's, as the test program that runs it is.
    const QString script = scripts + QStringLiteral("/state.prg");
    {
        const TScriptWords words;
        TVadProg p;
        p.LoadFromText(QString::fromUtf8(kScript));
        ASSERT_TRUE(p.SaveToFile(script, false));
    }
    // Readable by all who run the program, as the shipped scripts are.
    ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0644), 0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("root:root"), program + QStringLiteral("/prog")}), 0);
    const QStringList ownersFolders{QStringLiteral("Documents"), QStringLiteral("tmp"), QStringLiteral("Backup")};

    const struct {
        const char *User;
        bool Uncheck;
        const char *Serial, *Opened, *Show;
    } runs[] = {
        {"nobody", true, "1", "1", "0"},
        {"root", false, "1", "1", "1"},
        {"daemon", true, "1", "1", "0"},
        {"root", false, "2", "1", "1"},
        {"nobody", false, "2", "0", "0"},
    };
    for (const auto &r : runs) {
        SCOPED_TRACE(r.User);
        const auto before = testutil::folderState(program);
        const TSeen seen = runAs(r.User, base.path() + QStringLiteral("/home-") + QLatin1String(r.User), program, script, r.Uncheck);
        EXPECT_EQ(seen.Serial.toStdString(), r.Serial);
        EXPECT_EQ(seen.Opened.toStdString(), r.Opened);
        EXPECT_EQ(seen.Show.toStdString(), r.Show);
        EXPECT_EQ(seen.Warnings.toStdString(), "");
        const auto after = testutil::folderState(program);
        const bool owner = QByteArray(r.User) == "nobody";
        EXPECT_EQ(changesOutside(before, after, owner ? ownersFolders : QStringList()), "");
    }
}

// The report scripts the build lays beside the program are read by every
// user who runs it, whatever the umask of whoever built it: the star chart
// of another user of the owner's program is no empty page.
TEST(AppShippedScripts, EveryUserOfTheProgramMayReadTheScriptsTheBuildLays)
{
    QDirIterator it(QStringLiteral(VELMORA_PROG_DIR), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    int scripts = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        const mode_t all = S_ISDIR(st.st_mode) ? 0555 : 0444;
        EXPECT_EQ(st.st_mode & all, all) << path.toStdString() << " is " << std::oct << (st.st_mode & 07777);
        scripts += path.endsWith(QLatin1String(".prg"));
    }
    EXPECT_GE(scripts, 8);
}
