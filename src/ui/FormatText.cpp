/*
 * Copies the format in one pass, so a "%s" inside an inserted value stays as it is.
 */
#include "ui/FormatText.h"

QString FormatText(const QString &Format, const QStringList &Values)
{
    QString out;
    out.reserve(Format.size() + 32);
    int next = 0;
    for (int i = 0; i < Format.size(); ++i) {
        if (Format[i] == QLatin1Char('%') && i + 1 < Format.size() && Format[i + 1] == QLatin1Char('s')) {
            if (next < Values.size())
                out += Values[next];
            // Counts on past the last value: "%s-%s" with only "a" gives "a-".
            ++next;
            ++i;
        } else {
            out += Format[i];
        }
    }
    return out;
}
