/*
 * Evaluates typed arithmetic by recursive descent straight into a double, with no tree in between.
 * Expr handles + and -, Term * and /, Factor signs and brackets, and Number the digits; they share
 * the read position i, which only moves forward. A false from one passes up through its callers to
 * ProgArith, which then gives 0.
 */
#include "script/dialogs/ProgArith.h"
#include <cmath>

namespace {

class TArith {
public:
    explicit TArith(const QString &S) : s(S) {}

    bool Run(double &v)
    {
        if (!Expr(v, 0))
            return false;
        skip();
        // Text left over means failure: "2 3" stops at the 3. The finite test refuses a result
        // that overflowed.
        return i == s.size() && std::isfinite(v);
    }

private:
    // Brackets nest at most this deep; deeper text is refused, not recursed.
    static constexpr int MaxDepth = 64;
    // A reference, so the text must outlive the parser; ProgArith uses both within one expression.
    const QString &s;
    qsizetype i = 0;

    void skip()
    {
        while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
            ++i;
    }
    bool eat(QChar c)
    {
        skip();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool Expr(double &v, int depth)
    {
        if (!Term(v, depth))
            return false;
        for (;;) {
            double r = 0;
            if (eat(u'+')) {
                if (!Term(r, depth))
                    return false;
                v += r;
            } else if (eat(u'-')) {
                if (!Term(r, depth))
                    return false;
                v -= r;
            } else {
                return true;
            }
        }
    }
    bool Term(double &v, int depth)
    {
        if (!Factor(v, depth))
            return false;
        // Works from left to right: 8/4*2 gives 2, then 4.
        for (;;) {
            double r = 0;
            if (eat(u'*')) {
                if (!Factor(r, depth))
                    return false;
                v *= r;
            } else if (eat(u'/')) {
                if (!Factor(r, depth) || r == 0)
                    return false;
                v /= r;
            } else {
                return true;
            }
        }
    }
    bool Factor(double &v, int depth)
    {
        // Signs add a level just as brackets do: a number behind 64 of them is read, behind 65
        // refused.
        if (depth > MaxDepth)
            return false;
        if (eat(u'-')) {
            if (!Factor(v, depth + 1))
                return false;
            v = -v;
            return true;
        }
        if (eat(u'+'))
            return Factor(v, depth + 1);
        if (eat(u'(')) {
            if (!Expr(v, depth + 1))
                return false;
            return eat(u')');
        }
        return Number(v);
    }
    bool Number(double &v)
    {
        skip();
        const qsizetype b = i;
        bool digits = false, point = false;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c >= u'0' && c <= u'9') {
                digits = true;
            } else if (c == u'.' && !point) {
                point = true;
            } else {
                break;
            }
            ++i;
        }
        // A lone point has no digit and fails, while .5 passes. 1e5 ends at the e, which Run then
        // refuses.
        if (!digits)
            return false;
        bool ok = false;
        v = s.mid(b, i - b).toDouble(&ok); // C locale
        return ok;
    }
};

} // namespace

bool ProgArith(const QString &Str, double &Value)
{
    double v = 0;
    if (TArith(Str).Run(v)) {
        Value = v;
        return true;
    }
    Value = 0;
    return false;
}
