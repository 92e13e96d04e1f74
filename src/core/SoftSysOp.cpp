/*
 * Holds the program's option sets: fills them with defaults, reads and writes them as XML, and
 * tells whether the current values differ from those last stored. One list of keys, walked by
 * Exchange, serves loading and saving. A load overwrites only the values the file names, then
 * pulls table indexes into range and replaces styles or scripts it does not accept. A save writes
 * the same form that Change later compares with the snapshot from TakeAsStored. Around this sit
 * the checks on user script paths, the password digest and the window's full-screen state.
 */
#include "core/SoftSysOp.h"

#include <cmath>
#include <limits>

#include "calendar/DateFunc.h"
#include "calendar/TimeZone.h"
#include "core/VadDB.h"
#include "foundation/Consts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FuncBas.h"
#include "foundation/FuncFiles.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/FolderWriter.h"
#include "foundation/HeldFolder.h"
#include "foundation/FuncHtml.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/VadConvert.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include "foundation/VadMath.h"
#include "foundation/XML.h"
#include "ui/FuncSys.h"
#include "ui/Graphics.h"
#include "ui/GraphicsHelper.h"
#include "ui/StylesHelper.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtNetwork/QPasswordDigestor>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <limits>
#include <cmath>

#include <fcntl.h>
#include <unistd.h>

// Init copies these into Font and, when asked to compare, requests a restart if a font differs.
// Slot 1 is the one SetDrawingDefaults hands on as the default font name.
const std::array<const char *, 4> SysFontDef = {"", "Tahoma", "", ""};
// Indexed by PaperScale, which ClampIndexes keeps within the table after a load. The ratios are
// long side over short side, so 297 / 210 gives about 1.414.
const std::array<float, 3> PaperScaleDef = {-1.0f, 297.0f / 210.0f, 364.0f / 257.0f};
// Indexed by SharkThreshold; a change in the table's length is picked up by ClampIndexes, which
// takes its limit from size().
const std::array<float, 3> SharkThresholdDef = {1.0f, 0.5f, 0.1f};

// Given "d.M.yyyy" the result is ".", given "yyyy-MM-dd" it is "-". A format that holds only
// letters, spaces and quoted words falls through to "/".
QString VadDateSeparatorOf(const QString &ShortFormat)
{
    // The first character that is neither a format letter nor quoted text.
    bool quoted = false;
    for (const QChar c : ShortFormat) {
        // A doubled quote flips the state twice and so leaves it as it was.
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted || c.isLetter())
            continue;
        // A space is passed over, so "d. MMMM yyyy" yields the dot and "d MMMM yyyy" reaches the
        // fallback.
        if (c != u' ')
            return QString(c);
    }
    return QStringLiteral("/");
}

namespace {
// The language folder, the folder and the name of the script Path names
// below the script folder; empty where Path names no "<language>/<folder>/
// <name>.prg" there.
QList<QByteArray> userScriptParts(const QString &Path)
{
    // The prefix is compared as text, so ProgPath has to end with a slash: without it the rest
    // would start with one, split into four parts and be turned down.
    if (ProgPath.isEmpty() || !Path.startsWith(ProgPath))
        return {};
    const QStringList parts = Path.mid(ProgPath.size()).split(u'/');
    // Exactly two folders and a file name are accepted, as in "<language>/<folder>/x.prg"; the
    // extension may be in either case.
    if (parts.size() != 3 || !parts[2].endsWith(QLatin1String(".prg"), Qt::CaseInsensitive))
        return {};
    QList<QByteArray> names;
    for (const QString &p : parts) {
        // An empty part comes from a doubled slash. The dot names would step to the same or the
        // parent folder and so break the fixed depth of three.
        if (p.isEmpty() || p == u"." || p == u"..")
            return {};
        names << QFile::encodeName(p);
    }
    return names;
}

// OpenUserScript; Missing tells a script of the right form whose folder or
// file is not there.
TFolderFile openUserScript(const QString &Path, bool &Missing)
{
    // Set before the first return, so a path of the wrong form is reported as not missing and
    // UserScriptUsable refuses it.
    Missing = false;
    const QList<QByteArray> parts = userScriptParts(Path);
    if (parts.isEmpty())
        return {};
    // The script folder as the program finds it; below it, never a link.
    TFolder dir = TFolder::OpenFollowingLinks(ProgPath);
    // Each folder is opened from the one held before it, not by a joined path. The loop ends at
    // the first that does not open, and dir then carries that folder's error.
    for (int i = 0; i < 2 && dir.IsOpen(); ++i) {
        TFolder sub = dir.Sub(QFile::decodeName(parts[i]));
        dir = std::move(sub);
    }
    if (!dir.IsOpen()) {
        // Only "no such entry" counts as missing. Other errors, such as denied access, leave the
        // flag false and make the script unusable.
        Missing = dir.Error() == ENOENT;
        return {};
    }
    TFolderFile file(dir, QFile::decodeName(parts[2]), TTrust::ProgramFile);
    // A file that is there but was refused leaves the flag false too, which is how callers tell it
    // from an absent one.
    Missing = file.Result() == TNameRead::Missing;
    return file;
}
} // namespace

// Gives back a file that is not open for a wrong path, a missing script and a refused one alike;
// callers must check IsOpen.
TFolderFile OpenUserScript(const QString &Path)
{
    bool missing = false;
    return openUserScript(Path, missing);
}

// An absent script still counts as usable, so RefuseForeignValues keeps a setting whose script is
// not there at the moment.
bool UserScriptUsable(const QString &Path)
{
    bool missing = false;
    // The order matters: the left side runs first and fills missing, which the right side then
    // reads.
    return openUserScript(Path, missing).IsOpen() || missing;
}

// Worked out once during static initialisation from the system's short date format; a later change
// of the system's locale does not reach it by itself.
QString VadDateSeparator = VadDateSeparatorOf(QLocale::system().dateFormat(QLocale::ShortFormat));

namespace sysop {

// Attribute that holds the value of every single-valued key; the array forms of TExchange use
// numbered attributes instead.
const QString kData = QStringLiteral("Data");
// The fixed key of the older scrambled form of the password.
const QString kPasswordKey = QStringLiteral("q7#rT!m&w2x#Fdeey%9k");
// Stored digest: "pbkdf2-sha256:<iterations>:<salt>:<key>", both Base64.
const QString kDigestTag = QStringLiteral("pbkdf2-sha256");
// Written into each new digest, so raising it leaves older digests valid: they are checked with
// the count they carry. It must stay between the two limits below, or fresh digests would not
// check.
constexpr int kIterations = 120000;
// A file may name another count; counts outside this range are not tried.
constexpr int kMinIterations = 1000;
// The upper limit bounds how long one password check can take when the count comes from an edited
// file.
constexpr int kMaxIterations = 2000000;
// Has to be a multiple of 4, because makeDigest fills the salt as 32-bit words.
constexpr int kSaltBytes = 16;
// checkDigest demands exactly this length, so another value would make the digests already stored
// match nothing.
constexpr int kKeyBytes = 32;
// Longest side in pixels that MpMarkResize leaves alone.
constexpr int kMarkMax = 400;

// Shared by makeDigest and checkDigest. The password goes in as UTF-8; another encoding here would
// stop stored digests of non-ASCII passwords from matching.
QByteArray derive(const QString &Password, const QByteArray &Salt, int Iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, Password.toUtf8(), Salt, Iterations,
                                              kKeyBytes);
}

QString makeDigest(const QString &Password)
{
    // 16 / 4 gives four words of random data from the system's generator, read below as 16 bytes.
    std::array<quint32, kSaltBytes / 4> words;
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray salt(reinterpret_cast<const char *>(words.data()), kSaltBytes);
    const QByteArray key = derive(Password, salt, kIterations);
    // Base64 has no colon among its characters, so the text splits back into exactly four parts in
    // checkDigest.
    return kDigestTag + u':' + QString::number(kIterations) + u':' + QString::fromLatin1(salt.toBase64()) + u':' +
           QString::fromLatin1(key.toBase64());
}

bool equalConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of every byte pair and stays 0 only if all are equal. There is
    // no early exit, so the time taken does not show where the first difference lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Looks at the tag only, to tell a digest from the older scrambled form; the remaining fields are
// examined in checkDigest.
bool isDigest(const QString &Stored)
{
    return Stored.startsWith(kDigestTag + u':');
}

// Checks Password against a stored digest; a malformed digest matches nothing.
bool checkDigest(const QString &Stored, const QString &Password)
{
    const QStringList parts = Stored.split(u':');
    if (parts.size() != 4 || parts[0] != kDigestTag)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Rejected before any derivation starts, so a count that is zero, negative or huge costs no
    // time.
    if (!ok || iterations < kMinIterations || iterations > kMaxIterations)
        return false;
    // With this option a character outside the Base64 alphabet makes the result false instead of
    // being skipped.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes)
        return false;
    return equalConstantTime(derive(Password, salt.decoded, iterations), key.decoded);
}

} // namespace sysop

// Reads or writes one key at a time: the option list in Exchange serves both
// directions, so the file's order and the reader cannot drift apart.
class TSysOp::TExchange {
public:
    // Root is borrowed and must outlive the exchange. The direction is fixed for the object's
    // whole life.
    TExchange(TVadXMLItem *Root, bool Load) : root_(Root), load_(Load) {}
    bool IsLoad() const { return load_; }

    // The key's element when loading (null when absent), a new one when saving.
    TVadXMLItem *Item(const QString &Key)
    {
        // The null result is what lets a load keep the current value of a key the file lacks; the
        // methods below simply do nothing then.
        if (load_) {
            const int i = root_->Find(Key);
            return i < 0 ? nullptr : root_->GetItems(i);
        }
        // Saving appends without looking for an existing key, so the root has to start without
        // these keys and Exchange may name each key only once.
        TVadXMLItem *it = root_->Add();
        it->SetName(Key);
        return it;
    }

    void Int(const QString &Key, int &V)
    {
        if (TVadXMLItem *it = Item(Key)) {
            if (load_)
                V = it->GetPropInteger(sysop::kData);
            else
                it->SetPropInteger(sysop::kData, V);
        }
    }
    void Byte(const QString &Key, quint8 &V)
    {
        // Starts from the current value, so an absent key leaves V as it was; a loaded number
        // keeps its low eight bits.
        int i = V;
        Int(Key, i);
        V = static_cast<quint8>(i);
    }
    void Color(const QString &Key, TAlphaColor &V)
    {
        // Colours travel as signed numbers: 0xFFFF0000 is written as -65536 and the cast back
        // restores the same bits.
        int i = static_cast<int>(V);
        Int(Key, i);
        V = static_cast<TAlphaColor>(i);
    }
    void Bool(const QString &Key, bool &V)
    {
        if (TVadXMLItem *it = Item(Key)) {
            if (load_)
                V = it->GetPropBoolean(sysop::kData);
            else
                it->SetPropBoolean(sysop::kData, V);
        }
    }
    void Float(const QString &Key, float &V)
    {
        if (TVadXMLItem *it = Item(Key)) {
            if (load_) {
                // A value outside float's range (or not finite) keeps the old one:
                // it would be written back as "INF" and read as 0.
                const double d = VadStrToFloatDef(it->GetProp(sysop::kData), qQNaN());
                // Text that is no number arrives as NaN through the default and is dropped by the
                // same test.
                if (std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max()))
                    V = static_cast<float>(d);
            } else
                it->SetPropFloat(sysop::kData, V);
        }
    }
    void Text(const QString &Key, QString &V)
    {
        if (TVadXMLItem *it = Item(Key)) {
            if (load_)
                V = it->GetProp(sysop::kData);
            else
                it->SetProp(sysop::kData, V);
        }
    }
    void Rect(const QString &Key, TMarginRect &V)
    {
        // One margin becomes four elements, for example "PrintMarginLeft" to "PrintMarginBottom",
        // each of which may be absent on its own.
        Float(Key + QStringLiteral("Left"), V.Left);
        Float(Key + QStringLiteral("Top"), V.Top);
        Float(Key + QStringLiteral("Right"), V.Right);
        Float(Key + QStringLiteral("Bottom"), V.Bottom);
    }

    // Arrays kept as the attributes "0".."n" of one element; a missing
    // attribute reads as the document's empty value.
    template <size_t N> void BoolAttrs(const QString &Key, std::array<bool, N> &V)
    {
        // An absent element leaves the whole array alone, while a present one overwrites every
        // entry, including those whose attribute is missing.
        if (TVadXMLItem *it = Item(Key))
            for (size_t i = 0; i < N; ++i) {
                if (load_)
                    V[i] = it->GetPropBoolean(QString::number(i));
                else
                    it->SetPropBoolean(QString::number(i), V[i]);
            }
    }
    template <class T, size_t N> void IntAttrs(const QString &Key, std::array<T, N> &V)
    {
        // Entries pass through int in both directions, so unsigned colours appear as negative
        // numbers here as they do in Color.
        if (TVadXMLItem *it = Item(Key))
            for (size_t i = 0; i < N; ++i) {
                if (load_)
                    V[i] = static_cast<T>(it->GetPropInteger(QString::number(i)));
                else
                    it->SetPropInteger(QString::number(i), static_cast<int>(V[i]));
            }
    }
    template <size_t N> void TextAttrs(const QString &Key, std::array<QString, N> &V)
    {
        if (TVadXMLItem *it = Item(Key))
            for (size_t i = 0; i < N; ++i) {
                if (load_)
                    V[i] = it->GetProp(QString::number(i));
                else
                    it->SetProp(QString::number(i), V[i]);
            }
    }

    // One character per flag, "1" true. An absent key and the positions a short
    // text lacks read as Def.
    template <size_t N> void Flags(const QString &Key, std::array<bool, N> &V, bool Def)
    {
        // When saving, Item has already added the element, so the pointer is not null in the
        // branch below.
        TVadXMLItem *it = Item(Key);
        if (!load_) {
            QString s{qsizetype(N), u'0'};
            for (size_t i = 0; i < N; ++i)
                if (V[i])
                    s[qsizetype(i)] = u'1';
            it->SetProp(sysop::kData, s);
            return;
        }
        const QString s = it ? it->GetProp(sysop::kData) : QString();
        // With N = 5, "101" and Def true, the entries become true, false, true, true, true. Any
        // character other than "1" reads as false.
        for (size_t i = 0; i < N; ++i)
            V[i] = qsizetype(i) < s.size() ? s[qsizetype(i)] == u'1' : Def;
    }

private:
    TVadXMLItem *root_;
    bool load_;
};

TSysOp::TSysOp()
{
    // The whole day number of today. Init does not touch this field, so going back to defaults
    // keeps the last backup date.
    LastBackupDate = static_cast<int>(std::trunc(VadEdurAdAdodur(VadNow())));
    // There are no earlier settings to compare with yet, so no restart or font scale update is
    // requested.
    Init(false);
    InitFlow();
}

// Resets the options to their defaults. With CheckDef the old values are compared before they are
// overwritten, to tell the caller whether a restart or a new font scale is due. The set number and
// name, the password, the last backup date and the fields of InitFlow are left as they are.
void TSysOp::Init(bool CheckDef)
{
    RestartSoft = false;
    UpdateFontScale = false;

    const int sysLang = TVadLang::SystemLangID();
    // Only languages 0 and 1 are taken over from the system; any other becomes 1. TaiwanYear
    // further down depends on this value, so it has to be set first.
    LangID = sysLang == 0 || sysLang == 1 ? sysLang : 1;
    StyleFile = QLatin1String(DefaultStyleFile);
    PrintColorMode = 0;
    PaperScale = 1;
    SnapMpMarginScale = {0.03f, 0.03f, 0.03f, 0.03f};
    PrintMargin = {15, 15, 15, 15};
    MpFontScale = 0.95f;
    // Must run before FontScale is reset below, since FontScaleLast keeps the scale that was in
    // use.
    if (CheckDef && FontScale != 1) {
        FontScaleLast = FontScale;
        UpdateFontScale = true;
    } else {
        FontScaleLast = 1;
    }
    FontScale = 1;
    HtmlViewScale = 1;
    DocBackImage = 1;
    DocText = 0;
    MemoEdit = 1;
    SystemSleep = 0;
    FullScreen = 0;
    BackupRemind = 1;
    Agreement = 0;
    Remind.fill(true);
    BackupItem = {true, true, false};
    SoftAgree.fill(0);
    // Each font is compared with its default before it is replaced; one difference is enough to
    // ask for a restart.
    for (size_t i = 0; i < Font.size(); ++i) {
        const QString def = QLatin1String(SysFontDef[i]);
        if (CheckDef && Font[i] != def)
            RestartSoft = true;
        Font[i] = def;
    }
    GBColor = {0xFFFF0000, 0xFF800080, 0xFF008000, 0xFF0000FF};
    MpColorMode = 0;
    BirRecordLoadMode = 1;
    ShowBirDateMode = 0;
    ShowBirPhoto = 1;
    UseBirTag = 0;
    FindYearDays = 3;
    BirRemind = 0;
    BirHide = 0;
    MpMark = QImage();
    MpTitle = MpTitleStr;
    MpTitleColor = 0xFFA9A9A9;
    for (size_t i = 0; i < MpAddress.size(); ++i)
        MpAddress[i] = MpAddressStr[qsizetype(i)];
    MpOpSectPrn = 0;
    ShowFGOrder = 0;
    ShowFlowFGOrder = 0;
    ShowFlowOrder = 0;
    ShowDateGB = 0;
    StartOfWeek = 1;
    EraMode = 1;
    TaiwanYear = LangID == 0;
    ShowMpDate0 = 0;
    for (int i = 0; i < 2; ++i) {
        DateTypeCLShowStr[i] = DateTypeCLStr[i];
        DateTypeTWShowStr[i] = DateTypeTWStr[i];
    }
    UseWordStroke = 0;
    UseWordTS = 1;
    UseWordFive = 0;
    UseWordFiveSound = 0;
    ShakeDivin = 1;
    SharkThreshold = 0;
    GetDivin6Type = 1;
    ShowDivinFGOrder = 0;
    HeadingType = 1;
    Sensitivity = 1;
    CalibrationAngle = 0;
    MagneticAngle = 0;
    StyleIndex = -1;
    FindYearStart = 1900;
    FindYearEnd = 2100;
    ShowProg = false;
    ShowProgLabel = false;
    LastUseTimeZone = 0;
    LastInputDateType = 1;
    LastInputSex = 0;
    LastBirGroup = 1;
    LastBirOrderBy = TBirOrderBy::Name_ASC;
    LastBirSplitX = 96;
    LastBirModify = false;
    LastFocusShow = true;
    LastFGLeftShowType = 0;
    LastFGRightShowType = 1;
    LastTGStarShowType = 1;
    LastMultiDocShow = 1;
    UserMp.fill(QString());
    UserMpPos.fill(0);
    LastMp.fill(0);
    LastMp[2] = 3;
    LastProg.fill(QString());
    WordFindStroke = 11;
    WordFindUseChar = 0;
    WordFindFive.fill(true);
    WordIWordFindFive.fill(false);
    WordYWordFindFive.fill(false);
    WordFindRadical.fill(true);

    // The time zone object is global and may not exist, here as in loading and saving.
    if (GlobeVadTimeZone)
        GlobeVadTimeZone->Init();
}

void TSysOp::InitFlow()
{
    quint16 y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    // The clock is read once, so the date and the hour belong to the same moment even around
    // midnight.
    const double now = VadNow();
    VadDecodeDate(now, y, m, d);
    VadDecodeTime(now, h, n, s, ms);
    DateType = 1;
    YearStart = y;
    // The year range covers three years, 2024 to 2026 for instance, while the month, day and hour
    // ranges start as a single unit.
    YearEnd = y + 2;
    MonthYear = y;
    MonthStart = MonthEnd = m;
    DayYear = y;
    DayMonth = m;
    DayStart = DayEnd = d;
    HourYear = y;
    HourMonth = m;
    HourDay = d;
    HourStart = HourEnd = h;
}

// The sequence of calls is the order of elements in a saved file; loading finds keys by name and
// does not depend on it. Code that must differ by direction asks IsLoad. A new option needs one
// line here and, as a rule, a default in Init so that older files without the key give a defined
// value.
void TSysOp::Exchange(TExchange &Io)
{
    Io.Int(QStringLiteral("LangID"), LangID);
    if (Io.IsLoad()) {
        // An absent key clears the lock; the older scrambled form is turned into
        // a digest at once and written as one on the next save.
        QString stored;
        Io.Text(QStringLiteral("Password"), stored);
        // Remembered so that Change can report the set as worth writing, even when no option was
        // altered.
        FScrambledRead = !stored.isEmpty() && !sysop::isDigest(stored);
        if (stored.isEmpty())
            FPasswordDigest.clear();
        else if (!FScrambledRead)
            FPasswordDigest = stored;
        else
            SetPassword(DecodeStr(stored, sysop::kPasswordKey, 4));
    } else {
        Io.Text(QStringLiteral("Password"), FPasswordDigest);
    }
    Io.Text(QStringLiteral("StyleFile"), StyleFile);
    Io.Int(QStringLiteral("PrintColorMode"), PrintColorMode);
    Io.Int(QStringLiteral("PaperScale"), PaperScale);
    Io.Rect(QStringLiteral("SnapMpMarginScale"), SnapMpMarginScale);
    Io.Rect(QStringLiteral("PrintMargin"), PrintMargin);
    Io.Float(QStringLiteral("MpFontScale"), MpFontScale);
    // Every chart's text size is this times its cell: none or a giant is no scale.
    if (Io.IsLoad() && !(MpFontScale > 0 && MpFontScale <= MaxMpFontScale))
        MpFontScale = 0.95f;
    Io.Float(QStringLiteral("FontScale"), FontScale);
    // The key differs from the field's name; an element called "HtmlViewScale" is not read.
    Io.Float(QStringLiteral("HtmlViewScale1"), HtmlViewScale);
    Io.Int(QStringLiteral("DocBackImage"), DocBackImage);
    Io.Int(QStringLiteral("DocText"), DocText);
    Io.Int(QStringLiteral("MemoEdit"), MemoEdit);
    Io.Int(QStringLiteral("SystemSleep"), SystemSleep);
    Io.Int(QStringLiteral("FullScreen"), FullScreen);
    Io.Int(QStringLiteral("BackupRemind"), BackupRemind);
    Io.Int(QStringLiteral("Agreement"), Agreement);
    Io.BoolAttrs(QStringLiteral("Remind"), Remind);
    Io.BoolAttrs(QStringLiteral("BackupItem"), BackupItem);
    Io.IntAttrs(QStringLiteral("SoftAgree"), SoftAgree);
    for (size_t i = 0; i < Font.size(); ++i)
        Io.Text(QStringLiteral("Font") + QString::number(i), Font[i]);
    Io.IntAttrs(QStringLiteral("GBColor"), GBColor);
    Io.Int(QStringLiteral("MpColorMode"), MpColorMode);
    // Runs only after the text scale has been checked and the fonts have been read, because both
    // are handed to the drawing code here. Saving leaves those globals alone.
    if (Io.IsLoad())
        SetDrawingDefaults();
    Io.Int(QStringLiteral("BirRecordLoadMode"), BirRecordLoadMode);
    Io.Int(QStringLiteral("ShowBirDateMode"), ShowBirDateMode);
    Io.Int(QStringLiteral("ShowBirPhoto"), ShowBirPhoto);
    Io.Int(QStringLiteral("UseBirTag"), UseBirTag);
    Io.Int(QStringLiteral("FindYearDays"), FindYearDays);
    Io.Int(QStringLiteral("BirRemind"), BirRemind);
    Io.Int(QStringLiteral("BirHide"), BirHide);
    // Handled by direction because the image has to be converted to text and back. An absent key
    // keeps the present image.
    if (Io.IsLoad()) {
        if (TVadXMLItem *it = Io.Item(QStringLiteral("MpMark"))) {
            BitmapFromString(MpMark, it->GetProp(sysop::kData));
            MpMarkResize();
        }
    } else {
        // The member itself is scaled down, not a copy, so building the written form can change
        // MpMark.
        MpMarkResize();
        QString s = BitmapToString(MpMark);
        Io.Text(QStringLiteral("MpMark"), s);
    }
    Io.Text(QStringLiteral("MpTitle"), MpTitle);
    Io.Color(QStringLiteral("MpTitleColor"), MpTitleColor);
    for (size_t i = 0; i < MpAddress.size(); ++i)
        Io.Text(QStringLiteral("MpAddress") + QString::number(i), MpAddress[i]);
    // Loading may replace the number of the set being read; LoadFromFile keeps the old one to fall
    // back on.
    Io.Int(QStringLiteral("MpOpSectSrn"), MpOpSectSrn);
    Io.Int(QStringLiteral("MpOpSectPrn"), MpOpSectPrn);
    Io.Text(QStringLiteral("MpOpSectName"), MpOpSectName);
    Io.Int(QStringLiteral("ShowFGOrder"), ShowFGOrder);
    Io.Int(QStringLiteral("ShowFlowFGOrder"), ShowFlowFGOrder);
    Io.Int(QStringLiteral("ShowFlowOrder"), ShowFlowOrder);
    Io.Int(QStringLiteral("ShowDateGB"), ShowDateGB);
    Io.Byte(QStringLiteral("StartOfWeek"), StartOfWeek);
    Io.Byte(QStringLiteral("EraMode"), EraMode);
    Io.Bool(QStringLiteral("TaiwanYear"), TaiwanYear);
    Io.Byte(QStringLiteral("ShowMpDate0"), ShowMpDate0);
    // The two pairs interleaved: CL 0, TW 0, CL 1, TW 1.
    for (int i = 0; i < 2; ++i) {
        Io.Text(QStringLiteral("DateTypeCLShow") + QString::number(i), DateTypeCLShowStr[i]);
        Io.Text(QStringLiteral("DateTypeTWShow") + QString::number(i), DateTypeTWShowStr[i]);
    }
    Io.Int(QStringLiteral("UseWordStroke"), UseWordStroke);
    Io.Int(QStringLiteral("UseWordTS"), UseWordTS);
    Io.Int(QStringLiteral("UseWordFive"), UseWordFive);
    Io.Int(QStringLiteral("UseWordFiveSound"), UseWordFiveSound);
    Io.Int(QStringLiteral("ShakeDivin"), ShakeDivin);
    Io.Int(QStringLiteral("SharkThreshold"), SharkThreshold);
    Io.Int(QStringLiteral("GetDivin6Type"), GetDivin6Type);
    Io.Int(QStringLiteral("ShowDivinFGOrder"), ShowDivinFGOrder);
    Io.Int(QStringLiteral("HeadingType"), HeadingType);
    Io.Int(QStringLiteral("Sensitivity"), Sensitivity);
    Io.Float(QStringLiteral("CalibrationAngle"), CalibrationAngle);
    Io.Float(QStringLiteral("MagneticAngle"), MagneticAngle);
    Io.Int(QStringLiteral("StyleIndex"), StyleIndex);
    Io.Int(QStringLiteral("FindYearStart"), FindYearStart);
    Io.Int(QStringLiteral("FindYearEnd"), FindYearEnd);
    Io.Int(QStringLiteral("DateType"), DateType);
    Io.Int(QStringLiteral("YearStart"), YearStart);
    Io.Int(QStringLiteral("YearEnd"), YearEnd);
    Io.Int(QStringLiteral("MonthYear"), MonthYear);
    Io.Int(QStringLiteral("MonthStart"), MonthStart);
    Io.Int(QStringLiteral("MonthEnd"), MonthEnd);
    Io.Int(QStringLiteral("DayYear"), DayYear);
    Io.Int(QStringLiteral("DayMonth"), DayMonth);
    Io.Int(QStringLiteral("DayStart"), DayStart);
    Io.Int(QStringLiteral("DayEnd"), DayEnd);
    Io.Int(QStringLiteral("HourYear"), HourYear);
    Io.Int(QStringLiteral("HourMonth"), HourMonth);
    Io.Int(QStringLiteral("HourDay"), HourDay);
    Io.Int(QStringLiteral("HourStart"), HourStart);
    Io.Int(QStringLiteral("HourEnd"), HourEnd);
    Io.Bool(QStringLiteral("ShowProg"), ShowProg);
    Io.Bool(QStringLiteral("ShowProgLabel"), ShowProgLabel);
    // The prefix "Last" has a meaning beyond the name: StoredForm leaves such keys out of the
    // settings, so Change reports them as remembered values. Renaming a key across that prefix
    // changes how its edits are treated.
    Io.Int(QStringLiteral("LastUseTimeZone"), LastUseTimeZone);
    Io.Int(QStringLiteral("LastInputDateType"), LastInputDateType);
    Io.Int(QStringLiteral("LastInputSex"), LastInputSex);
    Io.Int(QStringLiteral("LastBirGroup"), LastBirGroup);
    int orderBy = static_cast<int>(LastBirOrderBy);
    Io.Int(QStringLiteral("LastBirOrderBy"), orderBy);
    // The number is limited before it becomes the enumeration, so a value from the file cannot
    // name an order that does not exist.
    LastBirOrderBy = static_cast<TBirOrderBy>(std::clamp(orderBy, 0, BirOrderByCount - 1));
    Io.Float(QStringLiteral("LastBirSplitX"), LastBirSplitX);
    Io.Bool(QStringLiteral("LastBirModify"), LastBirModify);
    Io.Bool(QStringLiteral("LastFocusShow"), LastFocusShow);
    Io.Int(QStringLiteral("LastBackupDate"), LastBackupDate);
    Io.Int(QStringLiteral("LastFGLeftShowType"), LastFGLeftShowType);
    Io.Int(QStringLiteral("LastFGRightShowType"), LastFGRightShowType);
    Io.Int(QStringLiteral("LastTGStarShowType"), LastTGStarShowType);
    Io.Int(QStringLiteral("LastMultiDocShow"), LastMultiDocShow);
    Io.TextAttrs(QStringLiteral("UserMp"), UserMp);
    Io.IntAttrs(QStringLiteral("UserMpPos"), UserMpPos);
    Io.IntAttrs(QStringLiteral("LastMp"), LastMp);
    Io.TextAttrs(QStringLiteral("LastProg"), LastProg);
    Io.Int(QStringLiteral("WordFindStroke"), WordFindStroke);
    Io.Int(QStringLiteral("WordFindUseChar"), WordFindUseChar);
    Io.Flags(QStringLiteral("WordFindFive"), WordFindFive, true);
    Io.Flags(QStringLiteral("WordIWordFindFive"), WordIWordFindFive, false);
    Io.Flags(QStringLiteral("WordYWordFindFive"), WordYWordFindFive, false);
    Io.Flags(QStringLiteral("WordFindRadical"), WordFindRadical, true);
}

// Const because it changes only globals of the drawing code, not this object.
void TSysOp::SetDrawingDefaults() const
{
    GlobelMpFontScale = MpFontScale;
    DefFontName = Font[1];
}

void TSysOp::ClampIndexes()
{
    // Both are table indexes; a hand-edited file must not reach past the table.
    PaperScale = std::clamp(PaperScale, 0, int(PaperScaleDef.size()) - 1);
    // With three entries the range is 0 to 2: 7 becomes 2 and -1 becomes 0.
    SharkThreshold = std::clamp(SharkThreshold, 0, int(SharkThresholdDef.size()) - 1);
}

void TSysOp::RefuseForeignValues()
{
    // An empty style name is accepted as it is. A refused one is noted together with its
    // replacement, so the caller can tell the user what was swapped.
    if (!StyleFile.isEmpty() && !StoredStyleUsable(StyleFile)) {
        RefusedValues << TRefusedValue{QStringLiteral("StyleValueUnused"), {StyleFile, QLatin1String(DefaultStyleFile)}};
        StyleFile = QLatin1String(DefaultStyleFile);
    }
    // The module's own charts then, as before any script was chosen.
    for (size_t m = 0; m < UserMp.size(); ++m)
        if (!UserMp[m].isEmpty() && !UserScriptUsable(UserMp[m])) {
            // Noted before the text is cleared. The three arrays run in parallel by module, so the
            // position and the last chart are reset together with the script.
            RefusedValues << TRefusedValue{QStringLiteral("UserScriptUnused"), {UserMp[m]}};
            UserMp[m].clear();
            UserMpPos[m] = 0;
            LastMp[m] = 0;
        }
}

// Reads a set over the current values without calling Init, so whatever the file lacks stays as it
// was. A file that cannot be read or parsed raises an error before any option is changed, apart
// from an empty set name being filled in.
void TSysOp::LoadFromFile(const QString &FileName)
{
    // Emptied first, so that afterwards the list describes this load only.
    RefusedValues.clear();
    FScrambledRead = false;
    const TFolder folder = FolderOfPath(FileName);
    // A missing file is no error: only the name is made up, counting from 1, so set 0 is called
    // number 1.
    if (KindAt(folder, NameOfPath(FileName)) == TPathKind::None) {
        MpOpSectName = VadFormat(Translate(QStringLiteral("MpOpSect")), {MpOpSectSrn + 1});
        return;
    }
    TVadXMLDocument doc;
    try {
        doc.LoadSettingsFile(folder, NameOfPath(FileName), NameTrust(TProgramName::SysOpSet));
    } catch (const EVadError &e) {
        // A set whose file cannot be read still has a name.
        if (MpOpSectName.isEmpty())
            MpOpSectName = VadFormat(Translate(QStringLiteral("MpOpSect")), {MpOpSectSrn + 1});
        // Unreadable, not malformed: nothing to keep aside.
        if (!dynamic_cast<const EVadFileError *>(&e))
            FBadFile = QFileInfo(FileName).absoluteFilePath();
        throw;
    }
    // The file has now been parsed, so an earlier failure no longer obliges SaveToFile to put it
    // aside.
    if (FBadFile == QFileInfo(FileName).absoluteFilePath())
        FBadFile.clear();
    TVadXMLItem *root = doc.Root();
    if (!root->HasChildren())
        return;
    if (GlobeVadTimeZone)
        GlobeVadTimeZone->LoadFromXML(root);
    TExchange io(root, true);
    // Taken before Exchange overwrites it. If the file's number is out of range this one is used,
    // wrapped into 0 to OpSectCount - 1.
    const int set = MpOpSectSrn;
    Exchange(io);
    // A set number the file cannot mean keeps the set it was read as.
    if (MpOpSectSrn < 0 || MpOpSectSrn >= OpSectCount)
        MpOpSectSrn = FloorMod(set, OpSectCount);
    // Both checks need the loaded values and so follow Exchange.
    ClampIndexes();
    RefuseForeignValues();
}

void TSysOp::SaveToFile(const QString &FileName)
{
    // A file that failed to load is kept for inspection, not written over.
    const QString abs = QFileInfo(FileName).absoluteFilePath();
    const TFolder folder = FolderOfPath(FileName);
    // Paths are compared in absolute form, as LoadFromFile stored them; saving to any other file
    // is not affected.
    if (!FBadFile.isEmpty() && FBadFile == abs) {
        // If the file has vanished there is nothing to keep. When putting it aside fails, the
        // error leaves FBadFile set, so the next save tries again instead of overwriting.
        if (KindAt(folder, NameOfPath(FileName)) != TPathKind::None && KeepFileAside(folder, NameOfPath(FileName)).isEmpty())
            throw EVadFileError(QStringLiteral("Cannot keep the unreadable file \"%1\".").arg(abs));
        FBadFile.clear();
    }
    TVadXMLDocument doc;
    writtenForm(doc);
    doc.SaveToFile(folder, NameOfPath(FileName), false);
    // Only a save to the current set's own file renews the snapshot; writing a copy elsewhere must
    // not make unsaved changes look stored.
    if (abs == QFileInfo(SysOpSectPathFile(MpOpSectSrn)).absoluteFilePath()) {
        // Cleared before TakeAsStored, which copies this flag; the file just written holds no
        // scrambled password.
        FScrambledRead = false;
        TakeAsStored();
    }
}

// Builds the XML for both SaveToFile and StoredForm, so what Change compares is what a save would
// write. Doc should be fresh, since keys are appended.
void TSysOp::writtenForm(TVadXMLDocument &Doc)
{
    TVadXMLItem *root = Doc.Root();
    root->SetName(QStringLiteral("TSysOp"));
    if (GlobeVadTimeZone)
        GlobeVadTimeZone->SaveToXML(root);
    TExchange io(root, false);
    Exchange(io);
}

// Whole is the complete text and Settings the same without the "Last" keys, which allows Change to
// tell a real setting from a remembered place.
void TSysOp::StoredForm(QByteArray &Whole, QByteArray &Settings)
{
    TVadXMLDocument doc;
    writtenForm(doc);
    TVadXMLItem *root = doc.Root();
    // Taken before the loop below removes elements from the same document.
    Whole = doc.XMLString().toUtf8();
    // Counts down so that a removal does not shift the elements still to be visited.
    for (int i = root->GetCount() - 1; i >= 0; --i)
        if (root->GetItems(i)->Name().startsWith(QLatin1String("Last")))
            root->DelItem(root->GetItems(i));
    Settings = doc.XMLString().toUtf8();
}

// Neither LoadFromFile nor OpLoad calls this. After a load the caller has to, or Change goes on
// comparing with the earlier snapshot.
void TSysOp::TakeAsStored()
{
    FStoredName = QFileInfo(SysOpSectPathFile(MpOpSectSrn)).absoluteFilePath();
    StoredForm(FStoredWhole, FStoredSettings);
    FStoredScrambled = FScrambledRead;
}

// Setting outranks Remembered: the text without the "Last" keys is compared first, and the
// complete text only when that is equal.
TSysOp::TChange TSysOp::Change()
{
    // A snapshot of another set, or none at all, says nothing about this one, so the set counts as
    // changed.
    if (FStoredName != QFileInfo(SysOpSectPathFile(MpOpSectSrn)).absoluteFilePath())
        return TChange::Setting;
    QByteArray whole, settings;
    StoredForm(whole, settings);
    if (settings != FStoredSettings)
        return TChange::Setting;
    // The file still holds the password's reversible form: written as a
    // digest where it can be, as a remembered place is.
    return whole != FStoredWhole || FStoredScrambled ? TChange::Remembered : TChange::None;
}

QString TSysOp::SysOpSectPathFile(int SectNo1)
{
    // The number wraps, so -1 names the last set and OpSectCount names set 0 again.
    return HeldPath(DocFolder(), ProgramFileName(TProgramName::SysOpSet, FloorMod(SectNo1, OpSectCount)));
}

bool TSysOp::OpFileExist() const
{
    return KindAt(DocFolder(), NameOfPath(SysOpSectPathFile(MpOpSectSrn))) != TPathKind::None;
}

void TSysOp::OpLoad(bool SetSleep)
{
    // An error from the load leaves at once, and neither the sleep setting nor the window is
    // touched.
    LoadFromFile(SysOpSectPathFile(MpOpSectSrn));
    if (SetSleep)
        SetSystemSleep();
    SetFullScreen();
}

void TSysOp::OpSave()
{
    // The options are applied to the system only after the file has been written; a failed save
    // raises before that.
    SaveToFile(SysOpSectPathFile(MpOpSectSrn));
    SetSystemSleep();
    SetFullScreen();
}

void TSysOp::SetFullScreen()
{
    // Without a widget application, as in a console run, there are no windows to ask for.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QMainWindow *main = nullptr;
    // The first main window found is used; if there is none, main ends as null.
    for (QWidget *w : QApplication::topLevelWidgets())
        if ((main = qobject_cast<QMainWindow *>(w)))
            break;
    if (!main)
        return;
    const bool on = FullScreen != 0;
    const Qt::WindowFlags extra = Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint;
    const Qt::WindowFlags flags = on ? main->windowFlags() | extra : main->windowFlags() & ~extra;
    // Flags are set only when they differ, which spares the window a needless hide and show.
    if (flags != main->windowFlags()) {
        // Changing the flags hides a shown window.
        const bool shown = main->isVisible();
        main->setWindowFlags(flags);
        if (shown)
            main->show();
    }
    // Only the full-screen bit is changed, so a maximised window keeps that state underneath.
    main->setWindowState(on ? main->windowState() | Qt::WindowFullScreen
                            : main->windowState() & ~Qt::WindowFullScreen);
}

QString TSysOp::HtmlorText(const QString &Str) const
{
    return IsHtmlEdit() ? Str : HTMLToText(Str, 1);
}

// The sign carries the meaning: a positive result is a number of records, a negative one a number
// of days. Mode 1 gives 200 and mode 5 gives 1000, while mode 6 with FindYearDays 3 gives -3. Zero
// or a negative mode sets no limit.
int TSysOp::BirRecordLoadMax() const
{
    if (BirRecordLoadMode <= 0)
        return INT_MAX;
    // Hand-edited numbers must not overflow: a year holds at most 366 days,
    // and a load mode past the last one loads everything.
    if (BirRecordLoadMode == 6)
        return -std::clamp(FindYearDays, 0, 366);
    // The largest mode that can be multiplied is 10737418; anything above it would overflow int.
    if (BirRecordLoadMode > INT_MAX / 200)
        return INT_MAX;
    return BirRecordLoadMode * 200;
}

bool TSysOp::TodayAgree() const
{
    // Carries the time of day as a fraction. At 100.75 an entry of 100 leaves 0.75, which
    // truncates to 0 and matches, while 99 leaves 1.75 and does not.
    const double now = VadEdurAdAdodur(VadNow());
    return std::any_of(SoftAgree.begin(), SoftAgree.end(), [now](int d) { return std::trunc(now - d) == 0; });
}

void TSysOp::MpMarkResize()
{
    // A null image has width and height 0 and returns here, which also keeps the division below
    // from meeting a zero.
    const int w = MpMark.width(), h = MpMark.height();
    if (w <= sysop::kMarkMax && h <= sysop::kMarkMax)
        return;
    // One factor for both sides keeps the proportions: 1000 by 500 gives 0.4 and ends as 400 by
    // 200. A second call then changes nothing.
    const double f = double(sysop::kMarkMax) / std::max(w, h);
    // A very thin image could round to nothing: 4000 by 3 gives a height of 0.3, so each side is
    // held at 1 or more.
    const int nw = std::max(1, int(std::nearbyint(w * f)));
    const int nh = std::max(1, int(std::nearbyint(h * f)));
    MpMark = MpMark.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int TSysOp::NowMpColorMode() const
{
    // Mode 1 is fixed, mode 2 follows the theme at the time of the call, and every other value
    // gives 0.
    if (MpColorMode == 1 || (MpColorMode == 2 && ThemeKind() == TThemeKind::Dark))
        return 1;
    return 0;
}

// An empty text removes the lock. Each call draws a new salt, so setting the same password again
// gives another digest and Change reports a changed setting.
void TSysOp::SetPassword(const QString &Value)
{
    if (Value.isEmpty())
        FPasswordDigest.clear();
    else
        FPasswordDigest = sysop::makeDigest(Value);
}

bool TSysOp::CheckPassword(const QString &Value) const
{
    // Without a password any input passes, the empty one included.
    if (FPasswordDigest.isEmpty())
        return true;
    // Repeats the full derivation on each call, so this is slow by design of the digest and
    // unsuited to a check on every keystroke.
    return sysop::checkDigest(FPasswordDigest, Value);
}
