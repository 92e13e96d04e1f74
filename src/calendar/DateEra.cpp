/*
 * Finds the reign era of a year and renders it as plain text or as an HTML table row. InitLang
 * fills the two line lists from the language folder or from the built-in text. EraFind has parsed
 * turn the country's list into records, cached until the list changes, and searches them from the
 * end. The formatters need nothing but the record it returns.
 */
#include "calendar/DateEra.h"

#include "foundation/Consts.h"
#include "foundation/FolderReader.h"
#include "foundation/Func.h"
#include "foundation/VadConvert.h"

#include <QtCore/QStringDecoder>

TVadEra *VadEra1 = nullptr;

namespace {

QStringList eraSplitLines(const QString &Text)
{
    QString t = Text;
    // The pairs go first: were single CRs replaced before them, a CR LF would leave two breaks and
    // an empty line between the rows.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Text ending in a line break splits into one extra empty string. Empty text thus becomes an
    // empty list, which makes EraFind load the built-in table.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Far above the shipped tables.
constexpr qint64 kEraMaxBytes = 1 << 20;

// Text of a plain-text file: UTF-16 or UTF-8 by its byte-order mark, else UTF-8.
// A shipped table: only the program's own file, a regular one, is read.
bool eraReadText(const QString &FileName, QString &Text)
{
    TFolderFile f = OpenFileNoFollow(FileName, TTrust::ProgramFile);
    QByteArray data;
    if (!f.ReadAll(data, kEraMaxBytes))
        return false;
    const auto enc = QStringConverter::encodingForData(data);
    QStringDecoder dec(enc.value_or(QStringConverter::Utf8));
    Text = dec(data);
    return true;
}

} // namespace

TVadEra::TVadEra(TVadLang *Parent1) : TVadLangItem(Parent1)
{
    InitLang();
}

// The folder branch returns even when a file could not be read, and that list then stays as it
// was. During construction this means empty, so EraFind later falls back on the built-in text.
void TVadEra::InitLang()
{
    if (Parent && !Parent->Path().isEmpty() && Parent->LangID() >= 0 && Parent->LangID() < LangIDCount) {
        LoadFromFile(Parent->LangIDPath(Parent->LangID()));
        return;
    }
    if (Parent)
        LoadFromStr(Parent->ConvertC2C(EraChineseStr(), true), Parent->ConvertC2C(EraJapanStr(), true));
    else
        LoadFromStr(EraChineseStr(), EraJapanStr());
}

void TVadEra::LoadFromFile(const QString &PathFile)
{
    QString text;
    if (eraReadText(PathFile + QStringLiteral("EraChinese.dat"), text))
        EraChineseList = eraSplitLines(text);
    if (eraReadText(PathFile + QStringLiteral("EraJapan.dat"), text))
        EraJapanList = eraSplitLines(text);
}

void TVadEra::LoadFromStr(const QString &EraChineseStr1, const QString &EraJapanStr1)
{
    EraChineseList = eraSplitLines(EraChineseStr1);
    EraJapanList = eraSplitLines(EraJapanStr1);
}

// A first or last year that is no number becomes 0. Year is not set here, since it depends on the
// year asked for; EraFind fills it in.
bool TVadEra::StrToEra(const QString &Str, TEraData &Era1)
{
    const QStringList f = VadSplit(Str, false);
    if (f.size() != 6)
        return false;
    Era1.Era = f[0];
    Era1.Title = f[1];
    Era1.Emperor = f[2];
    Era1.YearName = f[3];
    Era1.YearStarts = f[4];
    Era1.YearEnds = f[5];
    Era1.YearStart = VadStrToIntDef(f[4], 0);
    Era1.YearEnd = VadStrToIntDef(f[5], 0);
    return true;
}

// Rows must ascend by first year, as the search stops at the first hit from the end. YearEnd plays
// no part, so a gap between eras needs a row of its own with an empty era name. With a row
// starting in 1662, the year 1700 gives 1700 - 1662 + 1 = 39.
TEraData TVadEra::EraFind(int Country1, int Year1)
{
    QStringList *list = nullptr;
    if (Country1 == 1) {
        if (EraChineseList.isEmpty())
            EraChineseList = eraSplitLines(EraChineseStr());
        list = &EraChineseList;
    } else if (Country1 == 2) {
        if (EraJapanList.isEmpty())
            EraJapanList = eraSplitLines(EraJapanStr());
        list = &EraJapanList;
    } else {
        return TEraData();
    }
    // From the last line back: the first era starting in or before the year.
    const std::vector<TEraData> &rows = parsed(*list, FParsed[Country1 - 1]);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (it->YearStart <= Year1) {
            if (it->YearName.isEmpty())
                break;
            TEraData era = *it;
            era.Year = Year1 - era.YearStart + 1;
            return era;
        }
    return TEraData();
}

const std::vector<TEraData> &TVadEra::parsed(const QStringList &List, ParsedList &Cache)
{
    // Source holds a reference on the list's data, so a change to the public list detaches it and
    // the two no longer share. The rows are then parsed again.
    if (Cache.Source.isSharedWith(List) && Cache.Source.size() == List.size())
        return Cache.Rows;
    Cache.Source = List;
    Cache.Rows.clear();
    // The header is never read; comments, empty lines and lines without six
    // fields are skipped.
    for (qsizetype i = 1; i < List.size(); ++i) {
        const QString &line = List.at(i);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        TEraData era;
        if (StrToEra(line, era))
            Cache.Rows.push_back(era);
    }
    return Cache.Rows;
}

QString TVadEra::EraFormat(const TEraData &Era1)
{
    if (Era1.Era.isEmpty())
        return QString();
    QString s = Era1.Era;
    if (!Era1.Title.isEmpty())
        s += QStringLiteral(": ") + Era1.Title;
    if (!Era1.Emperor.isEmpty())
        s += QStringLiteral(" (") + Era1.Emperor + QLatin1Char(')');
    if (!Era1.YearName.isEmpty())
        s += QLatin1Char(' ') + Era1.YearName;
    s += QString::number(Era1.Year) + DateLabelStr[0] +
         QStringLiteral("(%1~%2)").arg(Era1.YearStart).arg(Era1.YearEnd);
    return s;
}

QString TVadEra::EraFormatHTML(const TEraData &Era1)
{
    if (Era1.Era.isEmpty())
        return QString();
    return QStringLiteral("<tr align=\"center\" class=\"td0\"><td nowarp>%1</td><td nowarp>%2</td>"
                          "<td nowarp>%3</td><td nowarp>%4</td><td nowarp>(%5~%6)</td></tr>")
        .arg(Era1.Era, Era1.Title, Era1.Emperor, Era1.YearName, Era1.YearStarts, Era1.YearEnds);
}

QString TVadEra::GetEraStr(int Country1, int Year1)
{
    const TEraData era = EraFind(Country1, Year1);
    return era.Era.isEmpty() ? QString() : EraFormat(era);
}
