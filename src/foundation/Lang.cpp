/*
 * Keeps the key-to-text tables of four languages, switches between them and puts the texts of
 * screens into the current one. SetLangID drives a change: it selects the table, then reloads Qt's
 * texts and the vocabulary, then has each registered item rebuild itself. FPath picks the source
 * throughout: files in language folders when it is set, otherwise embedded texts and Chinese
 * character conversion. The free function Translate finds its table through a shared list of live
 * TLang objects. An object made without a path has no tables until InitLang or AddLang is called.
 */
#include "foundation/Lang.h"

#include "foundation/Consts.h"
#include "foundation/FuncC2C.h"
#include "foundation/LangStr.h"
#include "foundation/FileTrust.h"
#include "foundation/FolderReader.h"
#include "foundation/VadError.h"
#include "foundation/XML.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QMetaProperty>
#include <QtCore/QStringConverter>
#include <QtCore/QThread>
#include <QtCore/QTranslator>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

// Indexed by language id, like the other arrays of size LangIDCount, so the order of the entries
// must match the ids.
const QString LangIDStr[LangIDCount] = {QStringLiteral("tw"), QStringLiteral("cn"), QStringLiteral("jp"),
                                        QStringLiteral("en_")};
const QString GoogleLangStr[LangIDCount] = {QStringLiteral("zh-TW"), QStringLiteral("zh-CN"), QStringLiteral("ja-JP"),
                                            QStringLiteral("en")};

namespace {

// Qt's own texts (file dialog, standard buttons) in the language just set, from
// Qt's translations when they are installed; the default locale (file types,
// dates of the file dialogs) follows the language too.
void langLoadQtTranslation(int LangID)
{
    // LangID is used as an index unchecked; SetLangID brings it into range before calling.
    static const char *const qtNames[LangIDCount] = {"zh_TW", "zh_CN", "ja", "en"};
    QLocale::setDefault(QLocale(QLatin1String(qtNames[LangID])));
    static std::unique_ptr<QTranslator> current;
    if (!QCoreApplication::instance())
        return;
    // The old translator goes before the new one is loaded, so when loading fails Qt shows its
    // built-in texts rather than those of the previous language.
    current.reset(); // a translator leaves the application when freed
    auto t = std::make_unique<QTranslator>();
    if (t->load(QStringLiteral("qtbase_") + QLatin1String(qtNames[LangID]),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The application does not take ownership of a translator; the static pointer keeps it
        // alive while it is installed.
        QCoreApplication::installTranslator(t.get());
        current = std::move(t);
    }
}

QString langToSimplified(const QString &Str)
{
    // Characters are converted first, so the word replacement is given text that is already
    // Simplified.
    return MainlandWordsOf(ConvertTW2CN(Str));
}

// The Simplified table: the mainland's words, except in the lines that hold names
// scripts use (the menu syntax keywords, the reference note's variable), which
// are converted character by character only, as script names are.
QString langSimplifiedTable(const QString &TW)
{
    static const char *const scriptNames[] = {"MenuSyntax_", "_DocRefMsg=", "DocRefMsg="};
    QStringList lines = TW.split(QLatin1Char('\n'));
    for (QString &l : lines) {
        bool names = false;
        for (const char *p : scriptNames)
            names = names || l.startsWith(QLatin1String(p));
        l = names ? ConvertTW2CN(l) : langToSimplified(l);
    }
    return lines.join(QLatin1Char('\n'));
}

// Live language objects; the newest serves Translate.
QList<TLang *> &langLiveObjects()
{
    // A static inside the function is built on first use, so language objects may be created
    // during static initialisation in any order.
    static QList<TLang *> langs;
    return langs;
}

std::vector<TVadLang::TTranslateHook> &langTranslateHooks()
{
    static std::vector<TVadLang::TTranslateHook> hooks;
    return hooks;
}

// Atomic because a guard taken on the main thread may be released on the worker that was given it.
std::atomic<int> langVocabularyUsers{0};

QStringList langSplitLines(const QString &Text)
{
    // Accepts both line endings. Empty lines at the end are dropped but inner ones stay: "a", "",
    // "b", "" becomes "a", "", "b".
    QStringList lines = Text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Far past any text file of a language.
constexpr qint64 LangFileMaxBytes = 16 << 20;

// A text file: encoding from its byte-order mark, else UTF-8.
bool langReadTextFile(const QString &FileName, QString &Text)
{
    // Only the program's own file: another user's is passed over as a missing one.
    TFolderFile f = OpenFileNoFollow(FileName, TTrust::ProgramFile);
    // Failed is let through to ReadAll instead of being reported as a missing file, so that a read
    // error can end in the exception below.
    if (f.Result() != TNameRead::Read && f.Result() != TNameRead::Failed)
        return false;
    QByteArray data;
    if (!f.ReadAll(data, LangFileMaxBytes))
        throw EVadFileError(QStringLiteral("Cannot read file %1").arg(FileName));
    const auto enc = QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(enc, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    Text = decoder.decode(data);
    // ConvertInitialBom leaves the mark in the decoded text; if it stayed, it would become part of
    // the first key.
    if (Text.startsWith(QChar(0xFEFF)))
        Text.remove(0, 1);
    return true;
}

// Qt's names of the roles the translatable properties have: caption, hint, group title.
const char *const LangQtTextProps[] = {"windowTitle", "toolTip", "title", "placeholderText"};



// Name of a screen for its language file.
QString langScreenName(const QObject *Form)
{
    return Form->objectName().isEmpty() ? QString::fromLatin1(Form->metaObject()->className()) : Form->objectName();
}

// Caption property of a screen: "Caption" when it has one, else Qt's window title.
const char *langCaptionProp(const QObject *Form)
{
    return Form->metaObject()->indexOfProperty("Caption") >= 0 ? "Caption" : "windowTitle";
}

// Every writable string property of Obj that holds translatable text.
QList<QMetaProperty> langTextProps(const QObject *Obj)
{
    // Inherited properties are included. The type test passes over string lists, even one with an
    // accepted name such as Lines.
    QList<QMetaProperty> props;
    const QMetaObject *mo = Obj->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (p.isWritable() && p.metaType().id() == QMetaType::QString &&
            TVadLang::UsePropName(QString::fromLatin1(p.name())))
            props.append(p);
    }
    return props;
}

// Objects below Root, depth first in child order.
void langCollect(QObject *Root, QList<QObject *> &Out)
{
    // Each object comes before its own children; Root itself is not added, so a caller that wants
    // it must add it.
    for (QObject *c : Root->children()) {
        Out.append(c);
        langCollect(c, Out);
    }
}

} // namespace

// ---------------------------------------------------------------- TLang

TLang::TLang(QObject *AOwner) : QObject(AOwner)
{
    // Appending makes this object the one Translate asks. When it is destroyed, the newest of the
    // remaining objects takes over again.
    langLiveObjects().append(this);
}

TLang::~TLang()
{
    langLiveObjects().removeOne(this);
}

void TLang::AddLang(const QString &Code, const QStringList &Lines)
{
    TTable t;
    t.Lines = Lines;
    // The split is at the first "=", so "A=1=2" gives key A and text "1=2", and blanks around the
    // key count as part of it. Lines without "=" get no entry in Values but remain in Lines, which
    // LangLines returns.
    for (const QString &l : Lines) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = l.left(eq);
        if (!t.Values.contains(key))
            t.Values.insert(key, l.mid(eq + 1));
    }
    FResources.insert(Code, std::move(t));
}

bool TLang::HasLang(const QString &Code) const
{
    return FResources.contains(Code);
}

QStringList TLang::LangLines(const QString &Code) const
{
    const auto it = FResources.constFind(Code);
    return it == FResources.constEnd() ? QStringList() : it->Lines;
}

// Text is left untouched on failure. Before SetLang has been called FLang is empty, so the lookup
// normally finds no table.
bool TLang::Lookup(const QString &Key, QString &Text) const
{
    const auto it = FResources.constFind(FLang);
    if (it == FResources.constEnd())
        return false;
    const auto v = it->Values.constFind(Key);
    if (v == it->Values.constEnd())
        return false;
    Text = *v;
    return true;
}

QString Translate(const QString &Key)
{
    QString text;
    const QList<TLang *> &langs = langLiveObjects();
    // Only the newest object is asked; an entry missing there is not sought in older ones.
    if (langs.isEmpty() || !langs.last()->Lookup(Key, text) || text.isEmpty())
        text = Key;
    // Runs after the fallback, so a key that stands in for its own text gets its line breaks too.
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return text;
}

// ---------------------------------------------------------------- TVadLangItem

TVadLangItem::TVadLangItem(TVadLang *Parent1) : Parent(Parent1)
{
    // Only registers the item. InitLang is not called here, so an item that needs its table before
    // the next language change must fill it itself.
    if (Parent)
        Parent->LangItem.append(this);
}

TVadLangItem::~TVadLangItem()
{
    // Freed by someone else than the owner: leave no dangling entry behind.
    if (Parent)
        Parent->LangItem.removeOne(this);
    Parent = nullptr;
}

// ---------------------------------------------------------------- TVadVocabularyUse

bool VadIsMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// FHeld is settled once, at construction, so the destructor takes back exactly what was added,
// whatever thread it runs on.
TVadVocabularyUse::TVadVocabularyUse() : FHeld(VadIsMainThread())
{
    if (FHeld)
        ++langVocabularyUsers;
}

TVadVocabularyUse::~TVadVocabularyUse()
{
    if (FHeld)
        --langVocabularyUsers;
}

int TVadVocabularyUse::Count()
{
    return langVocabularyUsers.load();
}

// ---------------------------------------------------------------- TVadLang

TVadLang::TVadLang(QObject *AOwner) : TLang(AOwner) {}

// Loads the tables but selects no language: FLangID stays -1 until SetLangID is called.
TVadLang::TVadLang(QObject *AOwner, const QString &PathName) : TVadLang(AOwner)
{
    FPath = PathName;
    InitLang();
}

TVadLang::~TVadLang()
{
    // Each item's destructor would remove itself from LangItem. Working on a copy and clearing
    // Parent first keeps the list from changing during the loop and the items from reaching into a
    // half-destroyed owner.
    const QList<TVadLangItem *> items = LangItem;
    LangItem.clear();
    for (TVadLangItem *item : items) {
        item->Parent = nullptr;
        delete item;
    }
}

int TVadLang::SystemLangID()
{
    return SystemLangID(QLocale::system().name());
}

int TVadLang::SystemLangID(const QString &LocaleName)
{
    const QString &s = LocaleName;
    // Prefixes are compared case-sensitively, whole names without regard to case. So "zh-Hant-HK"
    // gives 0 by prefix, "zh-cn" gives 1 as a whole name, and "fr_FR" matches nothing and gives 3.
    auto starts = [&s](std::initializer_list<const char *> l) {
        for (const char *p : l)
            if (s.startsWith(QLatin1String(p)))
                return true;
        return false;
    };
    auto equals = [&s](std::initializer_list<const char *> l) {
        for (const char *p : l)
            if (s.compare(QLatin1String(p), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (starts({"zh-Hant", "zh_TW", "zh_HK", "zh_MO"}) || equals({"zh-TW", "zh-HK", "zh-MO"}))
        return 0;
    if (starts({"zh-Hans", "zh_CN", "zh_SG"}) || equals({"zh-CN", "zh-SG"}))
        return 1;
    if (equals({"ja-JP", "ja_JP", "jp", "ja", "jpn"}) || starts({"ja-"}))
        return 2;
    return 3;
}

bool TVadLang::SetLangID(int Value)
{
    // Comes before the thread and guard tests: asking for the current language rewrites nothing,
    // so it succeeds even while a reader is active.
    if (Value == FLangID)
        return true;
    // The arrays are read without locks: only the main thread rewrites them, and
    // never while a reader holds the guard.
    if (!VadIsMainThread() || TVadVocabularyUse::Count() > 0)
        return false;
    // An id such as 7 becomes 1 only here, after the comparison above, so passing 7 while language
    // 1 is current still reloads everything.
    FLangID = Value >= 0 && Value < LangIDCount ? Value : 1;
    // Has to precede InitConst, which looks up the house system names in the current table, and
    // the items, whose InitLang may call Translate.
    SetLang(LangIDStr[FLangID]);
    langLoadQtTranslation(FLangID);
    InitConst();
    // An item's InitLang may register further items: walk by index.
    for (qsizetype i = 0; i < LangItem.size(); ++i)
        LangItem[i]->InitLang();
    return true;
}

QString TVadLang::ConvertC2C(const QString &Str, bool DefTW) const
{
    if (Str.isEmpty())
        return Str;
    // -1 means no language has been set yet and is treated as Simplified. Japanese and English
    // fall through to the Traditional branch below.
    if (FLangID == 1 || FLangID == -1)
        return langToSimplified(Str);
    return DefTW ? Str : ConvertCN2TW(Str);
}


void TVadLang::InitConst()
{
    if (!FPath.isEmpty()) {
        // With a folder set, a language must have been chosen first: for id -1 LangIDPath throws
        // EVadRangeError.
        VadConstLoadFromFile(LangIDPath(FLangID));
        return;
    }
    // Script names are converted character by character only: the mainland's own
    // words would rename functions that scripts call.
    const bool simplified = FLangID == 1 || FLangID == -1;
    VadConstLoadFromStr(simplified ? ConvertTW2CN(VadConstText()) : VadConstText());
    VadConstLoadFromStr(VadRadicalText());
    // The house systems go by their names in the interface's language.
    QString houseSys;
    // Reads the table of the code last given to SetLang; when it has no such key, no HouseSys line
    // is loaded here.
    if (Lookup(QStringLiteral("HouseSysNames"), houseSys))
        VadConstLoadFromStr(QStringLiteral("HouseSys=") + houseSys);
}

QString TVadLang::LangIDPath(int LangID1) const
{
    if (LangID1 < 0 || LangID1 >= LangIDCount)
        throw EVadRangeError(QStringLiteral("Language id %1 out of range").arg(LangID1));
    // With path "data", id 3 gives "data/en_/"; with an empty path it gives the relative "en_/".
    const QString dir = FPath.isEmpty() ? LangIDStr[LangID1] : QDir(FPath).filePath(LangIDStr[LangID1]);
    return dir + QLatin1Char('/');
}

bool TVadLang::UsePropName(const QString &Str)
{
    // The names the screens use for their texts, then Qt's names of the same roles.
    for (const char *n : {"Text", "CustomText", "Hint", "Caption", "Lines"})
        if (Str.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    for (const char *n : LangQtTextProps)
        if (Str == QLatin1String(n))
            return true;
    return false;
}

void TVadLang::Translate(QObject *Comp1)
{
    if (!Comp1)
        return;
    if (FPath.isEmpty())
        TranslateC2C(Comp1);
    else
        LoadFromFile(Comp1);
}

// Unlike LoadFromFile, this treats Comp itself like the objects below it. The texts may be in
// either script, hence DefTW false: language 1 gives Simplified, 0, 2 and 3 give Traditional.
void TVadLang::TranslateC2C(QObject *Comp)
{
    if (!Comp)
        return;
    const std::function<QString(const QString &)> convert = [this](const QString &s) { return ConvertC2C(s, false); };
    QList<QObject *> objs{Comp};
    langCollect(Comp, objs);
    for (QObject *o : objs) {
        bool handled = false;
        // Hooks are tried in the order they were registered. The first that returns true ends the
        // search, and the string properties of that object are then left alone.
        for (const TTranslateHook &hook : langTranslateHooks())
            if (hook(o, convert)) {
                handled = true;
                break;
            }
        if (handled)
            continue;
        for (const QMetaProperty &p : langTextProps(o)) {
            const QString old = p.read(o).toString();
            const QString now = convert(old);
            // Writing only real changes spares the setters and whatever signals they send.
            if (now != old)
                p.write(o, now);
        }
    }
}

bool TVadLang::LoadFromFile(QObject *Form1)
{
    // Testing the id here turns "no language yet" into a plain false; LangIDPath would throw
    // instead.
    if (!Form1 || FLangID < 0)
        return false;
    const QString file = LangIDPath(FLangID) + langScreenName(Form1) + QStringLiteral(".lng");
    // The screen keeps its designed texts where the program has no file of its own.
    TFolderFile own = OpenFileNoFollow(file, TTrust::ProgramFile);
    QByteArray bytes;
    if (!own.IsOpen() || !own.ReadAll(bytes, LangFileMaxBytes))
        return false;
    TVadXMLDocument doc;
    doc.LoadFromBytes(bytes);
    TVadXMLItem *root = doc.Root();
    // The screen's own caption is stored at the root under the fixed name Caption, whichever
    // property it is written to; the objects below it are matched by object name.
    Form1->setProperty(langCaptionProp(Form1), root->GetProp(QStringLiteral("Caption")));
    QList<QObject *> objs;
    langCollect(Form1, objs);
    for (QObject *o : objs) {
        if (o->objectName().isEmpty())
            continue;
        const int i = root->Find(o->objectName());
        if (i < 0)
            continue;
        const TVadXMLItem *item = root->GetItems(i);
        // An item with blank Text is passed over, so its object keeps the texts it has.
        if (item->Text().trimmed().isEmpty())
            continue;
        for (const QMetaProperty &p : langTextProps(o))
            p.write(o, item->GetProp(QString::fromLatin1(p.name())));
    }
    return true;
}

// Writes the layout LoadFromFile reads: a root named after the screen, then one item per named
// object, holding its text properties under their property names.
bool TVadLang::SaveToFile(QObject *Form1)
{
    if (!Form1 || FLangID < 0)
        return false;
    TVadXMLDocument doc;
    TVadXMLItem *root = doc.Root();
    root->SetName(langScreenName(Form1));
    root->SetProp(QStringLiteral("Caption"), Form1->property(langCaptionProp(Form1)).toString());
    QList<QObject *> objs;
    langCollect(Form1, objs);
    for (QObject *o : objs) {
        // Objects without a name could not be found again on loading, and a language object that
        // is a child of the screen is not part of its texts.
        if (o->objectName().isEmpty() || dynamic_cast<TLang *>(o))
            continue;
        const QList<QMetaProperty> props = langTextProps(o);
        if (props.isEmpty())
            continue;
        TVadXMLItem *item = root->Add();
        item->SetName(o->objectName());
        for (const QMetaProperty &p : props)
            item->SetProp(QString::fromLatin1(p.name()), p.read(o).toString());
    }
    doc.SaveToFile(LangIDPath(FLangID) + langScreenName(Form1) + QStringLiteral(".lng"), false);
    return true;
}

void TVadLang::RegisterTranslateHook(const TTranslateHook &Hook)
{
    // The list is shared by all language objects and has no removal, so whatever a hook captures
    // must stay valid as long as screens are translated.
    langTranslateHooks().push_back(Hook);
}

void TVadLang::InitLang()
{
    // Builds all four tables whatever the current language, so SetLangID only has to switch the
    // code. Among the embedded texts, ids 0 and 2 share the Traditional one and id 1 is derived
    // from it.
    for (int id = 0; id < LangIDCount; ++id) {
        if (FPath.isEmpty()) {
            QString text;
            if (id == 3)
                text = QString::fromUtf8(LangStrEN);
            else if (id == 1)
                text = langSimplifiedTable(QString::fromUtf8(LangStrTW));
            else
                text = QString::fromUtf8(LangStrTW);
            AddLang(LangIDStr[id], langSplitLines(text));
        } else {
            QString text;
            // When the file is passed over, no table is added for that language and Translate
            // falls back to the keys. A read error is thrown out of InitLang, and so out of the
            // constructor that takes a path.
            if (langReadTextFile(LangIDPath(id) + QStringLiteral("Str.lng"), text))
                AddLang(LangIDStr[id], langSplitLines(text));
        }
    }
}

bool TVadLang::IsSwapChinese(int LangID1) const
{
    // True between 0 and 1 in either direction, and also for the same id. Japanese does not count,
    // although it uses Traditional texts: going from 0 to 2 gives false.
    return (FLangID == 0 || FLangID == 1) && (LangID1 == 0 || LangID1 == 1);
}
