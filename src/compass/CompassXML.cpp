/*
 * Reads typed values from the attributes of compass file elements and writes colours back. The
 * readers test for the attribute first, because an absent one means the caller's default while a
 * present one that does not read has its own fallback. Stroke and fill readers change their
 * argument only on success, and CompassNumberedItems finds child elements by the number in their
 * names.
 */
#include "compass/CompassXML.h"

#include "foundation/VadConvert.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"
#include <algorithm>
#include <climits>
#include <cmath>

double CompassReadReal(const TVadXMLItem &X, const QString &Name, double Default)
{
    if (!X.FindProp(Name))
        return Default;
    const double v = VadStrToFloatDef(X.GetProp(Name), 0);
    return std::isfinite(v) ? v : 0;
}

int CompassReadInt(const TVadXMLItem &X, const QString &Name, int Default)
{
    return X.FindProp(Name) ? VadStrToIntDef(X.GetProp(Name), 0) : Default;
}

bool CompassReadBool(const TVadXMLItem &X, const QString &Name, bool Default)
{
    return X.FindProp(Name) ? VadStrToIntDef(X.GetProp(Name), 0) != 0 : Default;
}

TAlphaColor CompassReadColor(const TVadXMLItem &X, const QString &Name, TAlphaColor Default)
{
    if (!X.FindProp(Name))
        return Default;
    bool ok = false;
    const qint64 v = X.GetProp(Name).trimmed().toLongLong(&ok);
    // The range covers both written forms: -1 and 4294967295 both end as the same 32 bits,
    // FFFFFFFF.
    if (ok && v >= qint64(INT_MIN) && v <= qint64(UINT_MAX))
        return TAlphaColor(quint32(v));
    // Text that is no decimal, or lies outside 32 bits, gets a second try in the integer reader
    // and is 0 if that fails too.
    return TAlphaColor(quint32(VadStrToIntDef(X.GetProp(Name), 0)));
}

int CompassReadEnum(const TVadXMLItem &X, const QString &Name, int Max, int Default)
{
    const int v = CompassReadInt(X, Name, Default);
    // With Max 3, a 7 gives Default, but unreadable text reads as 0 and so gives ordinal 0.
    return v >= 0 && v <= Max ? v : Default;
}

int CompassReadCount(const TVadXMLItem &X, const QString &Name)
{
    // Written in real form; a whole number reads back either way.
    const double v = CompassReadReal(X, Name, 0);
    // The bound comes before the cast, since converting a double beyond int's range is undefined:
    // 3.9 gives 3, 1e12 gives INT_MAX.
    return v > 0 ? int(std::min(std::trunc(v), double(INT_MAX))) : 0;
}

int CompassReadStroke(const TVadXMLItem &X, const QString &Name, const QString &OldName, TVadStroke &Stroke)
{
    // An unreadable colour keeps the stroke, as a missing attribute does.
    try {
        if (X.FindProp(Name)) {
            // The parser fills a copy, so an exception halfway leaves the caller's stroke whole.
            // It also ends the search: the older name is not tried then.
            TVadStroke s = Stroke;
            StrToStroke(X.GetProp(Name), s);
            Stroke = s;
            return 1;
        }
        if (!OldName.isEmpty() && X.FindProp(OldName)) {
            TVadStroke s = Stroke;
            StrPenToStroke(X.GetProp(OldName), s);
            Stroke = s;
            return 2;
        }
    } catch (const EVadConvertError &) {
    }
    return 0;
}

int CompassReadFill(const TVadXMLItem &X, const QString &Name, const QString &OldName, TVadBrush &Fill)
{
    try {
        if (X.FindProp(Name)) {
            TVadBrush b = Fill;
            StrToFill(X.GetProp(Name), b);
            Fill = b;
            return 1;
        }
        if (!OldName.isEmpty() && X.FindProp(OldName)) {
            TVadBrush b = Fill;
            StrBrushToFill(X.GetProp(OldName), b, true);
            Fill = b;
            return 2;
        }
    } catch (const EVadConvertError &) {
    }
    return 0;
}

void CompassWriteColor(TVadXMLItem &X, const QString &Name, TAlphaColor Color)
{
    // The signed cast writes FFFFFFFF as -1, which CompassReadColor turns back into the same bits.
    X.SetPropInteger(Name, qint32(Color));
}

std::vector<TVadXMLItem *> CompassNumberedItems(const TVadXMLItem &Parent, const QString &Prefix, int Count)
{
    struct Numbered {
        int n;
        int order;
        TVadXMLItem *item;
    };
    std::vector<Numbered> found;
    const qsizetype p = Prefix.size();
    for (int i = 0; i < Parent.GetCount(); ++i) {
        TVadXMLItem *c = Parent.GetItems(i);
        const QString &name = c->Name();
        // Ten digits suffice for any number below an int Count; longer names are dropped before
        // parsing.
        if (name.size() <= p || name.size() > p + 10 || QStringView(name).left(p).compare(Prefix, Qt::CaseInsensitive) != 0)
            continue;
        const QStringView digits = QStringView(name).mid(p);
        // Plain decimal as written: no sign, no leading zero.
        if (digits.size() > 1 && digits[0] == u'0')
            continue;
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        // toLongLong would also take a sign, as in "+5", so each character is checked as well.
        if (!ok || n < 0 || n >= Count || !std::all_of(digits.begin(), digits.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
            continue;
        found.push_back({int(n), i, c});
    }
    // Stability keeps document order among equal numbers, so the loop below keeps the first: 2, 0,
    // 2 gives 0 and the earlier 2.
    std::stable_sort(found.begin(), found.end(), [](const Numbered &a, const Numbered &b) { return a.n < b.n; });
    std::vector<TVadXMLItem *> out;
    out.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i)
        if (i == 0 || found[i].n != found[i - 1].n)
            out.push_back(found[i].item);
    return out;
}
