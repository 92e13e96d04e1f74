// The star-chart reports as the records screen runs them: the shipped script
// of each language loaded with cleared variables and run into a51.htm or
// a52.htm of the temporary folder, on a fixed birth.
#include "ScriptFateHost.h"
#include "calendar/SweEph.h"
#include "common/TestUtil.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include <algorithm>
#include <QtCore/QFile>
#include <gtest/gtest.h>

namespace {

QString R8(const char *s) { return QString::fromUtf8(s); }

// A language switched on for one report: its texts and vocabulary.
struct Vocabulary {
    TVadLang Lang{nullptr, QString()};
    explicit Vocabulary(const QString &Code) { Lang.SetLangID(int(std::find(LangIDStr, LangIDStr + LangIDCount, Code) - LangIDStr)); }
    ~Vocabulary() { VadConstLoadFromStr(VadConstText()); }
};

struct Report {
    QString Doc;
    TProgError Error;
    bool Written = false;
};

Report runReport(const QString &Lang, const QString &Name)
{
    Vocabulary v(Lang);
    SweOpen(QStringLiteral("/usr/share/libswe/ephe"));
    scripttest::FateHost h;
    h.Run();
    TVadProg p(&h);
    Report r;
    const QString file = QStringLiteral(VELMORA_PROG_DIR "/") + Lang + u'/' + Name + u'/' + Name + QStringLiteral(".prg");
    EXPECT_TRUE(p.LoadFromFile(file, true)) << file.toStdString();
    const QString out = TempPath + Name + QStringLiteral(".htm");
    QFile::remove(out);
    p.ProgRun(out, true);
    r.Doc = p.DocResult;
    r.Error = p.ProgError;
    r.Written = QFile::exists(out);
    return r;
}

} // namespace

// a51 draws its wheel through the canvas handler: its tests run where the
// canvas library links (tests/script/canvas).
TEST(ProgReport, StarChartsRunInEveryLanguage)
{
    for (const char *lang : {"tw", "cn", "jp", "en_"})
        for (const char *name : {"a52"}) {
            SCOPED_TRACE(std::string(lang) + "/" + name);
            const Report r = runReport(QString::fromLatin1(lang), QString::fromLatin1(name));
            EXPECT_EQ(r.Error.ID, 0) << r.Error.ProgText.toStdString() << " | " << r.Error.ProgPart.toStdString();
            EXPECT_EQ(r.Error.ProgWarning, QString());
            EXPECT_TRUE(r.Written);
            EXPECT_EQ(r.Doc.count(QStringLiteral("<h2>")), 4);
            EXPECT_FALSE(r.Doc.contains(QStringLiteral("#{")));
        }
}

TEST(ProgReport, StarChartContents)
{
    const Report en = runReport(QStringLiteral("en_"), QStringLiteral("a52"));
    EXPECT_TRUE(en.Doc.contains(QStringLiteral("Sun in Aquarius"))) << en.Doc.toStdString();
    EXPECT_TRUE(en.Doc.contains(QStringLiteral("Element balance")));
    const Report cn = runReport(QStringLiteral("cn"), QStringLiteral("a52"));
    EXPECT_TRUE(cn.Doc.contains(R8("太阳在宝瓶座"))) << cn.Doc.toStdString();
}
