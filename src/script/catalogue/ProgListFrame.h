#pragma once
// The script catalogue: the script folders of the current module on the left,
// the scripts of the chosen folder on the right; runs one script or a checked
// batch into one report, or (in selection mode) returns the chosen file.
#include "ui/ToolFrame.h"
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>
#include <functional>
#include <memory>

class QCheckBox;
class QListWidget;
class QPushButton;
class TDidIriz;
class TProgHost;
class TProgCanvas;
class TProgInput;
class TProgStopper;
class TSysOp;
class TVadProg;
class THtmlViewFrame;
class TMessageBoxFrame;
class TProgDownloadFrame;
class TProgFrame;

struct TProgList {
    QString ProgName;
    QString ProgVer;
    QString FileName;
};

enum class TProgAllType { None, ProgBegin, ProgEnd, ProgStop };

// Name and version of a script: the container's document name, else the
// root element's name and its Ver ("1" when missing or blank) read from the
// first 255 bytes. A file that cannot be read gets an empty name.
TProgList GetProgName(const QString &FileName);
// The folders matching the patterns (a path whose last part may hold
// wildcards; "\" counts as a separator), each once, in the order found,
// without the names in Exclude (case ignored). Full paths.
QStringList ProgDirList(const QStringList &PathAry, const QStringList &ExcludePathAry);
// A folder's caption: the translation of the part after the first ".", or of
// the whole name.
QString ProgDirCaption(const QString &Name);
// The scripts of a folder ("*.prg", case ignored), sorted by file name.
QList<TProgList> ProgFolderList(const QString &Dir);

class TProgListFrame : public TVadToolFrame {
public:
    // Host null: the runner's default host; Root null: the global root object.
    explicit TProgListFrame(TProgHost *Host = nullptr, TDidIriz *Root = nullptr);
    ~TProgListFrame() override;

    void ShowFrame(const QString &Caption, const QStringList &PathAry, bool SelectionMode1, const QString &LastProg1,
                   const QStringList &ExcludePathAry, const TNotify &DoClose1);
    void OpToForm();
    void FormToOp();
    void Close() override;
    void Init(const QStringList &PathAry, const QStringList &ExcludePathAry);
    void DirListViewItemClick(int Index);
    void ProgListViewItemClickEx(int Index);
    void AllButtonClick();
    void ProgDownloadButtonClick();
    void ProgEditSBClick();
    bool IsMultiSel() const { return FMultiSel; }
    void SetMultiSel(bool On);
    bool ProgChecked(int Index) const;
    void SetProgChecked(int Index, bool On);

    // The module whose folders and options apply; -1: the root object's.
    int Module = -1;
    // The options read and written; null: the root object's, else an own set.
    TSysOp *Op = nullptr;
    // Shows a finished report, the page PageName of the temporary folder;
    // unset: the report viewer.
    std::function<void(const QString &Caption, const QString &PageName, const QString &Text)> ShowReport;

    bool SelectionMode = false;
    QString LastProg;
    QString ProgPathFile;
    QStringList ProgPathAry;
    QStringList ProgExcludePathAry;
    QStringList DirNames;                  // the "Name" of each folder item
    QStringList DirPaths;                  // full path of each folder item
    QList<QList<TProgList>> ProgListAry;   // per folder
    TProgAllType ProgAllType = TProgAllType::None;
    QStringList OutList;
    QPixmap BookBitmap, TG1Bitmap;

    QListWidget *DirListView = nullptr;
    QListWidget *ProgListView = nullptr;
    QPushButton *AllButton = nullptr;
    QCheckBox *ShowProgChk = nullptr;
    QCheckBox *ShowProgLabelChk = nullptr;
    QPushButton *ProgDownloadButton = nullptr;
    QPushButton *ProgEditSB = nullptr;

    TVadProg *VadProg1() const { return FProg.get(); }
    TProgInput *Input() const { return FInput.get(); }
    QPointer<THtmlViewFrame> HtmlViewFrame;
    QPointer<TMessageBoxFrame> MessageBoxFrame;
    QPointer<TProgDownloadFrame> ProgDownloadFrame;
    QPointer<TProgFrame> ProgFrame;

private:
    void ProgEnd();
    void RunOne(const TProgList &P, bool SetDocRefMsgVar);
    void BeforeRuns();
    void MessageBoxShow(const QString &Text, float Height);
    int NowModule() const;
    TSysOp &sysOp();
    int SelectedDir() const;

    TDidIriz *FRoot;
    std::unique_ptr<TVadProg> FProg;
    std::unique_ptr<TProgInput> FInput;
    std::unique_ptr<TProgCanvas> FCanvas;
    std::unique_ptr<TProgStopper> FStopper;
    std::unique_ptr<TSysOp> FOwnOp;
    bool FMultiSel = false;
    QString FRunName; // name of the script now running
};
