/*
 * Turns HTML into plain text, plain strings into vertical-writing HTML, and Markdown into HTML.
 * The vertical routines walk a string one code point at a time and pass each through a pair of
 * parallel tables that swaps horizontal brackets for their vertical forms. The two Include tables
 * are searched in either direction, so an entry and its partner must keep their characters in the
 * same order. The Markdown side only collects what md4c emits.
 */
#include "foundation/FuncHtml.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "foundation/HtmlParser.h"
#include "foundation/VadError.h"
#include <QtCore/QRegularExpression>
#include <md4c-html.h>

QString HTMLToText(const QString &Str, int EnterType)
{
    // A text without any tag is returned untouched, so its entities stay as written and EnterType
    // adds no line ends.
    if (!Str.contains(u'<'))
        return Str;
    QString src = Str;
    src.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    src.replace(QStringLiteral("&#160;"), QStringLiteral(" "));

    THtmlParser parser;
    // CR LF stands first in the pattern so that it counts as one line break, not as two with an
    // empty line between.
    parser.Lines = src.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    parser.Execute();

    QString sep;
    if (EnterType == 1)
        sep = QStringLiteral("\r\n");
    else if (EnterType == 2)
        sep = QStringLiteral("\\n");
    QString r;
    for (const auto &item : parser.Parse) {
        // Parse holds items of several kinds; the cast gives null for those that are not text
        // runs, and they are skipped.
        const auto *text = dynamic_cast<const THtmlText *>(item.get());
        if (!text)
            continue;
        // Only the style element's start tag hides its run; "/STYLE" does not.
        if (text->Tag && text->Tag->FName.compare(u"style", Qt::CaseInsensitive) == 0)
            continue;
        r += text->FLine;
        r += sep;
    }
    return r;
}

namespace {

// The character at position p of the entry of To paired with the first entry of From holding S.
QString IncludeMap(const QString &S, const QStringList &From, const QStringList &To)
{
    if (S.isEmpty())
        return S;
    for (qsizetype i = 0; i < From.size(); ++i) {
        const qsizetype p = From.at(i).indexOf(S);
        if (p < 0)
            continue;
        // A partner entry that is missing or too short leaves the character as it was. With p = 2
        // the entry of To needs at least three units.
        if (i >= To.size() || To.at(i).size() < p + 1)
            return S;
        return To.at(i).mid(p, 1);
    }
    return S;
}

QString IncludeMapStr(const QString &S, const QStringList &From, const QStringList &To)
{
    QString r;
    r.reserve(S.size());
    // Going by code point keeps a surrogate pair together, so a character outside the 16-bit range
    // is looked up whole.
    for (auto u : StringToUCS4String(S))
        r += IncludeMap(UCS4CharToString(u), From, To);
    return r;
}

bool IsAsciiDigit(quint32 u)
{
    return u >= '0' && u <= '9';
}

} // namespace

QString IncludeH2V(const QString &S)
{
    return IncludeMap(S, IncludeHStr, IncludeVStr);
}

QString IncludeV2H(const QString &S)
{
    return IncludeMap(S, IncludeVStr, IncludeHStr);
}

QString IncludeH2VStr(const QString &S)
{
    return IncludeMapStr(S, IncludeHStr, IncludeVStr);
}

QString IncludeV2HStr(const QString &S)
{
    return IncludeMapStr(S, IncludeVStr, IncludeHStr);
}

QString StrToHtmlV(const QString &S)
{
    const auto u = StringToUCS4String(S);
    const qsizetype n = qsizetype(u.size());
    QString r;
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 c = u[i];
        // A narrow run gets its break only when a wide character follows; "ab" before a wide one
        // gives "ab<br>" and then that character. No break is written after the last character.
        if (i > 0 && u[i - 1] < 256 && c > 256)
            r += QStringLiteral("<br>");
        r += IncludeH2V(UCS4CharToString(c));
        if (c > 256 && i < n - 1)
            r += QStringLiteral("<br>");
    }
    return r;
}

// Columns are first gathered in reading order, then written last to first, so the first column
// ends up rightmost. For "12月3" with LineSize 2 the columns are "12<br>月" and "3", and the cell
// with "3" is written first.
QString StrToHtmlVs(const QString &S, int LineSize, int LineAll, int Cellpadding, bool AddTable,
                    const QString &FontStr)
{
    if (S.isEmpty() && LineAll == 0)
        return QString();

    QStringList cols;
    int lines = 0;
    quint32 prev = 0;
    bool first = true;
    for (auto c : StringToUCS4String(S)) {
        const QString ch = IncludeH2V(UCS4CharToString(c));
        if (first) {
            cols.append(ch);
            lines = 1;
            // Digits in a row share one line and do not raise the count, so a number is never
            // split between columns, whatever LineSize is. With LineSize 0 or less everything
            // stays in one column.
            first = false;
        } else if (IsAsciiDigit(prev) && IsAsciiDigit(c)) {
            cols.last() += ch; // a number stays on one line
        } else if (LineSize > 0 && lines >= LineSize) {
            cols.append(ch);
            lines = 1;
        } else {
            cols.last() += QStringLiteral("<br>") + ch;
            ++lines;
        }
        prev = c;
    }
    // A positive LineAll fixes the number of cells: later columns are cut here, and missing ones
    // are filled below with blank cells at the left, the end of the reading order.
    if (LineAll > 0 && cols.size() > LineAll)
        cols.resize(LineAll);

    QString row;
    if (LineAll > 0)
        for (qsizetype k = cols.size(); k < LineAll; ++k)
            row += QStringLiteral("<td>") + SpaceStr + QStringLiteral("</td>");
    // FontStr is either a whole font tag, written before the text and closed after it, or else a
    // class name for the cell.
    const bool fontTag = FontStr.contains(QStringLiteral("<FONT"), Qt::CaseInsensitive);
    for (qsizetype k = cols.size() - 1; k >= 0; --k) {
        if (FontStr.isEmpty())
            row += QStringLiteral("<td>") + cols.at(k) + QStringLiteral("</td>");
        else if (fontTag)
            row += QStringLiteral("<td>") + FontStr + cols.at(k) + QStringLiteral("</font></td>");
        else
            row += QStringLiteral("<td class=\"") + FontStr + QStringLiteral("\">") + cols.at(k)
                   + QStringLiteral("</td>");
    }
    if (AddTable)
        row = QStringLiteral("<table cellpadding=\"") + QString::number(Cellpadding)
              + QStringLiteral("\" cellspacing=\"0\" valign=\"top\"><tr align=\"center\" valign=\"top\">") + row
              + QStringLiteral("</tr></table>");
    return row;
}

namespace {

// Output callback of md_html, which may call it many times per document; userdata is the byte
// array that gathers the pieces.
void AppendHtml(const MD_CHAR *text, MD_SIZE size, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(text, qsizetype(size));
}

} // namespace

QString AccMarkdown(const QString &Str)
{
    const QByteArray in = Str.toUtf8();
    QByteArray out;
    // CommonMark dialect; raw HTML is not filtered.
    if (md_html(in.constData(), MD_SIZE(in.size()), AppendHtml, &out, MD_DIALECT_COMMONMARK, 0) != 0)
        throw EVadError(QStringLiteral("Markdown conversion failed"));
    // The pieces are decoded together at the end, so no character can be torn at a piece boundary.
    return QString::fromUtf8(out);
}
