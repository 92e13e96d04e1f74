#pragma once
// The canvas, record and chart commands of the report runner: 畫板 draws into
// a picture and builds rings on the compass, 檔案 and 多人 step through stored
// records and the person list, 命盤 recomputes charts and saves chart pictures,
// 存檔:生日 writes the person back. Registered on one runner.
#include "script/runner/ProgHost.h"
#include "ui/Types.h"
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <algorithm>
#include <functional>
#include <memory>

class QSqlQuery;
class QWidget;
class TDidIriz;
class TVadCompass;

class TProgCanvas : public TProgCommandHandler {
public:
    // Registers on Prog; Root null: the global root object at each use. The
    // handler must not outlive the runner.
    explicit TProgCanvas(TVadProg &Prog, TDidIriz *Root = nullptr);
    ~TProgCanvas() override;
    TProgCanvas(const TProgCanvas &) = delete;
    TProgCanvas &operator=(const TProgCanvas &) = delete;

    bool RunCommand(TVadProg &Prog, int Cmd, TVadXMLItem *Node, const QString &ProgStr) override;
    double CanvasTextSize(const QString &Str, bool Height) override;
    int BirRecordCount() override;
    int MyDataItemIndex() override { return std::max(0, MyDataItemIndex_); }

    // ---- drawing state; kept until the next 大小 or pen, brush, font ----
    QImage CanvasBitmap;
    TVadBrush CanvasFill;
    TVadStroke CanvasStroke;
    TVadFont CanvasFont;
    TAlphaColor CanvasFontColor = 0xFF000000;
    float CanvasOpacity = 1;
    TVadStroke CanvasInPen, CanvasOutPen, CanvasLinePen;

    // The compass the rings go on: the root object's, else one of our own.
    TVadCompass &Compass();
    // The chart control 命盤 存檔 pictures for a kind (1..7); null when the
    // kind has none here. Replaceable for tests.
    std::function<QWidget *(int Kind, TDidIriz *Root)> CreateChart;

    // Position in the root object's person list of the person last selected; -1 for none.
    int MyDataItemIndex_ = -1;

    // The last query of the birth-record cursor (檔案:生日=SQL,...).
    QString BirSQL;
    // Longest time one step of a script query may run before it is ended.
    int SqlTimeLimitMs = 5000;

    // Largest side of a picture (大小 and chart pictures).
    static constexpr int MaxSide = 8192;

    TVadProg &Prog() { return FProg; }

private:
    TDidIriz *root() const;
    void DoCanvas(TVadXMLItem *Node, const QString &ProgStr);
    void DoFile(TVadXMLItem *Node, const QString &ProgStr);
    void DoMulti(TVadXMLItem *Node, const QString &ProgStr);
    void DoChart(TVadXMLItem *Node, const QString &ProgStr);
    void DoSaveBirth(TVadXMLItem *Node, const QString &ProgStr);
    void Draw(int Cmd, const QStringList &A);
    void SaveCanvas(const QStringList &A);
    void AddRing(int Cmd, const QStringList &A);
    bool SetStroke(TVadStroke &Stroke1, const QStringList &A);
    // One record kind's SQL, first row loaded; false when nothing was loaded.
    bool OpenQuery(int Kind, const QString &Sql);
    bool NextRow(int Kind);
    // The row into the kind's engine record, recomputed; false without one.
    bool LoadRow(int Kind, const QSqlQuery &Row);
    void CloseCursor(int Kind);
    // The read-only connection of this handler on the calling thread.
    QString connectionName() const;
    // 開始動作 and 結束動作: the engine record into its scratch copy and back.
    struct TRecordCopies;
    void KeepRecord(int Kind, TRecordCopies &Copies);
    void RestoreRecord(int Kind, const TRecordCopies &Copies);
    void DeleteTempFiles(const QString &Mask);

    TVadProg &FProg;
    TDidIriz *FRoot;
    std::unique_ptr<TVadCompass> FOwnCompass;
    struct TCursors;
    std::unique_ptr<TCursors> FCursors;
};
