#pragma once
// The program-wide options that are not an engine's: language, style, fonts and
// scales, margins, chart colours and marks, reminders, records-screen choices,
// date display, word-base, sensor and flow-range options and the per-module
// choices last made. Stored per option set in the file SysOp<n>.set; the date
// display texts built from these options are here too.
#include "core/SoftConsts.h"
#include "foundation/FolderReader.h"
#include "foundation/HeldFolder.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <array>

class TVadDate;
class TVadXMLItem;
class TVadXMLDocument;
// Order of the records list, defined with the record database (core/VadDB.h).
enum class TBirOrderBy;

// A rectangle given by its four sides, as the margins are stored.
struct TMarginRect {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TMarginRect &) const = default;
};

inline constexpr int RadicalCount = 214;

// Defaults of Font.
extern const std::array<const char *, 4> SysFontDef;
// Long side of a saved chart picture per short side, by PaperScale; -1 keeps the
// chart's own shape.
extern const std::array<float, 3> PaperScaleDef;
// Motion change that casts a line, by SharkThreshold.
extern const std::array<float, 3> SharkThresholdDef;

// The style of new options, and of options whose style is not the program's.
inline constexpr char DefaultStyleFile[] = "AndroidDiamondWood.fsf";

// The user chart script Path names, as the options keep it (a full path),
// opened as the program's folders are read: only a file
// "<language>/<folder>/<name>.prg" of the script folder ProgPath (followed
// where it is a link, as the build or an installer may make it), with no link
// at the name of the script or of its folders and no pipe, never waited on.
// Not open otherwise.
TFolderFile OpenUserScript(const QString &Path);
// Whether the options may keep Path as a user chart script (a value another
// user may have written): a script OpenUserScript opens, or a script of that
// form that is not there (removed since: the module asks for another).
bool UserScriptUsable(const QString &Path);

// The date separator of the current locale ("/" when the format has none).
// The date texts read it; set it to format for another locale.
extern QString VadDateSeparator;
QString VadDateSeparatorOf(const QString &ShortFormat);

class TSysOp {
public:
    // Defaults, today's backup date and flow ranges; nothing is read from disk.
    TSysOp();
    TSysOp(const TSysOp &) = delete;
    TSysOp &operator=(const TSysOp &) = delete;

    // Every default; with CheckDef (the options screen's reset) also sets
    // RestartSoft and UpdateFontScale. Resets the global time zone. Leaves the
    // password, the option set's number and name, LastBackupDate and the flow
    // ranges as they are.
    void Init(bool CheckDef);
    // Flow ranges from today.
    void InitFlow();

    // A missing file only names a new option set. A file that is not the
    // user's own (another user's, one others may write, a second name) raises
    // EVadFileError saying so, every field unchanged. A malformed file raises
    // EVadError("Invalid file format") with every field unchanged; the next save
    // to that path keeps it aside instead of writing over it. A style or a user
    // chart script the file names that is not the program's own
    // (StoredStyleUsable, UserScriptUsable) is set back to its default and
    // noted in RefusedValues.
    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName);
    // What differs from the file of the current set as this run last read or
    // wrote it (TakeAsStored): nothing, only the remembered places ("Last..."
    // keys: the group, order or chart last shown) or the password's older
    // scrambled form still in the file, or a setting.
    enum class TChange { None, Remembered, Setting };
    TChange Change();
    // The values in force are what the current set's file holds.
    void TakeAsStored();
    // "SysOp<n>.set" (n = SectNo1 mod 6) in the documents folder, through
    // the held folder's descriptor (ShownPath names it to the user).
    static QString SysOpSectPathFile(int SectNo1);
    bool OpFileExist() const;
    void OpLoad(bool SetSleep);
    void OpSave();
    void SetSystemSleep() {}

    // ---- option sets ----
    // "#<n>:<first two characters of the name>" of the current set; a set under
    // its default name ("MpOpSect" with its number) shows the name whole.
    QString MpOpSectShow() const;
    // One entry per set 0..5, "#<n>:<name>", the name read alone from the
    // set's file (the default name when the file or key is missing); the
    // current set's entry ends with a blank and "NowOp". Nothing else of the
    // running options changes.
    QStringList MpOpSectItemAry() const;
    // Six false flags: no set preselected.
    std::array<bool, 6> MpOpSectItemSel() const;
    // Full screen and window style of the application's main window, if any.
    void SetFullScreen();

    bool NowPrintBlack() const { return PrintColorMode == 2; }
    bool IsDocText() const { return DocText == 1; }
    bool IsHtmlEdit() const { return MemoEdit == 0; }
    QString HtmlorText(const QString &Str) const;
    int BirRecordLoadMax() const;
    bool TodayAgree() const;
    // Fits the mark within 400 x 400, keeping its proportions.
    void MpMarkResize();
    int NowMpColorMode() const;

    // ---- the start-up lock ----
    // Only a salted digest is kept, never the password itself.
    bool HasPassword() const { return !FPasswordDigest.isEmpty(); }
    // An empty Value removes the lock.
    void SetPassword(const QString &Value);
    // True when Value is the password; with no lock every value passes.
    bool CheckPassword(const QString &Value) const;

    // ---- date texts ----
    // Calendar-kind name: the Republic pair for years from 1912 when TaiwanYear.
    QString ShowDateType(int Year1, int i) const;
    int ShowYearFix(int Year1) const;
    int ShowYear(int Year1, bool ShowTaiwanYear1) const;
    // DateType1 0 lunar, any other value Gregorian.
    QString ShowDate(const TVadDate &VadDate1, quint8 DateType1, bool ShowYMDHLabel, bool ShowTaiwanYear1) const;
    QString ShowDateY_FG(const TVadDate &VadDate1, bool ShowTaiwanYear1) const;
    QString ShowDateYMD1(double DateTime1, bool ShowTime1, bool ShowTaiwanYear1) const;

    // ---- fields, in the order of the option file ----
    int LangID = 1;
    QString StyleFile;
    int PrintColorMode = 0;
    int PaperScale = 1;            // index into PaperScaleDef
    TMarginRect SnapMpMarginScale; // fractions of the chart's size
    TMarginRect PrintMargin;       // millimetres
    float MpFontScale = 0.95f;
    float FontScale = 1;
    float FontScaleLast = 1; // not stored
    float HtmlViewScale = 1;
    int DocBackImage = 1;
    int DocText = 0;
    int MemoEdit = 1;
    int SystemSleep = 0;
    int FullScreen = 0;
    int BackupRemind = 1;
    int Agreement = 0;
    std::array<bool, DidIrizCount> Remind{};
    std::array<bool, 3> BackupItem{};
    std::array<int, DidIrizCount> SoftAgree{}; // platform day numbers
    std::array<QString, 4> Font;
    std::array<TAlphaColor, 4> GBColor{};
    int MpColorMode = 0;
    int BirRecordLoadMode = 1;
    int ShowBirDateMode = 0;
    int ShowBirPhoto = 1;
    int UseBirTag = 0;
    int FindYearDays = 3;
    int BirRemind = 0;
    int BirHide = 0;
    QImage MpMark;
    QString MpTitle;
    TAlphaColor MpTitleColor = 0xFFA9A9A9;
    std::array<QString, 5> MpAddress;
    static constexpr int OpSectCount = 6;      // option sets 0..5
    static constexpr float MaxMpFontScale = 10; // chart font scales above are refused on load
    int MpOpSectSrn = 0;
    int MpOpSectPrn = 0;
    QString MpOpSectName;
    int ShowFGOrder = 0;
    int ShowFlowFGOrder = 0;
    int ShowFlowOrder = 0;
    int ShowDateGB = 0;
    quint8 StartOfWeek = 1;
    quint8 EraMode = 1;
    bool TaiwanYear = false;
    quint8 ShowMpDate0 = 0;
    std::array<QString, 2> DateTypeCLShowStr;
    std::array<QString, 2> DateTypeTWShowStr;
    int UseWordStroke = 0;
    int UseWordTS = 1;
    int UseWordFive = 0;
    int UseWordFiveSound = 0;
    int ShakeDivin = 1;
    int SharkThreshold = 0; // index into SharkThresholdDef
    int GetDivin6Type = 1;
    int ShowDivinFGOrder = 0;
    int HeadingType = 1;
    int Sensitivity = 1;
    float CalibrationAngle = 0;
    float MagneticAngle = 0;
    int StyleIndex = -1;
    int FindYearStart = 1900;
    int FindYearEnd = 2100;
    int DateType = 1;
    int YearStart = 0, YearEnd = 0;
    int MonthYear = 0, MonthStart = 0, MonthEnd = 0;
    int DayYear = 0, DayMonth = 0, DayStart = 0, DayEnd = 0;
    int HourYear = 0, HourMonth = 0, HourDay = 0, HourStart = 0, HourEnd = 0;
    bool ShowProg = false;
    bool ShowProgLabel = false;
    int LastUseTimeZone = 0;
    int LastInputDateType = 1;
    int LastInputSex = 0;
    int LastBirGroup = 1;
    TBirOrderBy LastBirOrderBy{}; // Name_ASC
    float LastBirSplitX = 96;
    bool LastBirModify = false;
    bool LastFocusShow = true;
    int LastBackupDate = 0; // platform day number
    int LastFGLeftShowType = 0;
    int LastFGRightShowType = 1;
    int LastTGStarShowType = 1;
    int LastMultiDocShow = 1;
    std::array<QString, DidIrizCount> UserMp;
    std::array<int, DidIrizCount> UserMpPos{};
    std::array<int, DidIrizCount> LastMp{};
    std::array<QString, DidIrizCount> LastProg;
    int WordFindStroke = 11;
    int WordFindUseChar = 0;
    std::array<bool, 5> WordFindFive{};
    std::array<bool, 5> WordIWordFindFive{};
    std::array<bool, 5> WordYWordFindFive{};
    std::array<bool, RadicalCount> WordFindRadical{};

    // What the last load set back to its default because the file named
    // something other than the program's own file for it (another user may
    // write the options): the key of the words saying so and their values.
    struct TRefusedValue {
        QString Key;
        QStringList Args;
    };
    QList<TRefusedValue> RefusedValues;

    // Run-time flags of a reset: a font changed (offer a restart), the interface
    // font scale changed from a value other than 1.
    bool RestartSoft = false;
    bool UpdateFontScale = false;

private:
    class TExchange;
    // Every stored key in file order, read or written through Io.
    void Exchange(TExchange &Io);
    void ClampIndexes();
    void RefuseForeignValues();
    void SetDrawingDefaults() const;
    // The file's form of the values in force, as OpSave writes it.
    void writtenForm(TVadXMLDocument &Doc);
    // The file's text for these values, whole and without the remembered places.
    void StoredForm(QByteArray &Whole, QByteArray &Settings);

    QString FStoredName;                   // the file the two forms below stand for
    QByteArray FStoredWhole, FStoredSettings;
    bool FStoredScrambled = false;         // that file holds the password's older scrambled form
    bool FScrambledRead = false;           // the last load read the scrambled form, not written since

    QString FPasswordDigest; // stored form, empty = no lock
    QString FBadFile;        // a file whose last load failed: kept aside on save
};
