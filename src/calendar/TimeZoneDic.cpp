/*
 * Pairs two text files line by line, zone ids in one and their names in the other, and answers
 * with names for lists and clocks. Init fills the ordered lists and the lookup table together;
 * before it has run, DisplayName gives back the id and InitList an empty list. ClockName also asks
 * the zone itself which standard clock was in force at the moment.
 */
#include "calendar/TimeZoneDic.h"

#include "calendar/TimeZone.h"
#include "foundation/Lang.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/VadError.h"

#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

#include <cstdlib>

namespace {

// Far past any zone list.
constexpr qint64 ZoneDicMaxBytes = 4 << 20;

// Lines of a text file: UTF-8 or UTF-16 by the byte-order mark, else UTF-8;
// CR LF or LF; a final line break ends the last line.
QStringList zoneDicReadLines(const QString &FileName)
{
    // Shipped beside the program: only the program's own file is read.
    TFolderFile f = OpenFileNoFollow(FileName, TTrust::ProgramFile);
    QByteArray data;
    if (!f.IsOpen() || !f.ReadAll(data, ZoneDicMaxBytes))
        throw EVadFileError(f.IsOpen() || f.WhyLeft(FileName).isEmpty() ? FileName : f.WhyLeft(FileName));
    QStringDecoder dec(QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8));
    QString text = dec(data);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only the one empty piece after the final break goes; blank lines elsewhere stay, since line
    // positions pair the two files.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TVadTimeZoneDic globeZoneDic;

} // namespace

TVadTimeZoneDic *VadTimeZoneDic = &globeZoneDic;

void TVadTimeZoneDic::Init(const QString &TimeZoneIDFileName1, const QString &TimeZoneFileName1)
{
    // Everything is built in locals and swapped in at the end, so a throw leaves the present lists
    // whole.
    QStringList ids = zoneDicReadLines(TimeZoneIDFileName1);
    QStringList names = zoneDicReadLines(TimeZoneFileName1);
    if (ids.size() != names.size())
        throw EVadError(QStringLiteral("\"%1\" holds %2 names for the %3 zones of \"%4\"")
                            .arg(TimeZoneFileName1)
                            .arg(names.size())
                            .arg(ids.size())
                            .arg(TimeZoneIDFileName1));
    QHash<QString, QString> dic;
    dic.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (dic.contains(ids.at(i)))
            throw EVadError(QStringLiteral("Zone \"%1\" occurs twice in \"%2\"").arg(ids.at(i), TimeZoneIDFileName1));
        dic.insert(ids.at(i), names.at(i));
    }
    IDList.swap(ids);
    NameList.swap(names);
    IDDic.swap(dic);
}

QString TVadTimeZoneDic::DisplayName(const QString &ID1) const
{
    return IDDic.value(ID1, ID1);
}

QString TVadTimeZoneDic::ClockName(const TVadTimeZone &Zone, double DateTime) const
{
    // Tested first, as a mean-time offset could otherwise be printed in figures further down.
    if (Zone.IsLocalMeanTimeAt(DateTime))
        return Translate(QStringLiteral("ZoneLocalMeanTime"));
    const int offset = Zone.StandardOffsetAt(DateTime);
    if (offset == Zone.PresentStandardOffset())
        return DisplayName(Zone.GetID());
    // Another standard clock than the zone's name stands for today.
    const int a = std::abs(offset);
    // An offset of 29143 s prints as UTC+08:05:43; the seconds appear only when they are not zero.
    QString s = QStringLiteral("UTC%1%2:%3")
                    .arg(QChar(offset < 0 ? u'-' : u'+'))
                    .arg(a / 3600, 2, 10, QLatin1Char('0'))
                    .arg(a / 60 % 60, 2, 10, QLatin1Char('0'));
    if (a % 60)
        s += QStringLiteral(":%1").arg(a % 60, 2, 10, QLatin1Char('0'));
    return s;
}

void TVadTimeZoneDic::InitList(QStringList &List1) const
{
    List1.clear();
    List1.reserve(IDList.size());
    // One index serves both lists because Init accepts only files of equal length.
    for (qsizetype i = 0; i < IDList.size(); ++i)
        List1.append(QStringLiteral("%1 (%2)").arg(NameList.at(i), IDList.at(i)));
}
