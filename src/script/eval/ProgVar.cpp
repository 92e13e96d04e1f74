// The script's variables: assignment, reading, deleting, sorting and the
// functions on variables.
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "script/runner/Prog.h"
#include <algorithm>
#include <vector>

namespace {

// Rebuilds the indexes of a name: each top-level bracket's inner text is
// evaluated and written back as a decimal integer. After a closing bracket
// the next character stands for the next "[" unexamined; an unclosed bracket
// and text between or after brackets are dropped.
QString evalIndexes(TVadProg &P, const QString &Name)
{
    // The callers come here only when the name holds a "[". With B holding 3, "A[1+1][B]" becomes
    // "A[2][3]", the form under which elements are stored.
    qsizetype i = Name.indexOf(u'[');
    QString out = Name.left(i);
    const qsizetype n = Name.size();
    while (i < n) {
        // Counting the depth keeps nested indexes whole: for "A[B[1]]" the text evaluated is
        // "B[1]".
        int depth = 1;
        qsizetype close = -1;
        for (qsizetype k = i + 1; k < n; ++k) {
            if (Name[k] == u'[')
                ++depth;
            else if (Name[k] == u']' && --depth == 0) {
                close = k;
                break;
            }
        }
        if (close < 0)
            break;
        // Evaluation can throw, and a fraction is rounded by toInt, so an index of 2.5 addresses
        // element 2.
        const qint64 index = P.Parse(Name.mid(i + 1, close - i - 1)).toInt();
        out += u'[' + QString::number(index) + u']';
        i = close + 1;
    }
    return out;
}

// Order of two values for sorting; the caller has made sure they compare.
bool lessValue(const TProgValue &a, const TProgValue &b, bool Texts)
{
    // Texts are ordered by character code, so "10" comes before "9"; read as numbers, 9 comes
    // first.
    if (Texts)
        return QString::compare(a.toText(), b.toText(), Qt::CaseSensitive) < 0;
    return a.toFloat() < b.toFloat();
}

} // namespace

// Carries out "name=value". It returns false, storing nothing, when the "=" is absent or either
// side is empty; faults during evaluation come out as exceptions.
bool TVadProg::ProgSetVar(const QString &ProgStr)
{
    ProgError.ProgPart = ProgStr;
    // The first "=" divides the statement, so any later one belongs to the value.
    const qsizetype eq = ProgStr.indexOf(u'=');
    if (eq < 0)
        return false;
    QString name = DelSpace(ProgStr.left(eq));
    const QString value = VadTrim(ProgStr.mid(eq + 1));
    if (name.isEmpty() || value.isEmpty())
        return false;
    if (name.contains(u'['))
        name = evalIndexes(*this, name);
    // A value in brackets is a list: "A=[5,6,7]" stores A[0]=5, A[1]=6, A[2]=7 and then A=2, the
    // last index. These go straight to StoreVar without asking NameChain_. Each item is stored
    // before the next is evaluated, so a fault leaves the earlier ones in place.
    if (value.size() >= 2 && value.startsWith(u'[') && value.endsWith(u']')) {
        const QStringList items = VadSplitProg(value.mid(1, value.size() - 2), QStringLiteral(","), false);
        for (qsizetype k = 0; k < items.size(); ++k)
            StoreVar(name + u'[' + QString::number(k) + u']', Parse(items[k]));
        StoreVar(name, TProgValue::FromInt(items.size() - 1));
        return true;
    }
    TProgValue v = Parse(value);
    // NameChain_ gets the first chance to take the assignment; only when it declines does the
    // value become an ordinary variable.
    if (!NameChain_->Assign(*this, name, v))
        StoreVar(name, v);
    return true;
}

// Returns false without looking while an error is pending, and leaves Value alone whenever it
// returns false.
bool TVadProg::ProgGetVar(const QString &ProgStr, TProgValue &Value, bool AccMicro)
{
    if (ProgError.ID != 0)
        return false;
    ProgError.ProgPart = ProgStr;
    QString name = ProgStr;
    // With AccMicro each index is wrapped before ProgMicro runs over the name: "A[1]" becomes
    // "A[#{1}#]". Without it the name must already have its stored form.
    if (AccMicro && name.contains(u'[')) {
        name.replace(QStringLiteral("["), QStringLiteral("[#{"));
        name.replace(QStringLiteral("]"), QStringLiteral("}#]"));
        name = ProgMicro(name);
    }
    const auto it = ProgVar.constFind(name);
    if (it == ProgVar.constEnd())
        return false;
    Value = *it;
    return true;
}

// A bare lookup: unlike ProgGetVar it ignores a pending error and does not touch ProgError, which
// lets it be const.
bool TVadProg::ProgFindVar(const QString &Name, TProgValue &Value) const
{
    const auto it = ProgVar.constFind(Name);
    if (it == ProgVar.constEnd())
        return false;
    Value = *it;
    return true;
}

void TVadProg::StoreVar(const QString &Name, const TProgValue &Value)
{
    // The limit stops only new names; an existing variable can still be overwritten when the store
    // is full.
    if (ProgVar.size() >= ProgMaxVarCount && !ProgVar.contains(Name)) {
        SetProgError(12, Name.left(80));
        throw EProgLimitError(QStringLiteral("More than %1 variables").arg(ProgMaxVarCount), Name.left(80));
    }
    ProgVar.insert(Name, Value);
}

void TVadProg::ProgSetVarValue(const QString &Name, const TProgValue &Value) { StoreVar(Name, Value); }

void TVadProg::ProgSetVarText(const QString &Name, const QString &Text)
{
    ProgSetVarText(Name, TProgValue::FromText(Text));
}

// Treats the name as ProgSetVar does, but takes the value as given without parsing it. An empty
// name is ignored silently.
void TVadProg::ProgSetVarText(const QString &Name, const TProgValue &Value)
{
    QString name = DelSpace(Name);
    if (name.isEmpty())
        return;
    if (name.contains(u'['))
        name = evalIndexes(*this, name);
    TProgValue v = Value;
    if (!NameChain_->Assign(*this, name, v))
        StoreVar(name, v);
}

int TVadProg::ProgDelVar(const QString &MaskStr)
{
    int count = 0;
    for (auto it = ProgVar.begin(); it != ProgVar.end();) {
        if (WildcardComp(MaskStr, it.key())) {
            // Erasing returns the next position, so the iterator is advanced only in the other
            // branch.
            it = ProgVar.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    ProgVar.squeeze();
    return count;
}

// Sorts the elements of an array and returns the last index, so three values give 2 and none give
// -1. The values are written back under 0 to n-1, so the indexes must run from 0 without gaps for
// the same entries to be replaced.
int TVadProg::ProgSortVarAry(const QString &VarNameStr, int SortType)
{
    const QString prefix = VarNameStr + u'[';
    // The values are copied out first, because storing while walking ProgVar could invalidate the
    // iterators.
    std::vector<TProgValue> vals;
    for (auto it = ProgVar.cbegin(); it != ProgVar.cend(); ++it)
        if (it.key().startsWith(prefix))
            vals.push_back(it.value());
    // Texts sort as texts when every value is one; otherwise every value must
    // read as a number, so the order is total and a bad array stays untouched.
    const bool texts = std::all_of(vals.begin(), vals.end(), [](const TProgValue &v) { return v.isText(); });
    if (!texts)
        for (const TProgValue &v : vals) {
            double d;
            if (!v.tryFloat(d))
                throw EProgEvalError(QStringLiteral("Could not convert variant of type (String) into type (Double)"),
                                     v.toText());
        }
    // 0 sorts upwards and any other number downwards. The downward sort swaps the operands instead
    // of reversing the result, so equal values keep their collected order in both.
    if (SortType == 0)
        std::stable_sort(vals.begin(), vals.end(),
                         [texts](const TProgValue &a, const TProgValue &b) { return lessValue(a, b, texts); });
    else
        std::stable_sort(vals.begin(), vals.end(),
                         [texts](const TProgValue &a, const TProgValue &b) { return lessValue(b, a, texts); });
    for (size_t k = 0; k < vals.size(); ++k)
        StoreVar(prefix + QString::number(k) + u']', vals[k]);
    return int(vals.size()) - 1;
}

QString TVadProg::ProgVarList(const QString &NamesStr)
{
    // Each variable found gives one line in the form of a set command, ended by CR LF. Names not
    // found are skipped without a word.
    QString out;
    for (const QString &name : VadSplitProg(NamesStr, QStringLiteral(","), false)) {
        TProgValue v;
        if (ProgGetVar(name, v, false))
            out += ProgCmdStr[pcSet] + u':' + name + u'=' + v.toText() + QStringLiteral("\r\n");
    }
    return out;
}
