#pragma once
// The records screen: the people of the record database by group, searched by
// name, in one of six orders and up to a chosen number of rows. Choosing a
// person loads the record and, by module, runs the module's report script
// into the report viewer.
#include "ui/Frame.h"

#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSqlQuery;
class QSqlRecord;
class QTreeWidget;
class TBirFrameShow;
class TBirGroupTree;
class TDidIriz;
class THtmlViewFrame;
class TBackupFrame;
class TBirsDBFrame;
class TMenuFrame;
class TMessageBoxFrame;
class TMessageDlgFrame;
class TMyData;
class TProgListFrame;
class TProgressFrame;
class TTreeFrame;
class TProgHost;
class TSysOp;
class TVadDB;
class TVadFate;
class TVadFateBase;
class TVadProg;
enum class TBirOrderBy;
enum class TDBFuncType;
struct TDBFuncButtons;

// One row of the list, as read from table Bir.
struct TBirData {
    int iGroup = 0;
    QString tName;
    QString tEName;
    qint64 iKey = 0;
    int iSex = 0;
    int iUseFG = 0;
    int iYearFG = 0;
    double rBirDate = 0;
    int iYearDays = 0;
    int iUseTimeZone = 0;
    QString tMemo;
    QByteArray Photos; // the stored thumbnail as read; its item decodes it when its row is first drawn
    qint64 PhotoLength = 0; // the stored photo's length in bytes (0: none)
    int BirsCount = 0;
};

// A statement with its bound values.
struct TBirQuery {
    QString SQL;
    QVariantList Binds;
};

// What the list statement is built from.
struct TBirListParams {
    QString Search;       // the search box
    int Group = 1;        // the group shown; 1 is every record
    bool UseBirTag = false;
    int LoadMax = 200;    // rows; negative: birthdays within -LoadMax days
    int Today = 1;        // today's day of the year (1..366), for the birthday window
    TBirOrderBy Order{};
    QString CountField;   // the module's count column; empty: none
    bool Photos = true;   // read the thumbnails
};

// Search text as a LIKE pattern for "ESCAPE '\'": the text between two "%",
// its own "\", "%" and "_" escaped.
QString BirLikePattern(const QString &Text);
// The list's columns of table Bir: only what a row shows (no photo; the
// thumbnail only when photos are shown and not past BirThumbnailMaxBytes,
// with the photo's length as nPhotoLength).
QString BirListColumns(const TBirListParams &P);
// "SELECT <the list's columns> FROM Bir ..." with the search, group and
// birthday terms; search texts are bound, never written into the statement.
TBirQuery BirListQuery(const TBirListParams &P);
// "SELECT COUNT(*) FROM Bir ..." of a group.
QString BirCountSQL(int Group, bool UseBirTag);

// Stroke order of names by their first character (-1, 0 or 1).
int NameCompare_ASC(const QString &A, const QString &B);
int NameCompare_DESC(const QString &A, const QString &B);
void SortBirData(std::vector<TBirData> &List, bool Descending);

// The sex images "Sex0", "Sex1", "Sex0_", "Sex1_" (index = sex, + 2 when
// shown through a tag), drawn at Size pixels.
QImage BirSexImage(int Index, int Size);

// The records screen.
class TBirDBFrame : public TVadFrame {
public:
    TBirDBFrame();
    ~TBirDBFrame() override;

    // ---- what the owner gives ----
    TVadDB *VadDB = nullptr;
    TSysOp *SysOp = nullptr;
    // The runner's host (the root object); its natal engine gives the age texts.
    TProgHost *ProgHost = nullptr;
    // The current module (NowDidIriz of the root object).
    std::function<int()> NowDidIriz;
    // Loads a chosen row into the shared person record and recomputes it.
    std::function<void(const QSqlQuery &Row)> LoadPerson;
    // The natal chart page and the sub-record list, when built.
    std::function<void()> OpenFate;
    std::function<void(const QString &Caption)> OpenBirs;
    // Group edits and record changes (the options' LastBirModify).
    std::function<void()> OnModify;
    // Makes a module the current one (the record menu's modules).
    std::function<void(int Module)> SetNowDidIriz;
    // Fills the root's person list for the pair report, in the keys' order,
    // skipping rows that are gone; returns how many were read.
    std::function<int(const QList<qint64> &Keys)> LoadPersonList;
    // Whether a module's catalogue row is enabled (the record menu).
    std::function<bool(int Module)> ModuleEnabled;
    // The group file; empty: the documents folder's.
    QString GroupFileName;

    // Takes all of the above from the root object (the global one when null);
    // the runner reads the root's person and natal engine.
    void BindRoot(TDidIriz *Root = nullptr);

    // ---- state ----
    bool OnlySelBir = false;
    qint64 SelKey = 0;
    QString SelName;
    int BirRecordCount = 0;
    qint64 ModifyBirKey = -1;
    bool NowEdit = false;
    bool NowSearchEdit = false;
    TDBFuncType DBFuncType;
    QString ProgCaption;
    QString ProgPageName; // in TempFolder()
    std::vector<TBirData> Rows; // the rows of the list, in list order

    // ---- widgets ----
    QTreeWidget *BirGroupTreeView = nullptr;
    QLabel *BirGroupLabel = nullptr;
    // Which records file is shown, while the user's other set stands too.
    QLabel *RecordsSetLabel = nullptr;
    QListWidget *BirListView = nullptr;
    QLineEdit *SearchEdit = nullptr;
    QLabel *BirLabel = nullptr;
    QLabel *AddLabel = nullptr;
    QComboBox *BirOrderByCB = nullptr;
    QComboBox *BirRecordLoadCB = nullptr;
    std::unique_ptr<TBirGroupTree> BirGroup;
    std::unique_ptr<TVadProg> VadProg1;
    // The canvas, record and chart commands of the reports; freed before the runner.
    std::unique_ptr<class TProgCanvas> ProgCanvas1;
    // The Stop of a long report; freed before the runner.
    std::unique_ptr<class TProgStopper> ProgStopper1;
    THtmlViewFrame *HtmlViewFrame = nullptr; // created on the first report
    QPushButton *BirSelFuncSB = nullptr;
    QPushButton *BirEditFuncSB = nullptr;
    QPushButton *BirDelFuncSB = nullptr;
    QPushButton *BirNextFuncSB = nullptr;
    QWidget *BirToolBar = nullptr;         // the four modes
    QWidget *BirSelFuncToolBar = nullptr;  // in multi-selection instead
    QPushButton *BirSelCloseSB = nullptr;
    QPushButton *BirSelGroupSB = nullptr;
    QPushButton *BirSelDelSB = nullptr;
    QPushButton *BirSelAllSB = nullptr;
    QPushButton *BirUnSelAllSB = nullptr;
    QPushButton *BirSelMenuButton = nullptr; // the selection menu, in multi-selection
    QPushButton *BirGroupSB = nullptr;       // the group menu
    TMessageDlgFrame *MessageDlgFrame = nullptr;
    TMessageBoxFrame *MessageBoxFrame = nullptr;
    TTreeFrame *TreeFrame = nullptr;
    TProgListFrame *ProgListFrame = nullptr;
    TBackupFrame *BackupFrame = nullptr;
    TBirsDBFrame *BirsDBFrame = nullptr; // the sub-record list, on first use
    TProgressFrame *ProgressFrame = nullptr; // a long import's progress, on first use
    // Opens the sub-record list of the chosen person (BindRoot's OpenBirs).
    void BirsDBFrameShow(const QString &Caption);
    // The record menu's entries: 1000 (go to the record's group) or modules.
    QList<int> LongTapSoft;
    int BirSelCount = 0;
    int MenuTag = 0; // 0 group, 1 add, 2 selection, 3 record menu
    std::unique_ptr<TBirFrameShow> BirFrameShow; // the record editor, on first use
    QPushButton *BirMenuButton = nullptr;        // the add menu
    TMenuFrame *MenuFrame = nullptr;             // created on first use

    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    void Close() override;
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    void FrameResize() override;
    int MaxSplitStep() const;

    // A group was selected: count it and list it.
    void BirGroupTreeViewChange();
    // Builds the statement and fills the list and the count line.
    void UpdateBirCount();
    // Runs Q and adds one item per row; the number of rows read, -1 when it failed.
    int BirToList(int Group, const TBirQuery &Q, bool ClearFirst, int LoadMax);
    // Chooses the selected item.
    void BirListViewChange_();
    bool GotoBir(qint64 Key);
    void ProgRun(const QString &Caption, const QString &Name);
    void ProgEnd();
    QString DidIrizName2() const;
    int Module() const;

    // Group tool bar.
    void BirGroupAddSBClick();
    void BirGroupEditSBClick();
    void BirGroupFindSBClick();
    void BirGroupDelSBClick();
    // Function modes: edit a chosen record, or take the next step.
    void BirEditFuncSBClick();
    // The add menu: a new person by date, by custom pillars, or the import.
    void BirMenuButtonClick();
    void MenuFrameClose();
    // The record editor's opener, wired to this screen on first use.
    TBirFrameShow &BirFrameShowGet();
    // From: 0 code (the mode only), 1 its own button (chooses the selected
    // record), 2 another control ("關選": reselects and tells the mode).
    void BirNextFuncSBClick(int From = 0);
    void BirSelFuncSBClick();
    // In multi-selection deletes the checked records, else the delete mode.
    void BirDelFuncSBClick();
    void SetListViewStyle();
    int AccBirSelCount();
    QList<qint64> CheckedKeys() const;
    void BirSelAllSBClick(bool All);
    void BirSelGroupSBClick();
    void BirSelMenuButtonClick();
    void BirGroupSBClick();
    // The record menu of an item (a tap on its image).
    void BirRecordMenuShow();
    void MessageDlgFrameShow(int Tag, const QString &Text);
    void MessageBoxFrameShow(const QString &Text);
    // Pair report over the checked people.
    void BirMultiDoc();
    void BackupFrameShow(int Type);
    // How far the import is, in Words, with Done of Total on its bar, shown over the screen.
    void ImportProgressShow(const QString &Words, int Done, int Total);
    void BirOrderByCBChange();
    void BirRecordLoadCBChange();
    void SaveBirGroup();

private:
    // The group line: the number of groups, with room for it.
    void ShowGroupCount();
    // The records set line, asked afresh: the other set may be gone.
    void ShowRecordsSet();
    // The line over the list: the shown group's name, its count and how many
    // of them are listed (Read of at most LoadMax; LoadMax below 0: the
    // birthdays within days).
    void ShowBirLabel(int Read, int LoadMax);
    int FBirRead = 0, FBirLoadMax = 0;
    // The group tree file in use.
    QString groupFile() const;
    // SaveBirGroup for a step that goes on when the file takes no writes:
    // the groups stay in the screen and leaving it says so, once.
    void saveBirGroupOrLater();
    void BuildWidgets();
    TDBFuncButtons funcButtons() const;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // The search box's prompt made readable on the box.
    void SearchPromptColor();
    void MessageDlgFrameClose(int Tag);
    void TreeFrameClose();
    void DeleteKeys(const QList<qint64> &Keys, bool KeepSel);
    // Counts and lists the shown group; KeepSel stays in multi-selection.
    void Relist(bool KeepSel);
    bool FKeepSel = false;
    int FPressX = -1;
    // Enter, keypad Enter or Space pressed on the list, not yet let go.
    int FChoosePressed = 0;
    // A row tapped or chosen by keys: ticked in multi-selection, else opened
    // (or asked about, deleting) as the mode says.
    void rowChosen(QListWidgetItem *Item);
    QListWidgetItem *AddItem(const TBirData &D, int Group);
    // Thumbnails of listed rows whose photo has none (or, once the row is
    // shown, none the list can show): one photo at a time is read here,
    // decoded at 60 x 60 on a worker and stored, and the row's icon follows.
    // Tried keys are not tried again.
    void queueThumbnails(const std::vector<TBirData> &Listed);
    void thumbnailUnreadable(qint64 Key);
    void makeNextThumbnail();
    void thumbnailMade(qint64 Key, const QByteArray &Photo, const QByteArray &Jpeg);
    QList<qint64> FThumbQueue;
    QList<qint64> FThumbTried;
    bool FThumbBusy = false;
    bool FImporting = false; // the records take no thumbnail meanwhile
    QString Detail1(const TBirData &D);
    QString FBirGroupFindStr;
    std::array<QImage, 4> FSexBitmap;
    int FBirIconSize = 30;
    QWidget *FGroupSide = nullptr;
    class QGridLayout *FGroupGrid = nullptr;
    std::array<QPushButton *, 8> FGroupButtons{};
    QWidget *FBirSide = nullptr;
    // A private person and date for the age texts: the natal engine's own
    // date is never used as scratch.
    std::unique_ptr<TMyData> FAgeData;
    std::unique_ptr<TVadFateBase> FAgeBase;
    std::unique_ptr<TProgHost> FRootHost;
};

// The instance the divination and house pages share in pick-only mode.
extern TBirDBFrame *BirDBFrame_;
