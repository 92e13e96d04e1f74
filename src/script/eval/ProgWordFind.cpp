// The character search 文字搜尋: characters of one stroke count grouped by
// element, or by the naming notes stored with them.
#include "engines/Word.h"
#include "foundation/Consts.h"
#include "foundation/Func.h"
#include "script/eval/ProgFunc.h"
#include "script/runner/Prog.h"
#include <array>

// Collects the characters of one stroke count into script variables. An empty filter writes
// VarNameStr[0] to [4]; "CUW" writes 2*2*5*2*5 = 200 variables with five indexes; any other filter
// writes none. The result is 4 in each case, the last index of the final dimension.
int TVadProg::ProgWordFind(const QString &VarNameStr, int Num, int Charset, const QString &FilterStr)
{
    std::array<QString, 5> five;
    // [sex][elegance][note element][yin-yang][class]
    std::array<std::array<std::array<std::array<std::array<QString, 5>, 2>, 5>, 2>, 2> notes;
    const bool cuw = FilterStr == QStringLiteral("CUW");
    const TProgWordOptions op = Host().WordOptions();
    QList<TProgWordRow> rows;
    if (Host().WordRows(Num, op.UseWordStroke != 0, rows))
        for (const TProgWordRow &w : rows) {
            const QString ch = UCS4CharToString(RestoreUnicode(w.Unicode));
            int e = AccWordFive(op.UseWordFive, Num, w.Five, w.Phonetic, op.UseWordFiveSound);
            // An element outside 0 to 4 is counted under 0, which keeps the array indexes below
            // valid.
            if (e < 0 || e > 4)
                e = 0;
            if ((Charset == 1 && !w.Big5) || (Charset == 2 && !w.GB2312))
                continue;
            if (!cuw) {
                five[size_t(e)] += ch;
                continue;
            }
            QStringList parts = VadSplitProg(w.Note, QStringLiteral(","), false);
            // Pads a short note with empty parts, so that parts[0] and parts[1] can be read below.
            parts.resize(6);
            int s = -1;
            bool elegant = false;
            for (const QString &p : parts) {
                // The first part containing GoodBadStr[0] settles s: 0 or 1 for the sex word found
                // in it, 2 when it has neither. Later parts cannot change it.
                if (s < 0 && !GoodBadStr[0].isEmpty() && p.contains(GoodBadStr[0]))
                    s = p.contains(SexStr[0]) ? 0 : p.contains(SexStr[1]) ? 1 : 2;
                elegant = elegant || (!ProgMiscStr[53].isEmpty() && p == ProgMiscStr[53]);
            }
            // Without such a part and without the elegance mark the character is left out.
            if (s < 0 && !elegant)
                continue;
            // A word that is not found gives -1, which is raised to 0 to stay a valid index.
            const int f = std::max<qsizetype>(FiveStr.indexOf(parts[0].left(1)), 0);
            const int y = std::max<qsizetype>(IYStr.indexOf(parts[1]), 0);
            const int g = elegant ? 0 : 1;
            // When no single sex is named, s is 2 or, for a character that is only elegant, -1;
            // the character then goes into both groups.
            if (s == 0 || s == 1)
                notes[size_t(s)][size_t(g)][size_t(f)][size_t(y)][size_t(e)] += ch;
            else
                for (int k = 0; k < 2; ++k)
                    notes[size_t(k)][size_t(g)][size_t(f)][size_t(y)][size_t(e)] += ch;
        }
    if (FilterStr.isEmpty()) {
        // Empty groups are written too, so results of an earlier search under the same name do not
        // linger.
        for (int e = 0; e < 5; ++e)
            ProgSetVarValue(QStringLiteral("%1[%2]").arg(VarNameStr).arg(e), TProgValue::FromText(five[size_t(e)]));
    } else if (cuw) {
        for (int s = 0; s < 2; ++s)
            for (int g = 0; g < 2; ++g)
                for (int f = 0; f < 5; ++f)
                    for (int y = 0; y < 2; ++y)
                        for (int e = 0; e < 5; ++e)
                            ProgSetVarValue(VarNameStr + QStringLiteral("[%1][%2][%3][%4][%5]")
                                                             .arg(s).arg(g).arg(f).arg(y).arg(e),
                                            TProgValue::FromText(notes[size_t(s)][size_t(g)][size_t(f)][size_t(y)][size_t(e)]));
    }
    return 4;
}

void ProgWordFuncLinks(TProgChain &c)
{
    c.SetFunc(QStringLiteral("文字搜尋"), [](TVadProg &P, const QList<TProgValue> &A, TProgValue &R) {
        // A wrong number of arguments gives an empty text, not an error. With four, a stroke count
        // or character set that is no number throws from toInt32.
        if (A.size() != 4) {
            R = TProgValue::FromText(QString());
            return;
        }
        R = TProgValue::FromInt(P.ProgWordFind(A[0].toText(), A[1].toInt32(), A[2].toInt32(), A[3].toText()));
    });
}
