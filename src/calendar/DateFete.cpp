/*
 * Tells which festivals and holidays fall on a day. The built-in rows are first written out as XML
 * text, so that they pass through the same script conversion and the same loader as a table from a
 * language folder. Loading lays a document over the rows already in FeteData, which is why the
 * constructor starts with the complete built-in table. A query carries the lunar and the Gregorian
 * date of its day in one TFeteDay, and feteFalls tests the rows against it one by one.
 */
#include "calendar/DateFete.h"

#include "calendar/Date.h"
#include "calendar/DateData.h"
#include "calendar/DateFunc.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"

#include <QtCore/QFileInfo>
#include <cmath>

TVadFete *VadFete1 = nullptr;

namespace {

// Plain numbers and a UTF-8 pointer allow the table to be constexpr, which the QString in
// TFeteData would not. feteBuildStr supplies the missing FeteShow as true.
struct FeteRow {
    quint16 DateType, Month, Day, WeekNum, Week;
    bool Holiday;
    const char *Text;
};

// Every row is shown. 112 lunar rows, 63 Gregorian rows, 4 weekday rows.
constexpr FeteRow kFeteRows[] = {
    {0, 1, 1, 0, 0, true, "春節元始天尊萬壽彌勒佛佛辰"},
    {0, 1, 2, 0, 0, true, "回娘家"},
    {0, 1, 3, 0, 0, true, "祭祖孫天醫真人千秋"},
    {0, 1, 4, 0, 0, false, "迎神"},
    {0, 1, 6, 0, 0, false, "清水祖師佛辰"},
    {0, 1, 8, 0, 0, false, "五殿閻羅王聖誕"},
    {0, 1, 9, 0, 0, false, "玉皇上帝萬壽(天公生)"},
    {0, 1, 13, 0, 0, false, "關聖帝君飛昇"},
    {0, 1, 15, 0, 0, false, "元宵節觀光節炬光節上元天官聖誕門神戶尉千秋臨水夫人陳靜姑千秋"},
    {0, 1, 22, 0, 0, false, "武德尊侯沈祖公聖誕"},
    {0, 1, 24, 0, 0, false, "雷都光耀大帝聖誕"},
    {0, 2, 1, 0, 0, false, "一殿秦廣王聖誕"},
    {0, 2, 2, 0, 0, false, "頭牙濟公活佛聖誕土穀尊神聖誕福德正神千秋(土地公生)"},
    {0, 2, 3, 0, 0, false, "文昌帝君誕辰"},
    {0, 2, 8, 0, 0, false, "三殿宋帝王千秋"},
    {0, 2, 15, 0, 0, false, "太上老君萬壽九天玄女娘娘聖誕三山國王千秋精英岳王千秋"},
    {0, 2, 16, 0, 0, false, "開漳聖王千秋"},
    {0, 2, 18, 0, 0, false, "至聖先師誕辰四殿五官王千秋"},
    {0, 2, 19, 0, 0, false, "觀世音菩薩佛誕"},
    {0, 2, 21, 0, 0, false, "普賢菩薩佛誕"},
    {0, 3, 3, 0, 0, false, "玄天上帝萬壽"},
    {0, 3, 6, 0, 0, false, "濟公活佛成道"},
    {0, 3, 7, 0, 0, false, "三天主考聖誕"},
    {0, 3, 8, 0, 0, false, "六殿卡城王聖誕"},
    {0, 3, 15, 0, 0, false, "無極老申娘聖誕保生大帝吳真人千秋中路財神趙元帥聖誕"},
    {0, 3, 16, 0, 0, false, "準堤菩薩佛辰"},
    {0, 3, 18, 0, 0, false, "南天廖將軍聖誕后土皇神聖誕"},
    {0, 3, 19, 0, 0, false, "太陽星君聖誕"},
    {0, 3, 20, 0, 0, false, "註生娘娘千秋"},
    {0, 3, 23, 0, 0, false, "天上聖母聖誕(媽祖生)"},
    {0, 3, 26, 0, 0, false, "鬼谷先師千秋"},
    {0, 3, 27, 0, 0, false, "七殿泰山王千秋"},
    {0, 3, 28, 0, 0, false, "倉頡先師聖誕東嶽大帝聖誕"},
    {0, 4, 1, 0, 0, false, "八殿都市王千秋"},
    {0, 4, 4, 0, 0, false, "文殊菩薩佛辰"},
    {0, 4, 8, 0, 0, false, "浴佛節釋迦佛祖萬壽九殿平等王千秋"},
    {0, 4, 14, 0, 0, false, "呂純陽祖師聖誕"},
    {0, 4, 15, 0, 0, false, "釋迦文佛得道"},
    {0, 4, 17, 0, 0, false, "十殿轉輪王千秋"},
    {0, 4, 18, 0, 0, false, "北極紫微帝君千秋華陀神醫先師千秋"},
    {0, 4, 21, 0, 0, false, "李托塔天王聖誕先天朱將軍聖誕"},
    {0, 4, 24, 0, 0, false, "金光祖師聖誕"},
    {0, 4, 25, 0, 0, false, "武安尊王千秋"},
    {0, 4, 26, 0, 0, false, "五穀先帝千秋麻豆李王爺千秋"},
    {0, 4, 27, 0, 0, false, "麻豆范王爺千秋"},
    {0, 5, 1, 0, 0, false, "南極長生帝君千秋"},
    {0, 5, 5, 0, 0, true, "端午節詩人節南天駱恩師聖誕"},
    {0, 5, 7, 0, 0, false, "巧聖先師千秋"},
    {0, 5, 13, 0, 0, false, "霞海城隍爺千秋關平太子千秋"},
    {0, 5, 17, 0, 0, false, "蕭府王爺千秋"},
    {0, 5, 18, 0, 0, false, "張府天師聖誕"},
    {0, 5, 19, 0, 0, false, "九天馬恩師聖誕"},
    {0, 6, 3, 0, 0, false, "韋馱尊佛佛辰"},
    {0, 6, 6, 0, 0, false, "九天李恩師聖誕"},
    {0, 6, 11, 0, 0, false, "田都元帥千秋"},
    {0, 6, 15, 0, 0, false, "無極老申娘壽誕王靈天君聖誕"},
    {0, 6, 16, 0, 0, false, "先天王靈官聖誕"},
    {0, 6, 18, 0, 0, false, "麻豆池王爺千秋"},
    {0, 6, 19, 0, 0, false, "觀音菩薩得道"},
    {0, 6, 24, 0, 0, false, "關聖帝君聖誕西秦王爺千秋雷祖大帝聖誕南極大帝聖誕"},
    {0, 7, 1, 0, 0, false, "開鬼門"},
    {0, 7, 7, 0, 0, false, "七夕情人節七星娘娘千秋(七娘媽生)大成魁星聖誕衛房聖母聖誕"},
    {0, 7, 13, 0, 0, false, "大勢至菩薩聖誕"},
    {0, 7, 15, 0, 0, false, "中元節中元地官聖誕"},
    {0, 7, 18, 0, 0, false, "瑤池王母娘聖誕"},
    {0, 7, 19, 0, 0, false, "天然古佛聖誕值年太歲星君千秋"},
    {0, 7, 21, 0, 0, false, "普庵菩薩佛辰"},
    {0, 7, 23, 0, 0, false, "南宮柳星君千秋諸葛武侯千秋法主公聖君千秋"},
    {0, 7, 24, 0, 0, false, "鄭延郡主千秋"},
    {0, 7, 25, 0, 0, false, "武德侯沈祖公千秋"},
    {0, 7, 30, 0, 0, false, "地藏王菩薩佛辰"},
    {0, 7, 0, 0, 0, false, "關鬼門"},
    {0, 8, 15, 0, 0, true, "中秋節天然古佛成道太陰星君南宮孔恩師聖誕朱四王爺千秋臨水夫人千秋"},
    {0, 8, 18, 0, 0, false, "九天玄女娘娘千秋開臺鄭國姓聖誕"},
    {0, 8, 22, 0, 0, false, "燃燈古佛萬壽廣澤尊王千秋"},
    {0, 8, 23, 0, 0, false, "桓侯張大帝聖誕"},
    {0, 8, 24, 0, 0, false, "麻豆萬善爺千秋"},
    {0, 8, 27, 0, 0, false, "至聖先師孔子聖誕"},
    {0, 8, 29, 0, 0, false, "中華聖母聖誕"},
    {0, 9, 1, 0, 0, false, "南斗星君聖誕"},
    {0, 9, 9, 0, 0, false, "重陽節斗母星君暨九皇大帝聖誕中壇元帥千秋臨水夫人李姑千秋"},
    {0, 9, 13, 0, 0, false, "孟婆尊神千秋"},
    {0, 9, 15, 0, 0, false, "無極老申娘聖誕朱聖夫子聖誕麻豆吳王爺千秋"},
    {0, 9, 18, 0, 0, false, "倉聖先師千秋"},
    {0, 9, 19, 0, 0, false, "觀音菩薩出家紀念"},
    {0, 9, 28, 0, 0, false, "五顯大帝聖誕"},
    {0, 9, 30, 0, 0, false, "藥師佛聖誕"},
    {0, 10, 3, 0, 0, false, "助順將軍誕辰"},
    {0, 10, 5, 0, 0, false, "達摩祖師佛辰"},
    {0, 10, 10, 0, 0, false, "水仙尊王千秋"},
    {0, 10, 12, 0, 0, false, "齊天大聖佛誕"},
    {0, 10, 15, 0, 0, false, "下元水官大帝聖誕"},
    {0, 10, 18, 0, 0, false, "地母至尊千秋"},
    {0, 10, 22, 0, 0, false, "青山靈安尊王千秋"},
    {0, 10, 23, 0, 0, false, "南天周將軍聖誕"},
    {0, 10, 25, 0, 0, false, "感大帝許真人千秋"},
    {0, 10, 27, 0, 0, false, "紫微星君聖誕"},
    {0, 11, 4, 0, 0, false, "安南尊王千秋"},
    {0, 11, 11, 0, 0, false, "太乙救苦天尊聖誕"},
    {0, 11, 15, 0, 0, false, "無極老申娘聖誕"},
    {0, 11, 17, 0, 0, false, "阿彌陀佛佛辰"},
    {0, 11, 19, 0, 0, false, "九蓮菩薩佛辰"},
    {0, 11, 23, 0, 0, false, "張先大帝聖誕"},
    {0, 12, 4, 0, 0, false, "三代祖師聖誕"},
    {0, 12, 6, 0, 0, false, "普庵祖師聖誕"},
    {0, 12, 8, 0, 0, false, "臘八節釋迦文佛成道"},
    {0, 12, 16, 0, 0, false, "尾牙福德正神千秋"},
    {0, 12, 23, 0, 0, false, "祭灶神"},
    {0, 12, 24, 0, 0, false, "送神"},
    {0, 12, 25, 0, 0, false, "天神下降"},
    {0, 12, 29, 0, 0, false, "華嚴菩薩佛誕南斗北斗星君下降"},
    {0, 12, 0, 0, 0, true, "除夕"},
    {1, 1, 1, 0, 0, true, "元旦中華民國開國紀念日"},
    {1, 1, 11, 0, 0, false, "司法節"},
    {1, 1, 15, 0, 0, false, "藥師節"},
    {1, 1, 23, 0, 0, false, "自由日"},
    {1, 2, 4, 0, 0, false, "農民節"},
    {1, 2, 14, 0, 0, false, "情人節"},
    {1, 2, 15, 0, 0, false, "戲劇節"},
    {1, 2, 19, 0, 0, false, "新生活運動紀念日"},
    {1, 2, 28, 0, 0, true, "和平紀念日"},
    {1, 3, 1, 0, 0, false, "兵役節"},
    {1, 3, 5, 0, 0, false, "童子軍節"},
    {1, 3, 8, 0, 0, false, "婦女節"},
    {1, 3, 12, 0, 0, false, "植樹節國父逝世紀念日"},
    {1, 3, 17, 0, 0, false, "國醫節"},
    {1, 3, 20, 0, 0, false, "郵政節"},
    {1, 3, 21, 0, 0, false, "氣象節"},
    {1, 3, 25, 0, 0, false, "美術節"},
    {1, 3, 26, 0, 0, false, "廣播節"},
    {1, 3, 29, 0, 0, false, "青年節革命先烈紀念日"},
    {1, 3, 30, 0, 0, false, "出版節"},
    {1, 4, 1, 0, 0, false, "愚人節主計節"},
    {1, 4, 4, 0, 0, false, "婦幼節"},
    {1, 4, 5, 0, 0, false, "音樂節"},
    {1, 4, 7, 0, 0, false, "衛生節"},
    {1, 4, 22, 0, 0, false, "世界地球日"},
    {1, 5, 1, 0, 0, true, "勞動節"},
    {1, 5, 4, 0, 0, false, "文藝節"},
    {1, 5, 5, 0, 0, false, "舞蹈節"},
    {1, 5, 10, 0, 0, false, "珠算節"},
    {1, 5, 12, 0, 0, false, "護士節"},
    {1, 6, 3, 0, 0, false, "禁煙節"},
    {1, 6, 6, 0, 0, false, "工程師節水利節"},
    {1, 6, 9, 0, 0, false, "鐵路節"},
    {1, 6, 15, 0, 0, false, "警察節"},
    {1, 6, 30, 0, 0, false, "會計師節"},
    {1, 7, 1, 0, 0, false, "漁民節公路節稅務節"},
    {1, 7, 11, 0, 0, false, "航海節"},
    {1, 7, 12, 0, 0, false, "聾啞節"},
    {1, 8, 8, 0, 0, false, "父親節"},
    {1, 8, 14, 0, 0, false, "空軍節"},
    {1, 8, 27, 0, 0, false, "誕辰紀念日"},
    {1, 9, 1, 0, 0, false, "記者節"},
    {1, 9, 3, 0, 0, false, "軍人節抗戰紀念"},
    {1, 9, 9, 0, 0, false, "體育節律師節"},
    {1, 9, 13, 0, 0, false, "法律日"},
    {1, 9, 28, 0, 0, false, "教師節孔子誕辰"},
    {1, 10, 6, 0, 0, false, "老人節"},
    {1, 10, 10, 0, 0, true, "國慶紀念日"},
    {1, 10, 21, 0, 0, false, "華僑節"},
    {1, 10, 25, 0, 0, false, "台灣光復節"},
    {1, 10, 31, 0, 0, false, "萬聖節蔣公誕辰紀念日榮民節"},
    {1, 11, 1, 0, 0, false, "商人節"},
    {1, 11, 11, 0, 0, false, "工業節地政節"},
    {1, 11, 17, 0, 0, false, "自來水節"},
    {1, 11, 12, 0, 0, false, "國父誕辰紀念日醫師節中華文化復興節"},
    {1, 11, 21, 0, 0, false, "防空節"},
    {1, 12, 5, 0, 0, false, "海員節盲人節"},
    {1, 12, 10, 0, 0, false, "人權節"},
    {1, 12, 12, 0, 0, false, "憲兵節"},
    {1, 12, 25, 0, 0, false, "行憲紀念日民族復興節聖誕節"},
    {1, 12, 27, 0, 0, false, "建築師節"},
    {1, 12, 28, 0, 0, false, "電信節"},
    {1, 12, 31, 0, 0, false, "受信節"},
    {2, 5, 0, 2, 1, false, "母親節"},
    {2, 7, 0, 1, 7, false, "國際合作節"},
    {2, 7, 0, 3, 1, false, "被奴役國家週"},
    {2, 11, 0, 0, 5, false, "感恩節"},
};

// Loader and saver share these names by index: 0 to 4 are the numbers, in the order of the pointer
// array in feteLoadXML, 5 and 6 the flags, 7 the text. Changing a name makes the loader pass over
// that attribute in files saved before.
const QString kFeteAttr[] = {QStringLiteral("DateType"), QStringLiteral("Month"),    QStringLiteral("Day"),
                             QStringLiteral("WeekNum"),  QStringLiteral("Week"),     QStringLiteral("Holiday"),
                             QStringLiteral("FeteShow"), QStringLiteral("Text")};

// Day of month of the WeekNum-th (0 = last) weekday Week in a Gregorian month.
int feteWeekdayDay(int Year, int Month, int WeekNum, int Week)
{
    const double first = VadEncodeDate(Year, Month, 1);
    const int f = VadDayOfWeek(first);
    // When Week comes before the weekday f of the 1st, the first such weekday lies in the
    // following week. Second Sunday of May 2024: the 1st is a Wednesday, f = 4, so 2 * 7 + 1 - 4 +
    // 1 = 12. A fifth weekday that the month lacks gives a number past its end, which equals no
    // real day.
    if (WeekNum >= 1)
        return (Week >= f ? WeekNum - 1 : WeekNum) * 7 + Week - f + 1;
    // Counts back from the end of the month. Last Thursday of November 2024: the 30th is a
    // Saturday, so 30 + 5 - 7 = 28. If the month ends on an earlier weekday than Week, one more
    // week is taken off: with a Sunday the 30th, 30 + 5 - 1 - 7 = 27.
    const double last = first + DaysPerMonth(Year, Month) - 1;
    const int lastDay = VadDayOf(last);
    const int l = VadDayOfWeek(last);
    return lastDay + Week - l - (l < Week ? 7 : 0);
}

bool feteFalls(const TFeteData &r, int DateType1, const TFeteDay &d)
{
    // Day 0 matches through the month's length, so it finds day 29 or 30 as the case may be, while
    // a row for day 30 finds nothing in a month of 29 days. Rows for a month fall in its leap
    // month too, because both carry the same number.
    if (DateType1 == 0)
        return r.DateType == 0 && r.Month == d.Month_ && (r.Day == d.Day_ || (r.Day == 0 && d.Day_ == d.MonthDayAll_));
    if (DateType1 == 1) {
        if (r.DateType == 1)
            return r.Month == d.Month && r.Day == d.Day;
        // Month and weekday are compared first, so the date arithmetic runs just for rows that can
        // still match.
        if (r.DateType == 2)
            return r.Month == d.Month && r.Week == d.Week && feteWeekdayDay(d.Year, d.Month, r.WeekNum, r.Week) == d.Day;
    }
    return false;
}

// Children are matched to rows by position, not by name. The resize keeps existing rows, so an
// attribute that is absent leaves the old value: a file can replace the texts alone. A document
// with fewer children cuts the table short, and rows it adds start with FeteShow false and stay
// hidden unless the attribute says otherwise.
void feteLoadXML(const TVadXMLItem *Root, std::vector<TFeteData> &Data)
{
    if (!Root || !Root->HasChildren())
        return;
    Data.resize(size_t(Root->GetCount()));
    for (int i = 0; i < Root->GetCount(); ++i) {
        const TVadXMLItem *it = Root->GetItems(i);
        TFeteData &r = Data[size_t(i)];
        quint16 *nums[] = {&r.DateType, &r.Month, &r.Day, &r.WeekNum, &r.Week};
        for (int k = 0; k < 5; ++k)
            if (it->FindProp(kFeteAttr[k]))
                *nums[k] = quint16(it->GetPropInteger(kFeteAttr[k]));
        if (it->FindProp(kFeteAttr[5]))
            r.Holiday = it->GetPropBoolean(kFeteAttr[5]);
        if (it->FindProp(kFeteAttr[6]))
            r.FeteShow = it->GetPropBoolean(kFeteAttr[6]);
        if (it->FindProp(kFeteAttr[7]))
            r.Text = it->GetProp(kFeteAttr[7]);
    }
}

// Writes all eight attributes, zeros and false included. Loading the result therefore overwrites
// whole rows and leaves nothing from the table before. The row number used as element name is not
// read back.
void feteSaveXML(const std::vector<TFeteData> &Data, TVadXMLItem *Root)
{
    for (size_t i = 0; i < Data.size(); ++i) {
        const TFeteData &r = Data[i];
        TVadXMLItem *it = Root->Add();
        it->SetName(QString::number(i));
        it->SetPropInteger(kFeteAttr[0], r.DateType);
        it->SetPropInteger(kFeteAttr[1], r.Month);
        it->SetPropInteger(kFeteAttr[2], r.Day);
        it->SetPropInteger(kFeteAttr[3], r.WeekNum);
        it->SetPropInteger(kFeteAttr[4], r.Week);
        it->SetPropBoolean(kFeteAttr[5], r.Holiday);
        it->SetPropBoolean(kFeteAttr[6], r.FeteShow);
        it->SetProp(kFeteAttr[7], r.Text);
    }
}

// The root name differs from the one SaveToFile writes, which does no harm because feteLoadXML
// looks at the children alone.
QString feteBuildStr()
{
    std::vector<TFeteData> data;
    data.reserve(std::size(kFeteRows));
    for (const FeteRow &k : kFeteRows)
        data.push_back({k.DateType, k.Month, k.Day, k.WeekNum, k.Week, k.Holiday, true, QString::fromUtf8(k.Text)});
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("VadFete"));
    feteSaveXML(data, doc.Root());
    return doc.XMLString();
}

} // namespace

const QString &FeteStr()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const QString s = feteBuildStr();
    return s;
}

TFeteDay FeteDayOf(double DateTime)
{
    TFeteDay d;
    // Dropping the time of day first makes all instants of a day give the same lunar and Gregorian
    // fields.
    const double day = std::floor(DateTime);
    quint16 y = 0, m = 0, dd = 0;
    VadDecodeDate(day, y, m, dd);
    d.Year = y;
    d.Month = m;
    d.Day = dd;
    d.Week = VadDayOfWeek(day);
    int ly = 0, lm = 0, ld = 0, em = 0;
    LunarPerDays(int(day), ly, lm, ld, em);
    d.Month_ = lm;
    d.Day_ = ld;
    // Takes year, month and em just as LunarPerDays returned them, so the length belongs to the
    // very month that Day_ counts in. feteFalls needs it for rows of the last day.
    d.MonthDayAll_ = DaysPerMonth_(ly, lm, em);
    return d;
}

TFeteDay FeteDayOf(const TVadDate &VadDate1)
{
    TFeteDay d;
    d.Month_ = VadDate1.Month_();
    d.Day_ = VadDate1.Day_();
    d.MonthDayAll_ = VadDate1.MonthDayAll_;
    d.Year = VadDate1.Year();
    d.Month = VadDate1.Month();
    d.Day = VadDate1.Day();
    d.Week = VadDate1.Week;
    return d;
}

// The order matters: the built-in table gives complete rows, over which InitLang may lay a
// language file that is partial or absent.
TVadFete::TVadFete(TVadLang *Parent1) : TVadLangItem(Parent1)
{
    LoadFromStr(FeteStr());
    InitLang();
}

// The result of LoadFromFile is ignored on purpose of the fallback: without a usable file, the
// table in force before the call stays. The built-in text names every attribute, so the other
// branch resets the rows completely.
void TVadFete::InitLang()
{
    if (Parent && !Parent->Path().isEmpty() && Parent->LangID() >= 0 && Parent->LangID() < LangIDCount) {
        LoadFromFile(Parent->LangIDPath(Parent->LangID()));
        return;
    }
    LoadFromStr(Parent ? Parent->ConvertC2C(FeteStr(), true) : FeteStr());
}

// Parsing goes into a local document, so text that raises an error leaves FeteData untouched.
void TVadFete::LoadFromStr(const QString &FeteStr1)
{
    TVadXMLDocument doc;
    doc.LoadFromString(FeteStr1);
    feteLoadXML(doc.Root(), FeteData);
}

bool TVadFete::LoadFromFile(const QString &PathFile)
{
    // The name is joined on directly, so PathFile must end in a separator.
    const QString file = PathFile + QStringLiteral("Fete.dat");
    if (!QFileInfo::exists(file))
        return false;
    TVadXMLDocument doc;
    try {
        doc.LoadFromFile(file, TTrust::AnyFile);
    } catch (const EVadError &) {
        return false; // unreadable or no XML: keep the table
    }
    // Reached after a successful parse, so a broken file cannot leave the table half replaced.
    feteLoadXML(doc.Root(), FeteData);
    return true;
}

void TVadFete::SaveToFile(const QString &PathFile) const
{
    TVadXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("TVadFete"));
    feteSaveXML(FeteData, doc.Root());
    doc.SaveToFile(PathFile + QStringLiteral("Fete.dat"));
}

QStringList TVadFete::FeteList(int DateType1, const TFeteDay &Day1) const
{
    QStringList list;
    for (const TFeteData &r : FeteData)
        if (r.FeteShow && feteFalls(r, DateType1, Day1))
            list.append(r.Text);
    return list;
}

// The Holiday flag counts on its own: a row with FeteShow false still makes the day a holiday,
// although FeteList leaves out its text.
bool TVadFete::IsHoliday(int DateType1, const TFeteDay &Day1) const
{
    return IsBase(0, DateType1, Day1);
}

bool TVadFete::IsFeteShow(int DateType1, const TFeteDay &Day1) const
{
    return IsBase(1, DateType1, Day1);
}

bool TVadFete::IsBase(int Type, int DateType1, const TFeteDay &Day1) const
{
    // The test in the loop treats any type but 0 as a question for shown rows, so other values
    // must be turned away here.
    if (Type != 0 && Type != 1)
        return false;
    for (const TFeteData &r : FeteData)
        if ((Type == 0 ? r.Holiday : r.FeteShow) && feteFalls(r, DateType1, Day1))
            return true;
    return false;
}

QStringList TVadFete::FeteList(int DateType1, const TVadDate &VadDate1) const
{
    return FeteList(DateType1, FeteDayOf(VadDate1));
}

bool TVadFete::IsHoliday(int DateType1, const TVadDate &VadDate1) const
{
    return IsBase(0, DateType1, FeteDayOf(VadDate1));
}

bool TVadFete::IsFeteShow(int DateType1, const TVadDate &VadDate1) const
{
    return IsBase(1, DateType1, FeteDayOf(VadDate1));
}

bool TVadFete::IsBase(int Type, int DateType1, const TVadDate &VadDate1) const
{
    return IsBase(Type, DateType1, FeteDayOf(VadDate1));
}
