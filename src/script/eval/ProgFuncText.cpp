// Built-in functions on the vocabulary, numbers, text, formats, files and the
// persistent counter, registered by name in the name chain.
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/Func.h"
#include "foundation/FuncC2C.h"
#include "foundation/FuncHtml.h"
#include "foundation/FuncNum.h"
#include "foundation/FuncBas.h"
#include "foundation/FolderReader.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/SystemErrorWords.h"
#include "foundation/VadFormat.h"
#include <QtCore/QRegularExpression>
#include "foundation/XML.h"
#include "rules/FateFunc.h"
#include "engines/selday/FateSelday.h"
#include "script/eval/ProgFunc.h"
#include "script/runner/Prog.h"
#include "script/runner/ProgFilePolicy.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRandomGenerator>
#include <cmath>

namespace {

using TArgs = QList<TProgValue>;
using R_ = TProgValue;

// The first-argument number: -1 for a text or no argument.
qint64 firstNum(const TArgs &A)
{
    // The -1 is chosen for vocab, whose negative branch answers SpaceStr, so a call without a
    // usable number gives a blank and not entry 0.
    if (A.isEmpty() || A[0].isText())
        return -1;
    return A[0].toInt();
}

// One row ties the name a script writes to the key VadConstFind looks up. Both members point at
// string literals, so the table is constant data; Key goes through fromLatin1 and must stay plain
// Latin text.
struct TVocabFunc {
    const char16_t *Name;
    const char *Key;
};

// Functions that read one vocabulary list by the first-argument number.
constexpr TVocabFunc VocabFuncs[] = {
    {u"軟件名稱$", "DidIrizName"}, {u"性別$", "Sex"}, {u"性別1$", "Sex1"}, {u"性別2$", "Sex2"},
    {u"性別3$", "Sex3"}, {u"五行$", "Five"}, {u"天干$", "Stem"}, {u"地支$", "Bran"}, {u"生肖$", "Bir12"},
    {u"吉凶$", "GoodBad"}, {u"月數$", "LunarMonth"}, {u"日數$", "LunarDay"}, {u"星期$", "Week"},
    {u"節氣$", "JH"}, {u"季節$", "Season"}, {u"陰陽$", "IY"}, {u"廿八宿$", "Star28"}, {u"紫白$", "GB"},
    {u"星類$", "TenStarType"}, {u"命格$", "BgLayout"}, {u"旺相$", "Won"}, {u"喜用$", "SUS"},
    {u"長生$", "CS"}, {u"長生簡$", "CS1"}, {u"太歲$", "Taisa0"}, {u"器官$", "BodyName"},
    {u"關煞$", "BabyBad"}, {u"神煞$", "God"}, {u"用忌$", "UseBadGod"}, {u"命局$", "FiveBoard"},
    {u"宮名$", "Gon"}, {u"星曜$", "Star"}, {u"將星$", "JC"}, {u"歲星$", "SC"}, {u"九宮氣$", "ML"},
    {u"九宮運$", "LL"}, {u"占星宮名$", "House"}, {u"星座$", "Sign"}, {u"行星$", "Planet"},
    {u"星座符號$", "SignSymbol"}, {u"行星符號$", "PlanetSymbol"}, {u"相位符號$", "AspectSymbol"},
    {u"八卦$", "Divin8"}, {u"卦符$", "Divin8Symbol"}, {u"卦64$", "Divin64"}, {u"卦64簡$", "Divin64s"},
    {u"卦符64簡$", "Divin64Symbol"}, {u"卦爻$", "DivinBit"}, {u"卜卦六親$", "Intimate"},
    {u"卜卦六獸$", "Animail"}, {u"卜卦六親簡$", "Intimate1"}, {u"卜卦六獸簡$", "Animail1"},
    {u"方位4$", "Pos4"}, {u"方位8$", "Pos8"}, {u"遊年$", "BJBig"}, {u"山8$", "Seat8"},
    {u"山方位8$", "Seat8Pos"}, {u"山24$", "Seat24"}, {u"八門$", "CMDJDoor"}, {u"奇門九星$", "CMDJStar9"},
    {u"日家九星$", "CMDJDayStar9"}, {u"奇門黑黃$", "CMDJBYDou"}, {u"奇門12神$", "CMDJGod12"},
    {u"奇門格局$", "CMDJLayout"}, {u"奇門格符$", "CMDJLayoutSymbol"}, {u"六壬天將$", "SixzGod"},
    {u"金口將神$", "GoldGod"}, {u"擇日用項$", "SelUseGroup"}, {u"擇日用事$", "SelUse"},
    {u"擇日吉神$", "SelGodGood"}, {u"擇日凶神$", "SelGodBad"}, {u"擇日其他$", "SelGodMisc"},
    {u"擇日時神$", "SelGodHour"}, {u"建除$", "CeDay"}, {u"太歲姓名$", "TS"},
};

// Names that only warn that the script was written for another version.
constexpr const char16_t *WarnFuncs[] = {u"桃花干支", u"桃花年齡", u"桃花喜用", u"桃花十星", u"桃花應在",
                                         u"桃花變種", u"干干光暗", u"支支光暗", u"干支光暗", u"支干光暗",
                                         u"支支支數"};

// The key of 字串轉HEX and HEX轉字串.
const QString HexKey = QStringLiteral("VMA");
// Longest text 重複字元 builds.
constexpr qint64 MaxRepeat = 1000000;

// The -999 / negative / modulo rule of the vocabulary functions.
void vocab(qint64 i, qsizetype n, TProgValue &R, const std::function<QString(qint64)> &Entry)
{
    // The -999 test has to come first, since the negative branch would otherwise swallow it; it
    // reports the size even of an empty list, as 0. The n <= 0 test protects the modulo from a
    // zero divisor. With 12 entries, 14 gives entry 2 and 12 wraps to entry 0.
    if (i == -999)
        R = R_::FromInt(n);
    else if (i < 0 || n <= 0)
        R = R_::FromText(SpaceStr);
    else
        R = R_::FromText(Entry(i % n));
}

void vocabList(qint64 i, const TVadConstArray &L, TProgValue &R)
{
    // Capturing L by reference is enough because vocab calls Entry before it returns and does not
    // keep it.
    vocab(i, L.size(), R, [&L](qint64 k) { return L[k]; });
}

// Removes up to Count characters from the 1-based position Pos (a position outside
// the text removes nothing); insertAt puts Ins before the 1-based position Pos,
// clamped to the ends of the text.
QString deleteAt(QString S, qint64 Pos, qint64 Count)
{
    // These tests also make the subtraction and the Pos - 1 index below valid: from here on Pos
    // lies within 1 to S.size().
    if (Pos < 1 || Pos > S.size() || Count <= 0)
        return S;
    // The count is cut to what is left from Pos on. For "abcde" with Pos 4 and Count 10 that is
    // min(10, 5 - 4 + 1) = 2, so "de" goes and "abc" remains.
    return S.remove(Pos - 1, std::min<qint64>(Count, S.size() - Pos + 1));
}

QString insertAt(QString S, qint64 Pos, const QString &Ins)
{
    // The upper bound is one past the last character, which means appending: for "abc", Pos 9
    // becomes 4 and the text is inserted at index 3. Pos 0 or less inserts at the front.
    Pos = std::clamp<qint64>(Pos, 1, S.size() + 1);
    return S.insert(Pos - 1, Ins);
}

} // namespace

// ---- the format subset of 整數格式, 浮點格式 and 字串格式 ----

bool ProgFormat(const QString &Fmt, const TProgValue &Value, QString &Out)
{
    // Out is filled as the format is read, so after a false return it may hold the part before the
    // fault. Callers should use it only on true, as the format functions below do.
    Out.clear();
    // Counts the conversions met. There is a single Value, so a second one makes the format
    // invalid, while a format with none is valid and yields its plain text.
    int used = 0;
    const qsizetype n = Fmt.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Fmt[i];
        if (c != u'%') {
            Out += c;
            continue;
        }
        // A doubled percent sign is a literal one and does not count as a conversion.
        if (i + 1 < n && Fmt[i + 1] == u'%') {
            Out += u'%';
            ++i;
            continue;
        }
        ++i;
        bool left = false;
        if (i < n && Fmt[i] == u'-') {
            left = true;
            ++i;
        }
        // Reads a run of digits at i, leaves i on the first character after it and tells whether
        // there was one. The value is capped at 1000 on each step, so a long run neither overflows
        // int nor asks for huge padding: "99999" gives 1000. The test below 128 keeps out other
        // scripts' digits, which isDigit accepts but the subtraction of '0' would misread.
        auto digits = [&](int &v) {
            bool any = false;
            v = 0;
            while (i < n && Fmt[i].isDigit() && Fmt[i].unicode() < 128) {
                v = std::min(v * 10 + (Fmt[i].unicode() - '0'), 1000);
                ++i;
                any = true;
            }
            return any;
        };
        // A precision of -1 means none was written, which each conversion below treats differently
        // from an explicit 0. Width 0 means no padding.
        int width = 0, prec = -1;
        digits(width);
        if (i < n && Fmt[i] == u'.') {
            ++i;
            // A dot must be followed by digits, so "%.d" is rejected.
            if (!digits(prec))
                return false;
        }
        // Fails when the format ends before its conversion letter, as in "%5", or when this is the
        // second conversion. The order matters: Fmt[i] is read just below and needs i < n.
        if (i >= n || ++used > 1)
            return false;
        // The conversion letter may be in either case, and its case does not affect the output.
        const QChar t = Fmt[i].toLower();
        QString s;
        const QLocale c0 = QLocale::c();
        switch (t.unicode()) {
        case 'd': {
            const qint64 v = Value.toInt();
            s = QString::number(std::abs(v));
            // For whole numbers the precision is a minimum count of digits, filled with zeros.
            if (prec > 0 && s.size() < prec)
                s = QString(prec - s.size(), u'0') + s;
            // The sign is added after the zeros so that it stands in front of them and is not
            // counted: -5 under "%.3d" goes "5", "005", "-005".
            if (v < 0)
                s.prepend(u'-');
            break;
        }
        case 'x': {
            // The cast to unsigned shows a negative number as its 64-bit two's complement, so -1
            // becomes sixteen F digits.
            s = QString::number(quint64(Value.toInt()), 16).toUpper();
            if (prec > 0 && s.size() < prec)
                s = QString(prec - s.size(), u'0') + s;
            break;
        }
        case 's':
            s = Value.toText();
            // For text the precision is a maximum length, and 0 is a real limit that leaves
            // nothing.
            if (prec >= 0)
                s = s.left(prec);
            break;
        case 'f': s = QString::number(Value.toFloat(), 'f', prec < 0 ? 2 : prec); break;
        // Here the precision counts significant digits, while QString::number counts the digits
        // after the point, hence the minus 1: 1234.5 under "%.3e" gives "1.23E+03". The default of
        // 14 decimals is thus 15 significant digits.
        case 'e': s = QString::number(Value.toFloat(), 'E', prec < 0 ? 14 : std::max(prec - 1, 0)); break;
        // Without a precision the number is written by ProgFloatToText and not by Qt's general
        // format.
        case 'g': s = prec < 0 ? ProgFloatToText(Value.toFloat()) : QString::number(Value.toFloat(), 'G', prec); break;
        case 'n':
        case 'm': {
            QLocale l = c0;
            // The C locale leaves out group separators by default; resetting the options brings
            // them back, so 1234567.891 becomes "1,234,567.89".
            l.setNumberOptions(QLocale::DefaultNumberOptions);
            s = l.toString(Value.toFloat(), 'f', prec < 0 ? 2 : prec);
            break;
        }
        default: return false;
        }
        // The width only pads and never cuts: 42 under "%5d" gets three spaces in front, under
        // "%-5d" three behind, and a longer text passes unchanged.
        if (s.size() < width)
            s = left ? s + QString(width - s.size(), u' ') : QString(width - s.size(), u' ') + s;
        Out += s;
    }
    return true;
}

// ---- 流水號 ----

namespace {

// A counter file past this is no file of the program's.
constexpr qint64 kSerialNoMaxBytes = qint64(4) << 20;

// The user's counters as the documents folder Docs keeps them at Name into
// Doc (left empty where none are kept yet). False with Why where something
// stands there that is not the user's own readable counter file: it is then
// left as it is, since counting afresh would give numbers out again.
bool loadSerialNumbers(const TFolder &Docs, const QString &Name, TVadXMLDocument &Doc, QString &Why)
{
    TFolderFile f(Docs, Name, NameTrust(TProgramName::SerialNumbers));
    // Of all the ways the file can fail to open, this alone counts as success: Doc stays untouched
    // and the caller starts counting from 0.
    if (f.Result() == TNameRead::Missing)
        return true;
    const QString shown = Docs.Shown(Name).Words();
    if (!f.IsOpen()) {
        // Only a failed open has a system error to put into words; for other results the file
        // object itself explains why the file was left alone.
        Why = f.Result() == TNameRead::Failed ? FileErrorWords(TFileStep::Open, shown, SystemErrorWords(f.Error()))
                                              : f.WhyLeft(shown);
        return false;
    }
    QByteArray bytes;
    // The read is bounded by kSerialNoMaxBytes, which is 4 * 1048576 bytes, so an oversized file
    // is not taken into memory whole.
    if (!f.ReadAll(bytes, kSerialNoMaxBytes)) {
        Why = FileErrorWords(TFileStep::Read, shown, SystemErrorWords(errno));
        return false;
    }
    // A parse exception is turned into a flag so that it shares one message with the file that
    // parses but has no named root. A file of zero bytes passes the root test, so if the parser
    // accepts it, it counts as having no counters yet.
    bool read = true;
    try {
        Doc.LoadFromBytes(bytes);
    } catch (const EVadError &) {
        read = false;
    }
    // A file in which no element was found is no counter file either.
    if (!read || (Doc.Root()->Name().isEmpty() && !bytes.isEmpty())) {
        Why = VadFormat(Translate(QStringLiteral("SerialNoBad")), {shown});
        return false;
    }
    return true;
}

} // namespace

// Adds Step to one named counter and returns the new value, rewriting the whole document each
// time. Counters lie two levels deep: the root, an element for the group, then an element for the
// name with the value in its Data property. A counter not yet there starts at 0, so Step 1 first
// gives 1, then 2. Failures return 0 with the reason in Warning, except overflow, which throws.
qint64 ProgSerialNo(qint64 Group, const QString &Name, qint64 Step, QString *Warning)
{
    const QString g = QString::number(Group);
    // Returns the 0 of a failed call, so each failure can be one return statement. Warning may be
    // null, in which case the reason is dropped.
    const auto warned = [Warning](const QString &Why) {
        if (Warning)
            *Warning = Why;
        return qint64(0);
    };
    // Element names come from the script: XML names only.
    static const QRegularExpression xmlName(QStringLiteral("^[A-Za-z_\\x{80}-\\x{FFFF}][A-Za-z0-9_.\\-\\x{80}-\\x{FFFF}]*$"));
    // Name must be checked before it becomes an element name, or the saved file could not be
    // parsed again. An empty name fails, as does one starting with a digit such as "1a". A
    // negative group is fine: "_-3" matches, since a hyphen is allowed after the first character.
    if (!xmlName.match(u'_' + g).hasMatch() || !xmlName.match(Name).hasMatch())
        return warned(QStringLiteral("%1: %2").arg(g, Name));
    // A group number starts with a digit, so its element carries a leading "_".
    const QString gName = u'_' + g;
    // Each user's own counters, in that user's documents folder: the program
    // folder is shared by every user of the program.
    const TFolder &docs = DocFolder();
    const QString file = ProgramFileName(TProgramName::SerialNumbers);
    if (!docs.IsOpen())
        return warned(docs.WhyNotOpen());
    TVadXMLDocument doc;
    QString why;
    if (!loadSerialNumbers(docs, file, doc, why))
        return warned(why);
    // Stays 0 when the group or the name is not there, and also when the Data text is no number,
    // since toLongLong gives 0 then.
    qint64 v = 0;
    // This lookup adds no elements, so the overflow exception below leaves the document as it was
    // loaded.
    if (TVadXMLItem *gi = XMLOpClassFind(doc.Root(), gName))
        if (TVadXMLItem *ni = XMLOpClassFind(gi, Name))
            v = ni->GetProp(QStringLiteral("Data")).toLongLong();
    // Past the integers the counter stays as it was: the language's overflow fault.
    if (__builtin_add_overflow(v, Step, &v))
        throw EProgEvalError(QStringLiteral("Integer overflow"));
    // A new document has no root name yet, and loadSerialNumbers refuses a non-empty file whose
    // root has none, so without this the next call could not read the file saved here.
    doc.Root()->SetName(QStringLiteral("SerialNo"));
    // Now the missing group and counter elements are created, with existing ones reused so that
    // the other counters keep their values.
    TVadXMLItem *gi = XMLOpClassFind(doc.Root(), gName);
    if (!gi)
        gi = XMLOpClassAdd(doc.Root(), gName);
    TVadXMLItem *ni = XMLOpClassFind(gi, Name);
    if (!ni)
        ni = XMLOpClassAdd(gi, Name);
    ni->SetProp(QStringLiteral("Data"), QString::number(v));
    // The number is handed out only once it is saved. If saving fails the caller gets 0, because
    // an unsaved number would be given out again by the next call.
    try {
        doc.SaveToFile(docs, file);
    } catch (const EVadError &E) {
        return warned(E.message());
    }
    return v;
}

// Registers the handlers in c. Each gets the running program, the evaluated arguments and the
// result R. A handler that returns without setting R leaves the value its caller put there, so
// those that must answer with an empty text on a wrong argument count set R explicitly.
void ProgTextFuncLinks(TProgChain &c)
{
    for (const TVocabFunc &f : VocabFuncs) {
        // The list is looked up once, at registration, and the handler keeps the pointer, so the
        // list must outlive the chain. An unknown key gives null and then acts as an empty list:
        // -999 answers 0 and any other number SpaceStr.
        const TVadConstArray *list = VadConstFind(QString::fromLatin1(f.Key));
        c.SetFunc(QString::fromUtf16(f.Name), [list](TVadProg &, const TArgs &A, TProgValue &R) {
            static const TVadConstArray empty;
            vocabList(firstNum(A), list ? *list : empty, R);
        });
    }
    for (const char16_t *w : WarnFuncs)
        c.SetFunc(QString::fromUtf16(w), [](TVadProg &P, const TArgs &, TProgValue &) { P.AddProgWarning(QString()); });

    // Registers one handler and asserts that the chain took it. SetFunc is called outside Q_ASSERT
    // because a release build drops the asserted expression; Q_UNUSED then keeps ok from raising a
    // warning there.
    auto F = [&c](const char16_t *Name, TProgChain::TFunc Fn) {
        const bool ok = c.SetFunc(QString::fromUtf16(Name), std::move(Fn));
        Q_ASSERT(ok);
        Q_UNUSED(ok);
    };

    // Listed without a rule: the call is no error and gives 0.
    F(u"版本$", [](TVadProg &, const TArgs &, R_ &) {});

    // ---- vocabulary with rules of their own ----
    F(u"干支$", [](TVadProg &, const TArgs &A, R_ &R) {
        // The sixty pairs come from two lists running side by side, which meet again after 60, the
        // least common multiple of 10 and 12. Number 13 takes stem 3 and branch 1, and 60 wraps to
        // the first pair.
        vocab(firstNum(A), 60, R, [](qint64 i) { return StemStr[i % 10] + BranStr[i % 12]; });
    });
    F(u"閏月$", [](TVadProg &, const TArgs &A, R_ &R) {
        const qint64 i = firstNum(A);
        // With exactly two arguments an even number returns the second argument as it is, and an
        // odd one falls back to the list. The i >= 0 test lets -999 and other negatives through to
        // the usual vocabulary rule.
        if (A.size() == 2 && i >= 0 && i % 2 == 0)
            R = A[1];
        else
            vocabList(i, EMonthStr, R);
    });
    F(u"納音$", [](TVadProg &, const TArgs &A, R_ &R) {
        // The number is first reduced below the list size, so narrowing it to int loses nothing;
        // AccFiveSound60 then turns it into the index of the entry.
        vocab(firstNum(A), FiveSoundStr.size(), R, [](qint64 i) { return FiveSoundStr[AccFiveSound60(int(i))]; });
    });
    F(u"十星$", [](TVadProg &, const TArgs &A, R_ &R) {
        vocab(firstNum(A), TenStarStr.size(), R, [&A](qint64 i) {
            // With two arguments the result comes from AccTenStar on the raw arguments and the
            // reduced i is not used. The first argument still passes through vocab, so a negative
            // one gives SpaceStr and -999 the list size before this code is reached.
            if (A.size() != 2)
                return TenStarStr[i % 10];
            const int t = AccTenStar(A[0].toInt32(), A[1].toInt32());
            return t < 0 ? SpaceStr : TenStarStr[t % 10];
        });
    });
    F(u"部首$", [](TVadProg &, const TArgs &A, R_ &R) {
        vocab(firstNum(A), RadicalStr.size(), R, [](qint64 i) { return RadicalStr[i].left(1); });
    });
    F(u"卦符64$", [](TVadProg &, const TArgs &A, R_ &R) {
        vocab(firstNum(A), Divin64Str.size(), R, [](qint64 i) {
            // The table entry packs two digits, one for each symbol: 27 splits into 2 and 7. The
            // modulo 9 keeps each index into DivinChg within 0 to 8. A number past the table uses
            // 0 for both.
            const int h = i < qint64(Divin64.size()) ? Divin64[size_t(i)] : 0;
            return Divin8SymbolStr[DivinChg[size_t(h / 10 % 9)]] + Divin8SymbolStr[DivinChg[size_t(h % 10 % 9)]];
        });
    });
    F(u"奇門八神$", [](TVadProg &P, const TArgs &A, R_ &R) {
        // The mode is asked for on each call, not at registration, so a change in the host takes
        // effect at once. Modes 1 and 2 use the other list, which may also change the size that
        // -999 reports.
        const int mode = P.Host().CMDJTPMode();
        vocabList(firstNum(A), mode == 1 || mode == 2 ? CMDJGod9Str : CMDJGod8Str, R);
    });
    F(u"擇日用號$", [](TVadProg &, const TArgs &A, R_ &R) {
        const qint64 i = firstNum(A);
        // Follows the -999 and modulo rules by hand because the answer is a number and not a text.
        // Other negative numbers leave R untouched.
        if (i == -999)
            R = R_::FromInt(8);
        else if (i >= 0)
            R = R_::FromInt(SelUseRoot[size_t(i % 8)]);
    });

    // ---- numbers and tests ----
    F(u"整數", [](TVadProg &, const TArgs &A, R_ &R) {
        if (A.isEmpty())
            return;
        double x;
        if (!A[0].tryFloat(x) || !std::isfinite(x))
            return;
        // The value is pushed slightly away from zero before truncation, so a result just short of
        // a whole number still counts as it: 2.999995 becomes 3.000005 and gives 3, and -2.999995
        // gives -3. An ordinary 2.7 still gives 2.
        x = x > 0 ? x + 0.00001 : x - 0.00001;
        // Casting a double outside the qint64 range is undefined, so anything from 9.2e18 up, just
        // under that limit, gives 0.
        R = R_::FromInt(std::fabs(x) < 9.2e18 ? qint64(std::trunc(x)) : 0);
    });
    F(u"絕對值", [](TVadProg &, const TArgs &A, R_ &R) {
        if (!A.isEmpty())
            R = R_::FromFloat(std::fabs(A[0].toFloat()));
    });
    F(u"最小值", [](TVadProg &, const TArgs &A, R_ &R) {
        if (A.size() == 2)
            R = R_::FromFloat(std::min(A[0].toFloat(), A[1].toFloat()));
    });
    F(u"最大值", [](TVadProg &, const TArgs &A, R_ &R) {
        if (A.size() == 2)
            R = R_::FromFloat(std::max(A[0].toFloat(), A[1].toFloat()));
    });
    F(u"亂數", [](TVadProg &, const TArgs &A, R_ &R) {
        const qint64 n = A.isEmpty() ? 0 : A[0].toInt();
        // The result runs from 0 to n - 1. bounded needs a positive limit, so for 0 or less R is
        // left alone.
        if (n > 0)
            R = R_::FromInt(qint64(QRandomGenerator::global()->bounded(quint64(n))));
    });
    using TMath = double (*)(double);
    // The lambdas select the double overload of each function and convert to plain function
    // pointers, so one handler body serves the whole table.
    const std::pair<const char16_t *, TMath> maths[] = {{u"Sin", [](double x) { return std::sin(x); }},
                                                        {u"Cos", [](double x) { return std::cos(x); }},
                                                        {u"Tan", [](double x) { return std::tan(x); }},
                                                        {u"Log10", [](double x) { return std::log10(x); }},
                                                        {u"Sqrt", [](double x) { return std::sqrt(x); }}};
    for (const auto &[name, fn] : maths)
        F(name, [fn = fn](TVadProg &, const TArgs &A, R_ &R) {
            if (!A.isEmpty())
                R = R_::FromFloat(fn(A[0].toFloat()));
        });
    F(u"是整數", [](TVadProg &, const TArgs &A, R_ &R) {
        // toInt accepts only whole numbers in the 32-bit range, so "3000000000" is answered with
        // false.
        bool ok = false;
        if (!A.isEmpty())
            A[0].toText().toInt(&ok);
        R = R_::FromBool(ok);
    });
    F(u"是符點", [](TVadProg &, const TArgs &A, R_ &R) { R = R_::FromBool(!A.isEmpty() && ProgIsFloat(A[0].toText())); });
    F(u"是中文", [](TVadProg &P, const TArgs &A, R_ &R) {
        const QString s = A.isEmpty() ? QString() : A[0].toText();
        R = R_::FromBool(!s.isEmpty() && P.Host().IsChinese(s));
    });

    // ---- characters and positions ----
    F(u"字元", [](TVadProg &, const TArgs &A, R_ &R) {
        // Only the low 16 bits are kept, so the result is a single UTF-16 unit: 65 and 65536 + 65
        // both give "A".
        if (!A.isEmpty())
            R = R_::FromText(QString(QChar(char16_t(A[0].toInt()))));
    });
    F(u"字碼", [](TVadProg &, const TArgs &A, R_ &R) {
        const QString s = A.isEmpty() ? QString() : A[0].toText();
        R = R_::FromInt(s.isEmpty() ? 0 : s[0].unicode());
    });
    F(u"字長", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromInt(A.isEmpty() ? 0 : UCS4Length(A[0].toText()));
    });
    F(u"字長HTML", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromInt(A.isEmpty() ? 0 : UCS4Length(HTMLToText(A[0].toText(), 0)));
    });
    F(u"找字", [](TVadProg &, const TArgs &A, R_ &R) {
        if (A.size() < 2) {
            R = R_::FromInt(-1);
            return;
        }
        // Positions are 1-based UTF-16 units, and a start below 1 counts as 1. indexOf gives -1
        // when nothing is found, so adding 1 yields 0 for that and the 1-based place otherwise:
        // "b" in "abcb" from 3 gives 4.
        const qint64 start = A.size() >= 3 ? std::max<qint64>(A[2].toInt(), 1) : 1;
        const QString t = A[1].toText();
        R = R_::FromInt(start > t.size() + 1 ? 0 : t.indexOf(A[0].toText(), start - 1) + 1);
    });
    F(u"刪字", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromText(A.size() == 3 ? deleteAt(A[0].toText(), A[1].toInt(), A[2].toInt()) : QString());
    });
    F(u"插字", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromText(A.size() == 3 ? insertAt(A[0].toText(), A[1].toInt(), A[2].toText()) : QString());
    });
    F(u"取代", [](TVadProg &, const TArgs &A, R_ &R) {
        if (A.size() == 3) {
            const QString old = A[1].toText();
            // An empty search text is handled apart, because QString::replace would match it and
            // insert the replacement.
            R = R_::FromText(old.isEmpty() ? A[0].toText() : QString(A[0].toText()).replace(old, A[2].toText()));
        }
    });
    F(u"取字", [](TVadProg &, const TArgs &A, R_ &R) {
        // Turns the 1-based script position into a 0-based one. Both numbers are clamped before
        // the cast, since a large 64-bit value would otherwise wrap into an unrelated int.
        if (A.size() == 3)
            R = R_::FromText(UCS4Copy(A[0].toText(), int(std::clamp<qint64>(A[1].toInt() - 1, -1, INT_MAX)),
                                      int(std::clamp<qint64>(A[2].toInt(), 0, INT_MAX))));
    });
    F(u"取左", [](TVadProg &, const TArgs &A, R_ &R) {
        if (A.size() == 2)
            R = R_::FromText(UCS4LeftStr(A[0].toText(), quint16(A[1].toInt())));
    });
    F(u"取右", [](TVadProg &, const TArgs &A, R_ &R) {
        if (A.size() == 2)
            R = R_::FromText(UCS4RightStr(A[0].toText(), quint16(A[1].toInt())));
    });
    F(u"取行", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromText(A.size() == 2 ? GetStringLine(A[0].toText(), A[1].toInt32()) : QString());
    });
    F(u"字串比對", [](TVadProg &, const TArgs &A, R_ &R) {
        R = A.size() == 2 ? R_::FromBool(WildcardComp(A[0].toText(), A[1].toText())) : R_::FromText(QString());
    });
    F(u"位值", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromText(QString());
        if (A.size() != 2)
            return;
        const QString s = A[0].toText();
        const qint64 n = A[1].toInt();
        // The position counts from 0 here, unlike in 找字. The result is the distance from the
        // character '0', so position 2 of "507" gives 7, and a letter gives its code offset.
        if (n >= 0 && n < s.size())
            R = R_::FromInt(s[n].unicode() - u'0');
    });
    F(u"取隔", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromText(QString());
        if (A.size() != 2 && A.size() != 3)
            return;
        // The separator is a comma when it is left out, and likewise when it is given as an empty
        // text.
        const QString sep = A.size() == 3 ? A[2].toText() : QStringLiteral(",");
        const QStringList items = VadSplitProg(A[0].toText(), sep.isEmpty() ? QStringLiteral(",") : sep, false);
        // Items count from 0; an index outside the list keeps the empty text set at the start.
        const qint64 k = A[1].toInt();
        if (k >= 0 && k < items.size())
            R = R_::FromText(DelQuote(items[k]));
    });
    F(u"隔數", [](TVadProg &, const TArgs &A, R_ &R) {
        // Splits exactly as 取隔 does with its default separator, so the valid item numbers there
        // run from 0 to this count minus 1.
        R = R_::FromInt(A.isEmpty() ? 0 : VadSplitProg(A[0].toText(), QStringLiteral(","), false).size());
    });
    F(u"反字", [](TVadProg &, const TArgs &A, R_ &R) {
        if (!A.isEmpty())
            R = R_::FromText(StrReverse(A[0].toText()));
    });
    F(u"重複字元", [](TVadProg &P, const TArgs &A, R_ &R) {
        R = R_::FromText(QString());
        if (A.size() != 2)
            return;
        const QString s = A[0].toText();
        const qint64 n = A[1].toInt();
        // Checked before anything is built, so an excessive count costs no memory. Exactly
        // MaxRepeat is still allowed; beyond it the program error is set and the result stays
        // empty.
        if (n > MaxRepeat) {
            P.SetProgErrorID(12);
            return;
        }
        if (!s.isEmpty() && n > 0)
            R = R_::FromText(QString(n, s[0]));
    });

    // ---- formatting and conversion ----
    F(u"多行陣列", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromText(TVadProg::StrToProgAry(A.isEmpty() ? QString() : A[0].toText()));
    });
    F(u"全形", [](TVadProg &, const TArgs &A, R_ &R) {
        if (!A.isEmpty())
            R = R_::FromText(BigChar(A[0].toText()));
    });
    // Common guard of the numeral functions: a missing, non-numeric or too large argument gives
    // SpaceStr. The limit of 2.1e9 lies just under the int maximum of 2147483647, so the
    // conversion to int32 fits.
    auto num = [](const TArgs &A, auto Fn) {
        double d;
        if (A.isEmpty() || !A[0].tryFloat(d) || std::fabs(d) > 2.1e9)
            return R_::FromText(SpaceStr);
        return R_::FromText(Fn(A[0].toInt32()));
    };
    F(u"全數", [num](TVadProg &, const TArgs &A, R_ &R) { R = num(A, [](int n) { return Num2Big0(n); }); });
    F(u"中文數字", [num](TVadProg &, const TArgs &A, R_ &R) {
        const bool t = A.size() >= 2 && A[1].toInt() != 0;
        R = num(A, [t](int n) { return Num2Big(n, t); });
    });
    F(u"中文數字1", [num](TVadProg &, const TArgs &A, R_ &R) {
        const bool t = A.size() >= 2 && A[1].toInt() != 0;
        R = num(A, [t](int n) { return Num2Big1(n, t); });
    });
    using TConv = QString (*)(const QString &);
    // Conversions that need nothing but the text, so a single handler covers them. The two HEX
    // rows must keep the same key and the same last argument, or one would no longer undo the
    // other.
    const std::pair<const char16_t *, TConv> convs[] = {
        {u"直排CR", StrToV},           {u"直排", StrToHtmlV},          {u"括號轉直", IncludeH2VStr},
        {u"括號轉橫", IncludeV2HStr},   {u"繁轉簡", ConvertTW2CN},       {u"簡轉繁", ConvertCN2TW},
        {u"HTML轉字串", [](const QString &s) { return XMLToStr(s, true); }},
        {u"字串轉HEX", [](const QString &s) { return EncodeStr(s, HexKey, 4); }},
        {u"HEX轉字串", [](const QString &s) { return DecodeStr(s, HexKey, 4); }}};
    for (const auto &[name, fn] : convs)
        F(name, [fn = fn](TVadProg &, const TArgs &A, R_ &R) {
            if (!A.isEmpty())
                R = R_::FromText(fn(A[0].toText()));
        });
    F(u"HTML轉文字", [](TVadProg &, const TArgs &A, R_ &R) {
        if (!A.isEmpty())
            R = R_::FromText(HTMLToText(A[0].toText(), A.size() >= 2 ? A[1].toInt32() : 0));
    });
    // The three names share one handler: the letter in the format decides how the value is
    // written, not the name called. A format that ProgFormat refuses gives an empty text and a
    // warning that shows it.
    for (const char16_t *name : {u"整數格式", u"浮點格式", u"字串格式"})
        F(name, [](TVadProg &P, const TArgs &A, R_ &R) {
            R = R_::FromText(QString());
            if (A.size() != 2)
                return;
            QString out;
            if (ProgFormat(A[0].toText(), A[1], out))
                R = R_::FromText(out);
            else
                P.AddProgWarning(A[0].toText());
        });
    F(u"多行橫排", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromText(QString());
        // A step below 1 would keep the loop from advancing, so it is turned away here.
        if (A.size() != 2 || A[1].toInt() < 1)
            return;
        const QString s = A[0].toText();
        const qint64 n = A[1].toInt();
        // Cuts the text into pieces of n, the last of which may be shorter: "abcdefg" with 3 gives
        // "abc", "def" and "g", joined by line breaks.
        QStringList parts;
        for (qint64 i = 0; i < s.size(); i += n)
            parts << s.mid(i, n);
        R = R_::FromText(parts.join(QStringLiteral("<br>")));
    });
    // Reads an optional number, giving 0 when it is absent, not numeric or too large for int. The
    // size test comes first so that A[k] is read only when it exists.
    auto intOr0 = [](const TArgs &A, int k) {
        double d;
        return k < A.size() && A[k].tryFloat(d) && std::fabs(d) < 2.1e9 ? A[k].toInt32() : 0;
    };
    F(u"多行直排", [intOr0](TVadProg &, const TArgs &A, R_ &R) {
        if (A.size() >= 2)
            R = R_::FromText(StrToHtmlVs(A[0].toText(), intOr0(A, 1), 0, intOr0(A, 3), true,
                                         A.size() >= 3 ? A[2].toText() : QString()));
    });
    F(u"多行直排TD", [intOr0](TVadProg &, const TArgs &A, R_ &R) {
        // The optional arguments are ordered differently from 多行直排: here the third is a number and
        // the fourth a text, there the third is the text and the fourth the number.
        if (A.size() >= 2)
            R = R_::FromText(StrToHtmlVs(A[0].toText(), intOr0(A, 1), intOr0(A, 2), 0, false,
                                         A.size() >= 4 ? A[3].toText() : QString()));
    });
    F(u"漢語拼音", [](TVadProg &P, const TArgs &A, R_ &R) {
        R = R_::FromText(A.size() == 3 ? P.Host().ChineseToPinyin(A[0].toText(), A[1].toText(), A[2].toInt32())
                                       : QString());
    });
    F(u"Base64", [](TVadProg &P, const TArgs &A, R_ &R) {
        if (A.isEmpty())
            return;
        // The path is normalised first, so that the permission test and the read both work on the
        // same path. Warnings show the path as the script wrote it.
        const QString path = ProgNormalPath(A[0].toText());
        if (!ProgMayRead(path)) {
            P.AddProgWarning(A[0].toText());
            return;
        }
        try {
            R = R_::FromText(FileToBase64(path));
        } catch (const EVadError &) {
            P.AddProgWarning(A[0].toText());
        }
    });
    F(u"字寬", [](TVadProg &P, const TArgs &A, R_ &R) {
        // The command handler measures when one is attached, otherwise the host does. The flag is
        // false for the width here and true for the height in 字高.
        R = R_::FromFloat(A.isEmpty()                ? 0
                           : P.CommandHandler ? P.CommandHandler->CanvasTextSize(A[0].toText(), false)
                                              : P.Host().CanvasTextSize(A[0].toText(), false));
    });
    F(u"字高", [](TVadProg &P, const TArgs &A, R_ &R) {
        R = R_::FromFloat(A.isEmpty()                ? 0
                           : P.CommandHandler ? P.CommandHandler->CanvasTextSize(A[0].toText(), true)
                                              : P.Host().CanvasTextSize(A[0].toText(), true));
    });

    // ---- files and the counter ----
    F(u"目錄存在", [](TVadProg &, const TArgs &A, R_ &R) {
        R = R_::FromInt(!A.isEmpty() && QFileInfo(ProgNormalPath(A[0].toText())).isDir() ? 1 : 0);
    });
    F(u"檔案存在", [](TVadProg &, const TArgs &A, R_ &R) {
        // A path that names a folder gives 0 here; 目錄存在 is the function that answers for folders.
        const QFileInfo f(A.isEmpty() ? QString() : ProgNormalPath(A[0].toText()));
        R = R_::FromInt(!A.isEmpty() && f.exists() && !f.isDir() ? 1 : 0);
    });
    F(u"流水號", [](TVadProg &P, const TArgs &A, R_ &R) {
        if (A.size() != 3)
            return;
        QString warning;
        // The group is truncated, not rounded.
        const double g = A[0].toFloat();
        // Up to about 9.007e15 a double holds every whole number exactly, so within this limit the
        // group converts to qint64 unchanged. Truncation makes 3.9 group 3 and -3.9 group -3.
        if (!std::isfinite(g) || std::fabs(g) > 9e15) {
            P.AddProgWarning(A[0].toText());
            return;
        }
        // A failed count comes back as 0 with the reason in warning, which is passed on to the
        // program below. The overflow exception is not caught here and goes on to the caller.
        R = R_::FromInt(ProgSerialNo(qint64(std::trunc(g)), A[1].toText(), A[2].toInt(), &warning));
        if (!warning.isEmpty())
            P.AddProgWarning(warning);
    });

    // ---- functions over the raw argument text ----
    c.SetRawFunc(int(ProgFuncStr.indexOf(QStringLiteral("不是"))), [](TVadProg &P, const QString &Args, R_ &R) {
        // Raw functions get the argument text unevaluated and are registered by their position in
        // ProgFuncStr, not by name. This one evaluates the text itself; if that fails, R is left
        // alone and the error stays in P.ProgError for the caller.
        const TProgValue v = P.Parse(Args);
        if (P.ProgError.ID == 0)
            R = R_::FromInt(v.toFloat() == 0 ? 1 : 0);
    });
    // Taking the raw text means the Markdown is neither evaluated as an expression nor split at
    // its commas.
    c.SetRawFunc(int(ProgFuncStr.indexOf(QStringLiteral("Markdown"))),
                 [](TVadProg &, const QString &Args, R_ &R) { R = R_::FromText(AccMarkdown(Args)); });
}
