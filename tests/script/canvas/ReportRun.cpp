/*
 * Runs one report script outside the program's window and collects its page, error state and
 * picture. RunReport switches the language, fills a natal engine with the birth, attaches the
 * runner and canvas to it, then loads and runs the script. Output goes to fixed names in the
 * temporary folder, so a later run of the same report replaces the earlier page and picture, and a
 * caller must use the picture before running again. Language tables and that folder are shared
 * state, so runs must not overlap.
 */
#include "ReportRun.h"
#include "foundation/ProgramFolderPaths.h"
#include "calendar/Date.h"
#include "calendar/DateFunc.h"
#include "calendar/Location.h"
#include "calendar/TimeZone.h"
#include "engines/FateBase.h"
#include "engines/fate/FateFate.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Lang.h"
#include "script/canvas/ProgCanvas.h"
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTimeZone>
#include <algorithm>
#include <memory>

namespace reporttest {

namespace {

// A language switched on for one run: its tables and vocabulary; the
// Traditional ones come back afterwards.
struct Vocabulary {
    TVadLang Lang{nullptr, QString()};
    explicit Vocabulary(const QString &Code)
    {
        // The position in LangIDStr is the language's ID. Code has to be in that list; an unknown
        // one would give LangIDCount, one past the last ID.
        Lang.SetLangID(int(std::find(LangIDStr, LangIDStr + LangIDCount, Code) - LangIDStr));
    }
    ~Vocabulary() { VadConstLoadFromStr(VadConstText()); }
};

// The program host over a natal engine of its own, bound as the root
// object binds it: person, birth date, running date, astrology date.
class BirthHost : public TProgHost {
public:
    std::unique_ptr<TVadFate> Fate = std::make_unique<TVadFate>(nullptr, nullptr);
    TVadDate Now{false};

    explicit BirthHost(const ReportBirth &B)
    {
        TMyData &m = *Fate->MyData;
        m.NameSrc = m.NameShow = QString::fromUtf8(B.Name);
        m.Sex = B.Sex;
        m.Toponym = QString::fromUtf8(B.Toponym);
        m.TimeZone = QString::fromLatin1(B.Zone);
        m.Longitude = B.Longitude;
        m.Latitude = B.Latitude;
        // The zone belongs to the person's data. The astrology date is given a pointer to this
        // same object, and both live inside Fate.
        TVadTimeZone &zone = *m.FateDateTimeZone;
        zone.SetID(m.TimeZone);
        zone.Location().SetToponym(m.Toponym);
        zone.Location().Longitude().SetValue(B.Longitude);
        zone.Location().Latitude().SetValue(B.Latitude);
        Fate->AstroDate->SetVadTimeZone(&zone);
        // Date values count in days, with the time as a fraction: 8:30 is 510 / 1440, about 0.354.
        m.FateDate->SetInputDateTime(VadEncodeDate(B.Year, B.Month, B.Day) + (B.Hour * 60 + B.Minute) / 1440.0);
        // A fixed running date keeps the pages from changing with the day the tests run, which the
        // golden pages depend on.
        Fate->FlowDate->SetInputDateTime(VadEncodeDate(2020, 6, 1) + 0.5);
        // Comes last because the calculation reads the person, place and dates set above.
        Fate->AccFate();
    }
    TVadFate *VadFate() override { return Fate.get(); }
    TVadDate *ProgDate(int ID) override
    {
        switch (ID) {
        case 0: return Fate->AstroDate.get();
        case 1: return Fate->MyData->FateDate.get();
        case 2: return Fate->FlowDate.get();
        case 3: return &Now;
        }
        return nullptr;
    }
    int DgHidePos() override { return Fate->VadFateOp->DgHidePos; }
};

} // namespace

ReportResult RunReport(const QString &Lang, const QString &Name, int Birth, int HouseSys)
{
    return RunReport(Lang, Name, ReportBirths.at(size_t(Birth)), HouseSys);
}

ReportResult RunReport(const QString &Lang, const QString &Name, const ReportBirth &Birth, int HouseSys)
{
    // Declared first and therefore destroyed last: the Traditional tables return only after the
    // canvas, runner and host are gone.
    Vocabulary v(Lang);
    BirthHost host(Birth);
    host.Fate->MyData->HouseSys = HouseSys;
    TVadProg prog(&host);
    TProgCanvas canvas(prog);
    ReportResult r;
    const QString file = QStringLiteral(VELMORA_PROG_DIR "/") + Lang + u'/' + Name + u'/' + Name + QStringLiteral(".prg");
    const QString out = TempPath + Name + QStringLiteral(".htm");
    const QString picture = TempPath + Name + QStringLiteral(".png");
    // Clears what an earlier run left, so that Written and Picture speak of this run alone.
    QFile::remove(out);
    QFile::remove(picture);
    if (!prog.LoadFromFile(file, true)) {
        r.Error.ID = -1;
        r.Error.ProgText = QStringLiteral("cannot load ") + file;
        return r;
    }
    prog.ProgRun(true, TempFolder(), Name + QStringLiteral(".htm"));
    r.Doc = prog.DocResult;
    r.Error = prog.ProgError;
    r.Written = QFile::exists(out);
    if (QFile::exists(picture))
        r.Picture = picture;
    return r;
}

QString GoldenText(const ReportResult &Result)
{
    QString doc = Result.Doc;
    // Replacing an empty string would insert the new text between all characters, hence the check.
    // The folder differs between machines and must not reach a golden page.
    if (!ImagePath.isEmpty())
        doc.replace(ImagePath, QStringLiteral("IMAGE/"));
    return doc;
}

double ReportBirthJD(int Birth)
{
    const ReportBirth &b = ReportBirths.at(size_t(Birth));
    // The zone's rules for that date turn local time into UT. Taipei, 5 February 1984 at 12:00, is
    // 04:00 UT, or 5148.1667 days after 1970, giving 2445735.6667.
    const QDateTime local(QDate(b.Year, b.Month, b.Day), QTime(b.Hour, b.Minute),
                          QTimeZone(QByteArray(b.Zone)));
    // Julian day 2440587.5 is 1970-01-01 00:00 UT.
    return 2440587.5 + double(local.toMSecsSinceEpoch()) / 86400000.0;
}

} // namespace reporttest
