#pragma once
// What the runner asks of the layers above it: the root object's records and
// options, and the dialogs, input, canvas and record commands that widgets
// and later units register. Every slot has a default that keeps a runner
// usable without them (a command without a handler adds a warning).
#include <QtCore/QString>
#include <QtCore/QList>
#include <QtCore/QStringList>

class TVadDate;
class TVadCMDJ;
class TVadFate;
class TVadSelday;
class TVadProg;
class TVadTimeZone;
class TVadXMLItem;
struct TVadWord;

// The records whose current key follows the person's in a record code.
enum class TProgRecord { None, CMDJ, Divin, House, Gold, Sixz, Plum, BgDivin, GvDivin };

// One row of the character database as the character search reads it.
struct TProgWordRow {
    quint32 Unicode = 0; // stored code (iUnicode)
    int Five = 0;        // stored element (iFive)
    QString Phonetic;    // tPhonetic
    bool Big5 = false;   // iBIG5 non-zero
    bool GB2312 = false; // iGB2312 non-zero
    QString Note;        // tNote
};

// System options of the character database.
struct TProgWordOptions {
    int UseWordStroke = 0;
    int UseWordFive = 0;
    int UseWordFiveSound = 0;
};

class TProgHost {
public:
    virtual ~TProgHost() = default;

    // The variable lists of the nine current records, in the order the run
    // imports them: person, hexagram, plum, BaZi hexagram, Zi Wei card, Qi Men,
    // Jin Kou Jue, Da Liu Ren, house.
    virtual QStringList RecordVarLists() { return {}; }
    // Options 顯示命理程式 and 顯示標題程式.
    virtual bool ShowProg() { return false; }
    virtual bool ShowProgLabel() { return false; }
    // The module whose two-digit identifier is characters two and three of Str; -1 when none.
    virtual int IndexOf(const QString &Str) { Q_UNUSED(Str); return -1; }
    virtual void SetNowDidIriz(int Module) { Q_UNUSED(Module); }

    // A message box that waits for the user.
    virtual void ShowMessage(const QString &Text) { Q_UNUSED(Text); }
    // The overwrite question of a save; true to write.
    virtual bool ConfirmOverwrite(const QString &Question) { Q_UNUSED(Question); return false; }
    // Hides the input frame of a suspended run that is being replaced.
    virtual void HideInput(TVadProg &Prog) { Q_UNUSED(Prog); }

    // ---- the root object's engines, as the name chain reads them ----
    // The date object behind date word ID (0..15 of ProgDateType) as its engine
    // holds it; null while that engine or record does not exist.
    virtual TVadDate *ProgDate(int ID) { Q_UNUSED(ID); return nullptr; }
    // The natal engine of the root object; null while there is none.
    virtual TVadFate *VadFate() { return nullptr; }
    // The shared Qi Men and almanac engines as their last calculation left them.
    virtual TVadCMDJ *VadCMDJ() { return nullptr; }
    virtual TVadSelday *VadSelday() { return nullptr; }
    // Recomputes the natal engine (the root object's AccFate).
    virtual void AccFate();
    // Recomputes the engine that owns D when it is not the natal engine's.
    virtual void DateUpdate(TVadDate *D) { Q_UNUSED(D); }
    // Geocodes a place name into the zone's place and then its zone; false
    // when the lookup failed (the place keeps what it had).
    virtual bool Geocode(TVadTimeZone &Zone, const QString &Toponym);
    // Natal engine option DgHidePos (order of the shown hidden stems, 0..3).
    virtual int DgHidePos() { return 0; }
    // Qi Men engine option TPMode (1 and 2 use the nine gods).
    virtual int CMDJTPMode() { return 0; }
    // One-letter record code of a module in the catalogue; empty when none.
    virtual QString DidIrizCode(int Module) { Q_UNUSED(Module); return QString(); }
    // True when the text is Chinese (the root object's test); by default
    // every code point is a CJK ideograph.
    virtual bool IsChinese(const QString &Str);
    // Pinyin of the text from the character database; empty while there is none.
    virtual QString ChineseToPinyin(const QString &Str, const QString &Delimiter, int Type)
    {
        Q_UNUSED(Str); Q_UNUSED(Delimiter); Q_UNUSED(Type);
        return QString();
    }
    // Width or height of the text in the drawing canvas's font; 0 while the canvas is empty.
    virtual double CanvasTextSize(const QString &Str, bool Height) { Q_UNUSED(Str); Q_UNUSED(Height); return 0; }
    // System option TaiwanYear (years of the Republic).
    virtual bool TaiwanYear() { return false; }
    // Direction text UsesPos[i][j] of the Qi Men engine; empty while there is none.
    virtual QString CMDJUsesPos(int i, int j) { Q_UNUSED(i); Q_UNUSED(j); return QString(); }
    virtual TProgWordOptions WordOptions() { return {}; }
    // Every character of the database with Stroke strokes, modern counts
    // (iStroke) when UseStroke, else Kangxi counts (iStrokeKX), in the
    // database's order. False when the database is not connected.
    virtual bool WordRows(int Stroke, bool UseStroke, QList<TProgWordRow> &Rows)
    {
        Q_UNUSED(Stroke); Q_UNUSED(UseStroke); Q_UNUSED(Rows);
        return false;
    }
    // Character U of the word database under the system's word options
    // (stroke, Traditional/Simplified, element rules), default stroke 0. Word
    // may hold the previous character: the database keeps a record that
    // already holds U. False when the database does not have it.
    virtual bool LoadVadWord(quint32 U, TVadWord &Word) { Q_UNUSED(U); Q_UNUSED(Word); return false; }
    // Writes one corrected column of Word to the word database, numbered as
    // the database numbers them (1 iRadical .. 13 tPhonetic). False when
    // nothing was written.
    virtual bool SaveVadWord(const TVadWord &Word, int Column)
    {
        Q_UNUSED(Word); Q_UNUSED(Column);
        return false;
    }
    // Key of the natal engine's person record.
    virtual int PersonKey() { return 0; }
    // Key of the current record of an engine; false when there is none.
    virtual bool RecordKey(TProgRecord Record, int &Key) { Q_UNUSED(Record); Q_UNUSED(Key); return false; }

    // Commands served by later units: 輸入, 選單, 畫板, 檔案, 多人, 命盤 and
    // 存檔:生日. Cmd is the keyword index, ProgStr the prepared argument.
    // An input or menu handler may suspend the run (TVadProg::SuspendAt).
    // Returns false when no handler serves it; the runner then warns.
    virtual bool RunCommand(TVadProg &Prog, int Cmd, TVadXMLItem *Node, const QString &ProgStr)
    {
        Q_UNUSED(Prog); Q_UNUSED(Cmd); Q_UNUSED(Node); Q_UNUSED(ProgStr);
        return false;
    }
};

// The dialogs of 輸入 and 選單, the message box and the overwrite question,
// registered on one runner (TVadProg::InputHandler) by the dialogs library.
// Without one the host's slots serve.
class TProgInputHandler {
public:
    virtual ~TProgInputHandler() = default;
    // Carries out 輸入 (pcInput) or 選單 (pcMenu) and returns the item's
    // result: not 0 runs its children, 0 only a first child 否則. It may
    // suspend the run at Node (TVadProg::SuspendAt) or record an error.
    virtual double RunInput(TVadProg &Prog, int Cmd, TVadXMLItem *Node, const QString &ProgStr) = 0;
    virtual void ShowMessage(TVadProg &Prog, const QString &Text) = 0;
    virtual bool ConfirmOverwrite(TVadProg &Prog, const QString &Question) = 0;
    // Hides the dialog of a suspended run that is being dropped.
    virtual void HideInput(TVadProg &Prog) = 0;
};

// The canvas, record and chart commands (畫板, 檔案, 多人, 命盤 and the
// kind 生日 of 存檔), registered on one runner (TVadProg::CommandHandler) by
// the canvas library. Without one the host's RunCommand serves.
class TProgCommandHandler {
public:
    virtual ~TProgCommandHandler() = default;
    // Carries out the command; false when it is not one this handler serves.
    virtual bool RunCommand(TVadProg &Prog, int Cmd, TVadXMLItem *Node, const QString &ProgStr) = 0;
    // Width or height of the text in the canvas's font (字寬, 字高).
    virtual double CanvasTextSize(const QString &Str, bool Height) = 0;
    // Rows of the birth-record cursor (0 without one with a current row) and
    // the position of the person last selected (生日.總數, 生日.目前多人).
    virtual int BirRecordCount() { return 0; }
    virtual int MyDataItemIndex() { return 0; }
};

// The resolver chain the evaluator hands names and calls to. Every runner
// owns the full chain (TProgChain); another one may be set in its place.
class TProgNameChain {
public:
    virtual ~TProgNameChain() = default;
    virtual bool Resolve(TVadProg &Prog, const QString &Term, class TProgValue &Value) = 0;
    virtual bool CallFunc(TVadProg &Prog, int Index, const QString &Args, class TProgValue &Value) = 0;
    // The same with the arguments split and prepared by the evaluator.
    virtual bool CallSplit(TVadProg &Prog, int Index, const QString &Args, const class TProgArgs &Split,
                           class TProgValue &Value)
    {
        Q_UNUSED(Split);
        return CallFunc(Prog, Index, Args, Value);
    }
    // An assignment offered to the writable resolvers; true when one took it.
    virtual bool Assign(TVadProg &Prog, const QString &Name, class TProgValue &Value)
    {
        Q_UNUSED(Prog); Q_UNUSED(Name); Q_UNUSED(Value);
        return false;
    }
};
