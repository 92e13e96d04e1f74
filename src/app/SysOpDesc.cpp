/*
 * Turns the text of an option page into rows and takes row keys apart. ParseOpText cuts the text
 * into lines and hands each to SplitOpFields; the key helpers split a row's key at its first full
 * stop.
 */
#include "app/SysOpDesc.h"

#include "foundation/Func.h"

QStringList SplitOpFields(const QString &Line)
{
    QStringList fields;
    QString cur;
    bool quoted = false;
    for (QChar c : Line) {
        // The quote stays in the field, so that the second pass can see that both ends are quoted:
        // 'a,b',c gives a,b and c.
        if (c == u'\'')
            quoted = !quoted;
        if (c == u',' && !quoted) {
            fields << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // No comma follows the last field, so even an empty line gives one empty field.
    fields << cur;
    for (QString &f : fields) {
        f = VadTrim(f);
        if (f.size() >= 2 && f.startsWith(u'\'') && f.endsWith(u'\''))
            f = f.mid(1, f.size() - 2);
    }
    return fields;
}

std::vector<TOpLine> ParseOpText(const QString &Text)
{
    std::vector<TOpLine> rows;
    QString t = Text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &line : t.split(u'\n', Qt::SkipEmptyParts)) {
        if (VadTrim(line).isEmpty())
            continue;
        const QStringList f = SplitOpFields(line);
        if (f.size() < 3)
            continue;
        rows.push_back({f[0], f[1], f[2], f.mid(3)});
    }
    return rows;
}

QString OpKeyPrefix(const QString &Key)
{
    const qsizetype p = Key.indexOf(u'.');
    return p < 0 ? Key : Key.left(p);
}

QString OpKeySuffix(const QString &Key)
{
    const qsizetype p = Key.indexOf(u'.');
    return p < 0 ? QString() : Key.mid(p + 1);
}

int OpKeyNum(const QString &Key)
{
    bool ok = false;
    const int n = OpKeySuffix(Key).toInt(&ok);
    return ok ? n : -1;
}

QString JoinOpLines(const QStringList &Lines)
{
    return Lines.join(QStringLiteral("\r\n"));
}
