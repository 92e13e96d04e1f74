#pragma once
// A person's records in one module (divinations, Qi Men, Jin Kou Jue, Da Liu
// Ren, BaZi hexagrams, Zi Wei cards, houses), newest first, with the texts
// that tell them apart; selected, deleted and opened from here.
#include "ui/Frame.h"

#include <QtGui/QImage>
#include <array>
#include <functional>
#include <memory>

class QListWidget;
class QPushButton;
class QSqlQuery;
class QSqlRecord;
class TDidIriz;
class TEditDivinFrame;
class TEditSSSFrame;
class TGvDivinFrontFrame;
class THouseFrame;
class TMenuFrame;
class TMessageBoxFrame;
class TMessageDlgFrame;
class TMpDivinFrame;
class TSQLDB;
class TSysOp;
enum class TDBFuncType;
struct TDBFuncButtons;

// Row images: 0 "gd6", 1 "gdNum", 2 "gdTime", 3 "gdText", 4 "gdTG".
QImage BirsRowImage(int Index, int Size);

// What one list row shows.
struct TBirsRow {
    qint64 Key = 0;
    QString Text;     // tItem
    int Image = -1;   // BirsRowImage index, -1 none
    QString Detail1;
    QString Detail2;
};

// The row of record R in module Module; Op gives the date texts (null: the
// date's own short form).
TBirsRow BirsRowOf(int Module, const QSqlRecord &R, const TSysOp *Op);
// The person's records of Table, newest rDate first, LoadMax rows at most
// when positive; the owner key is bound.
QString BirsListSQL(const QString &Table, int LoadMax);
// The five house modules.
bool IsHouseModule(int Module);

class TBirsDBFrame : public TVadFrame {
public:
    TBirsDBFrame();
    ~TBirsDBFrame() override;

    // ---- what the owner gives ----
    TSQLDB *BirDB = nullptr;
    TSysOp *SysOp = nullptr;
    TDidIriz *Root = nullptr; // the engines the editors and pages work on
    std::function<int()> NowDidIriz;
    std::function<qint64()> BirKey; // the person's key
    // Loads a chosen row into the module's engine record and recomputes it.
    std::function<void(const QSqlQuery &Row)> LoadRecord;
    // Stores the module's engine record for the person (a new row or an
    // update of its key); the row's key. Raises EVadDBError.
    std::function<qint64(bool IsNew)> StoreRecord;
    // Resets the house record to a new one named Item, dated by the person.
    std::function<void(const QString &Item)> NewHouse;
    // Records changed (the options' LastBirModify).
    std::function<void()> OnModify;
    // Takes the above from the root object (the global one when null).
    void BindRoot(TDidIriz *Root = nullptr);

    // ---- state ----
    TDBFuncType DBFuncType;
    int DBSelCount = 0;
    bool NowEdit = false;

    QListWidget *DBListView = nullptr;
    QLabel *AddLabel = nullptr;
    QPushButton *DBMenuButton = nullptr;
    QWidget *DBToolBar = nullptr;
    QWidget *DBSelToolBar = nullptr;
    QPushButton *SelFuncSB = nullptr, *EditFuncSB = nullptr, *DelFuncSB = nullptr, *NextFuncSB = nullptr;
    QPushButton *SelCloseSB = nullptr, *SelDelSB = nullptr, *SelAllSB = nullptr, *UnSelAllSB = nullptr;
    TMessageBoxFrame *MessageBoxFrame = nullptr;
    TMessageDlgFrame *MessageDlgFrame = nullptr;
    // Sub-screens, created on first use and kept.
    TMenuFrame *MenuFrame = nullptr;
    TEditDivinFrame *EditDivinFrame = nullptr;
    TEditSSSFrame *EditSSSFrame = nullptr;
    TGvDivinFrontFrame *GvDivinFrontFrame = nullptr;
    TMpDivinFrame *MpDivinFrame = nullptr;
    THouseFrame *HouseFrame = nullptr;

    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    // Rebuilds the list and selects the row of Key (-1 none); the rows shown,
    // -1 when the query failed (the list stays as it was).
    int DBToList(qint64 Key);
    void DBListViewItemClick_();
    // From: 0 code, 1 its own button, 2 another control ("關選").
    void NextFuncSBClick(int From = 0);
    void SelFuncSBClick();
    void EditFuncSBClick();
    void DelFuncSBClick();
    // "+": the house name dialog, or the module's menu of record kinds.
    void DBMenuButtonClick();
    // The module's editor on the loaded record (IsNew: an empty one) of kind
    // Type (a TEditDivinType or TEditSSSType); false when none opened.
    bool OpenEditor(bool IsNew, int Type);
    // The chart page of the loaded record.
    void OpenPage();
    void SetListViewStyle();
    int Module() const;
    QString Table() const;

private:
    void BuildWidgets();
    TDBFuncButtons funcButtons() const;
    void MessageBoxShow(const QString &Text);
    void Confirm(int Tag, const QString &Text);
    void Delete(int Tag);
    void Recount();
    void MenuClose();
    // An editor's close: store, list, recount and open the record on OK.
    void EditorClosed(bool Ok, bool IsNew);
    // The kind of the loaded record, for its editor.
    int EditType() const;
    void FreeSubScreens();
    std::array<QImage, 5> FBitmap;
};
