/*
 * Queries table Word for the search list and the finder, renders the finder's result as HTML, and
 * reads and writes the search history. A list search goes from WordSearchKind, which picks the
 * column, through WordLikePattern or a row of placeholders to one bound statement. The finder
 * checks its choices first, lets SQL narrow by strokes and radicals, then filters the rows here
 * and sorts them into five strings that WordFindBody prints. Characters are stored under a key:
 * KeyUnicode converts on the way into a search, RestoreUnicode on the way out. Database, folder
 * and choices come from the caller.
 */
#include "screens/WordQuery.h"

#include "engines/Word.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Func.h"
#include "foundation/FuncFiles.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "foundation/VadFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <algorithm>
#include <cerrno>
#include <QtCore/QStringDecoder>
#include <QtCore/QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

QString WordDisplayScript(const QString &S)
{
    // Without a language object the text comes back unchanged.
    return VadLang ? VadLang->ConvertC2C(S, true) : S;
}

namespace {

// N = 3 gives "?,?,?". Both callers pass at least one value: the search stops early on an empty
// text and the finder on no radicals.
QString placeholders(qsizetype N)
{
    QStringList p;
    p.reserve(N);
    for (qsizetype i = 0; i < N; ++i)
        p << QStringLiteral("?");
    return p.join(u',');
}

// Radical numbers (0-based, Kangxi order) recommended for the rat: 厶 口 夕 宀
// 巾 彡 心 月 牛 玉 示 禾 米 糸 衣 豆 辰 金 麥. The other animals' rows are
// left out: the naming-rule references we could cite disagree on them.
constexpr int RatRadicals[] = {27, 29, 35, 39, 49, 58, 60, 73, 92, 95, 112, 114, 118, 119, 144, 150, 160, 166, 198};

} // namespace

TWordSearchKind WordSearchKind(const QString &Text)
{
    if (Text.isEmpty())
        return TWordSearchKind::None;
    const quint32 first = OneUCS4Char(Text, 0);
    // "ma3" starts with 109 and is Pinyin; ü (252) still counts, while ā (257) falls through to
    // the tests below. The rest of the text is not looked at.
    if (first <= 254)
        return TWordSearchKind::Pinyin;
    if (PhoneticStr.contains(QString(Text.at(0))))
        return TWordSearchKind::Phonetic;
    return TWordSearchKind::Chars;
}

QString WordLikePattern(const QString &Text)
{
    QString s;
    s.reserve(Text.size() + 4);
    s += u'%';
    for (QChar c : Text) {
        // The backslash has to be escaped as well, being the escape character itself: "a_b"
        // becomes "%a\_b%".
        if (c == u'\\' || c == u'%' || c == u'_')
            s += u'\\';
        s += c;
    }
    s += u'%';
    return s;
}

bool WordListSearch(const QSqlDatabase &Db, const QString &Text, QList<TWordListRow> &Rows)
{
    Rows.clear();
    const TWordSearchKind kind = WordSearchKind(Text);
    // An empty text is no error: true with no rows. A closed base with a real text gives false.
    if (kind == TWordSearchKind::None || !Db.isOpen())
        return kind == TWordSearchKind::None;
    QString cond;
    QVariantList values;
    if (kind == TWordSearchKind::Chars) {
        const UCS4String chars = StringToUCS4String(Text);
        // A character typed twice binds two values, but IN still returns its row once.
        for (quint32 c : chars)
            values << qlonglong(KeyUnicode(c));
        cond = QStringLiteral("iUnicode IN (") + placeholders(values.size()) + u')';
    } else {
        // The column name comes from fixed literals; the user's text enters as a bound value.
        cond = (kind == TWordSearchKind::Pinyin ? QStringLiteral("tPinyin") : QStringLiteral("tPhonetic")) +
               QStringLiteral(" LIKE ? ESCAPE '\\'");
        values << WordLikePattern(Text);
    }
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    // LIMIT acts after ORDER BY, so with more than 200 matches those with the fewest strokes stay.
    if (!q.prepare(QStringLiteral("SELECT iUnicode,iRadical,iStrokeKX,tCT,tCS,tPinyinShow,tPhonetic FROM Word "
                                  "WHERE (") +
                   cond + QStringLiteral(") ORDER BY iStrokeKX LIMIT ") + QString::number(WordListLimit)))
        return false;
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return false;
    while (q.next()) {
        TWordListRow r;
        r.U = RestoreUnicode(quint32(q.value(0).toLongLong()));
        r.Radical = q.value(1).toInt();
        r.StrokeKX = q.value(2).toInt();
        r.tCT = q.value(3).toString();
        r.tCS = q.value(4).toString();
        r.tPinyinShow = q.value(5).toString();
        r.tPhonetic = q.value(6).toString();
        Rows << r;
    }
    return true;
}

bool WordFindDropBySet(int UseChar, const QString &Ch, const QString &tCT, const QString &tCS, int Big5, int GB2312)
{
    // An empty form stands for the character itself.
    const QString ct = tCT.isEmpty() ? Ch : tCT;
    const QString cs = tCS.isEmpty() ? Ch : tCS;
    const bool simplifiedOnly = Ch == cs && ct != cs;
    const bool traditionalOnly = Ch == ct && ct != cs;
    // 马 with tCT 馬 is simplified only and drops out of sets 0 and 3; 馬 with tCS 马 is traditional
    // only and drops out of 1 and 4. Sets 0 and 1 also drop a row whose Big5 or GB2312 value is 0.
    // Other numbers keep the row.
    switch (UseChar) {
    case 0: return simplifiedOnly || Big5 == 0;
    case 1: return traditionalOnly || GB2312 == 0;
    case 3: return simplifiedOnly;
    case 4: return traditionalOnly;
    default: return false;
    }
}

bool WordFindSideOk(const std::array<bool, 5> &Checked, const QString &Side)
{
    bool any = false;
    for (int e = 0; e < 5; ++e) {
        if (!Checked[e])
            continue;
        // Set before the name is tested, so a checked element that does not match still counts as
        // a demand.
        any = true;
        // An empty name is passed over because contains() is true for an empty string and would
        // let any text through.
        if (!FiveStr[e].isEmpty() && Side.contains(FiveStr[e]))
            return true;
    }
    return !any;
}

TWordFindResult WordFind(const QSqlDatabase &Db, const TWordFindOp &Op)
{
    // Status starts as Failed, so the bare returns further down report a statement that could not
    // be prepared or run.
    TWordFindResult res;
    if (std::none_of(Op.Five.begin(), Op.Five.end(), [](bool b) { return b; })) {
        res.Status = TWordFindStatus::NoFive;
        return res;
    }
    QVariantList radicals;
    for (int r = 0; r < WordRadicalCount; ++r)
        if (Op.Radical[r])
            radicals << r;
    if (radicals.isEmpty()) {
        res.Status = TWordFindStatus::NoRadical;
        return res;
    }
    QString sql = QStringLiteral("SELECT iUnicode,iFive,iBIG5,iGB2312,tCT,tCS,tIWord,tYWord,tPhonetic FROM Word WHERE ");
    // The limit reads the stored key, as the rows are stored.
    if (Op.UseChar != WordUseChar70000)
        sql += QStringLiteral("(iUnicode < 50000) AND ");
    sql += Op.UseWordStroke ? QStringLiteral("(iStroke = ?)") : QStringLiteral("(iStrokeKX = ?)");
    sql += QStringLiteral(" AND (iRadical IN (") + placeholders(radicals.size()) + QStringLiteral("))");
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    if (!Db.isOpen() || !q.prepare(sql))
        return res;
    // Bound by position: the stroke's placeholder stands before those of the radicals.
    q.addBindValue(Op.Stroke);
    for (const QVariant &v : radicals)
        q.addBindValue(v);
    if (!q.exec())
        return res;
    // Set before the filters run. Ok can therefore come with five empty strings, when rows matched
    // but were all dropped; NotFound means the statement gave no row.
    bool anyRow = false;
    while (q.next()) {
        anyRow = true;
        const QString ch = UCS4CharToString(RestoreUnicode(quint32(q.value(0).toLongLong())));
        if (WordFindDropBySet(Op.UseChar, ch, q.value(4).toString(), q.value(5).toString(), q.value(2).toInt(),
                              q.value(3).toInt()))
            continue;
        if (!WordFindSideOk(Op.IWordFive, q.value(6).toString()) || !WordFindSideOk(Op.YWordFive, q.value(7).toString()))
            continue;
        int five = AccWordFive(Op.UseWordFive, Op.Stroke, q.value(1).toInt(), q.value(8).toString(), Op.UseWordFiveSound);
        // A result outside 0..4 is filed under element 0, which keeps the index into Chars in
        // range.
        if (five < 0 || five > 4)
            five = 0;
        // Collected for unchecked elements too; WordFindBody leaves those out by Op.Five.
        res.Chars[five] += ch;
    }
    res.Status = anyRow ? TWordFindStatus::Ok : TWordFindStatus::NotFound;
    return res;
}

QString WordFindBody(const TWordFindOp &Op, const TWordFindResult &Result)
{
    QStringList lines;
    for (int e = 0; e < 5; ++e) {
        if (!Op.Five[e] || Result.Chars[e].isEmpty())
            continue;
        lines << QStringLiteral("<h3 class=\"Blue\">") +
                     VadFormat(Translate(QStringLiteral("WordFindFive")), {Op.Stroke, FiveStr[e]}) +
                     QStringLiteral("</h3>") + Result.Chars[e].toHtmlEscaped();
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString WordFindHeader(const QString &TemplateName, bool AllTemplate, const std::array<bool, WordRadicalCount> &Radical)
{
    QString s = QStringLiteral("<span class=\"RedB\">") + TemplateName.toHtmlEscaped() + QStringLiteral("</span>");
    if (AllTemplate)
        return s;
    s += QStringLiteral(": ");
    for (int r = 0; r < WordRadicalCount; ++r)
        if (Radical[r])
            s += RadicalStr[r].toHtmlEscaped() + u'.';
    return s;
}

QString WordPageHtml(const QString &Body, const QString &Back, const QString &FontFamily, float HtmlViewScale)
{
    const QString image = ImagePath.toHtmlEscaped();
    // A scale of 1.25 is written as 125.0%. Body goes in as it is because it carries tags, so its
    // texts must already be escaped, as WordFindBody does.
    return WordDisplayScript(QStringLiteral(
               "<html><head>\r\n<meta charset=\"UTF-8\" name=\"viewport\" "
               "content=\"width=device-width,initial-scale=1\" />\r\n<style><!--\r\nbody {font-size: ")) +
           QString::number(double(HtmlViewScale) * 100, 'f', 1) + QStringLiteral("%; font-family:\"") +
           FontFamily.toHtmlEscaped() +
           QStringLiteral("\";}\r\ntable {font-size: 100%;}\r\nh3 {font-size: 100%;}\r\n--></style>\r\n<link href=\"") +
           image + QStringLiteral("vad.css\" rel=\"stylesheet\" type=\"text/css\" />\r\n</head>\r\n<body background=\"") +
           image + Back + QStringLiteral("\">\r\n") + Body + QStringLiteral("\r\n</body>\r\n</html>");
}

QList<TWordRadicalTemplate> WordRadicalTemplates()
{
    QList<TWordRadicalTemplate> list;
    // This entry must stay first: its empty mask never matches, and WordRadicalTemplateIndex
    // answers 0 when no mask does.
    list << TWordRadicalTemplate{WordDisplayScript(QStringLiteral("自訂")), QString()};
    list << TWordRadicalTemplate{WordDisplayScript(QStringLiteral("全選")), QString(WordRadicalCount, u'1')};
    list << TWordRadicalTemplate{WordDisplayScript(QStringLiteral("全消")), QString(WordRadicalCount, u'0')};
    QString rat(WordRadicalCount, u'0');
    for (int r : RatRadicals)
        rat[r] = u'1';
    list << TWordRadicalTemplate{WordDisplayScript(QStringLiteral("鼠　宜")), rat};
    return list;
}

QString WordRadicalMask(const std::array<bool, WordRadicalCount> &Radical)
{
    // Position r stands for radical r, the layout of the template masks, so both can be compared
    // as plain strings.
    QString s(WordRadicalCount, u'0');
    for (int r = 0; r < WordRadicalCount; ++r)
        if (Radical[r])
            s[r] = u'1';
    return s;
}

int WordRadicalTemplateIndex(const QList<TWordRadicalTemplate> &Templates, const QString &Mask)
{
    for (int i = 0; i < Templates.size(); ++i)
        if (!Templates[i].Mask.isEmpty() && Templates[i].Mask == Mask)
            return i;
    return 0;
}

TNameRead LoadWordHistory(const TFolder &Folder, const QString &Name, QStringList &List, QString *Why)
{
    const QString shown = Folder.Shown(Name).Words();
    TFolderFile f(Folder, Name, TTrust::OwnFile);
    QByteArray data;
    if (f.IsOpen() && !f.ReadAll(data, WordHistoryMaxBytes)) {
        // errno is taken at once, before building the message can change it.
        const int error = errno;
        if (Why)
            *Why = shown + QStringLiteral(": ") + SystemErrorWords(error);
        return TNameRead::Failed;
    }
    if (!f.IsOpen()) {
        if (Why)
            *Why = f.WhyLeft(shown);
        return f.Result();
    }
    // Only the byte-order mark itself goes: an entry may start with U+FEFF.
    const auto enc = QStringConverter::encodingForData(data);
    // ConvertInitialBom keeps the mark in the decoded text, so that exactly one U+FEFF is removed
    // below and a second one stays with its entry. Without a mark the data is read as UTF-8.
    QStringDecoder dec(enc.value_or(QStringConverter::Utf8), QStringConverter::Flag::ConvertInitialBom);
    QString text = dec(data);
    if (enc && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    List = text.split(u'\n');
    // "馬\r\n" splits into "馬" and an empty tail, which goes here; blank lines further up stay. An
    // empty file ends as an empty list.
    if (!List.isEmpty() && List.last().isEmpty())
        List.removeLast();
    return TNameRead::Read;
}

bool SaveWordHistory(const TFolder &Folder, const QString &Name, const QStringList &List)
{
    QByteArray data;
    // A first entry starting with U+FEFF would read as a byte-order mark.
    if (!List.isEmpty() && List.first().startsWith(QChar(0xFEFF)))
        data = "\xEF\xBB\xBF";
    // The last entry gets its CR LF too, matching the tail LoadWordHistory drops. An entry must
    // not hold a line break, or it would be read back as two.
    for (const QString &s : List)
        data += s.toUtf8() + "\r\n";
    return VadWriteFile(Folder, Name, data);
}
