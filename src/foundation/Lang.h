#pragma once
// Localisation: language tables, the key lookup Translate, Traditional/Simplified
// conversion of screens and the reload of language-dependent tables.
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

// Language ids: 0 Traditional Chinese, 1 Simplified Chinese, 2 Japanese (Traditional
// texts), 3 English.
constexpr int LangIDCount = 4;
// Table codes and folder names. English is "en_", not "en".
extern const QString LangIDStr[LangIDCount];
// Language codes for online services.
extern const QString GoogleLangStr[LangIDCount];

// Key-to-text tables by language code, and the code whose table the lookup serves.
class TLang : public QObject {
public:
    explicit TLang(QObject *AOwner = nullptr);
    ~TLang() override;

    // Registers (or replaces) the table of Code: "key=text" lines, keys case-sensitive.
    void AddLang(const QString &Code, const QStringList &Lines);
    bool HasLang(const QString &Code) const;
    QStringList LangLines(const QString &Code) const;
    const QString &Lang() const { return FLang; }
    void SetLang(const QString &Code) { FLang = Code; }
    // Text of Key in the current table; false when the table or the entry is missing.
    bool Lookup(const QString &Key, QString &Text) const;

private:
    struct TTable {
        QStringList Lines;
        QHash<QString, QString> Values; // first entry of a key wins
    };
    QHash<QString, TTable> FResources;
    QString FLang;
};

// The text of Key in the current language (of the newest language object); a missing
// or empty entry gives Key itself. The two characters \n become a line break.
QString Translate(const QString &Key);

class TVadLang;

// Base of the tables that are rebuilt on every language change. The language object
// owns its items: create them with new, never delete them yourself.
class TVadLangItem {
public:
    explicit TVadLangItem(TVadLang *Parent1);
    virtual ~TVadLangItem();
    // Rebuilds the table for the current language.
    virtual void InitLang() {}

    TVadLang *Parent = nullptr;
};

// Held by background work that reads the vocabulary arrays or the language tables
// (the date searches). While one is held, SetLangID refuses to change the language,
// so the arrays are never rewritten under a reader. Take it on the main thread
// before the worker starts and hand it to the worker (a shared pointer in the
// task), so no language change can slip in between; one made on any other thread
// holds nothing (Held() is false).
class TVadVocabularyUse {
public:
    TVadVocabularyUse();
    ~TVadVocabularyUse();
    TVadVocabularyUse(const TVadVocabularyUse &) = delete;
    TVadVocabularyUse &operator=(const TVadVocabularyUse &) = delete;
    bool Held() const { return FHeld; }
    static int Count();

private:
    bool FHeld = false;
};

// Whether the caller runs on the application's main thread (true before an
// application object exists).
bool VadIsMainThread();

class TVadLang : public TLang {
public:
    explicit TVadLang(QObject *AOwner = nullptr);
    // With a language folder the tables, vocabulary and screen texts come from files
    // in its subfolders; with an empty PathName from the embedded texts.
    TVadLang(QObject *AOwner, const QString &PathName);
    ~TVadLang() override;

    // Language id of the system locale.
    static int SystemLangID();
    // Language id of a locale name such as "zh_TW", "zh-Hant-HK" or "en_US".
    static int SystemLangID(const QString &LocaleName);

    int LangID() const { return FLangID; }
    const QString &Path() const { return FPath; }
    // Switches language (ids outside 0..3 select 1): table code, vocabulary, then every
    // registered item. Same id: nothing. False, with nothing changed, while a
    // TVadVocabularyUse is held or when called off the main thread.
    bool SetLangID(int Value);

    // Str adapted to the current language: Simplified for language 1 (and before any
    // language is set); otherwise Str itself when DefTW (known Traditional), else its
    // Traditional form.
    QString ConvertC2C(const QString &Str, bool DefTW) const;
    // Reloads the vocabulary for the current language.
    void InitConst();
    // Subfolder of language LangID1 with a trailing separator.
    QString LangIDPath(int LangID1) const;
    // Whether a property holds a translatable text.
    static bool UsePropName(const QString &Str);
    // Translates a new screen: converts its texts, or loads its language file.
    void Translate(QObject *Comp1);
    // Converts the texts of Comp and every object below it.
    void TranslateC2C(QObject *Comp);
    // Screen language files (folder form): <LangIDPath>/<screen name>.lng.
    bool LoadFromFile(QObject *Form1);
    bool SaveToFile(QObject *Form1);
    // Builds the key-to-text tables of the four languages.
    void InitLang();
    // Whether switching to LangID1 only swaps Traditional and Simplified characters.
    bool IsSwapChinese(int LangID1) const;

    // Converts the texts of objects that keep them outside string properties (list
    // widgets); returns true when it handled Comp. The widget layer registers these.
    using TTranslateHook = std::function<bool(QObject *Comp, const std::function<QString(const QString &)> &Convert)>;
    static void RegisterTranslateHook(const TTranslateHook &Hook);

    // The registered items, in registration order; owned.
    QList<TVadLangItem *> LangItem;

private:
    int FLangID = -1;
    QString FPath;
};
