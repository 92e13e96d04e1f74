#pragma once
// BaZi chart parts and layouts. A part is a small chart control drawing one
// block; touchable parts change what they show on a tap or tell their owner.
// A layout owns its parts as children, places them on a grid whenever it
// paints, draws a frame around them and wires their taps.
#include "calendar/DateTypes.h"
#include "ui/Graphics.h"
#include "ui/Objects.h"

#include <QtCore/QRectF>
#include <array>
#include <memory>
#include <optional>

class Canvas;
class TDidIriz;
class TVadDate;

enum class TBgBigHiType { _3x3, _10x1 };
enum class TBgYearHiType { _10x1, _10x2, _2x10 };
enum class TBgMonthHiType { _6x2, _12x1, _1x12 };
enum class TBgFGDownType { FG4SS, FG4CS, FG6TS };

// Layout codes of the natal chart page (SysOp.LastMp[1]).
enum TMpBgLayoutCode { mmBgMp = 0, mmBgMpV = 1, mmBgMpHi = 2, mmBgMpFlow = 3, mmBgMpYear60 = 4, mmBgMpSS12 = 5 };

// ---- parts ----

// A chart part with the root object (not owned).
class TVadMpBgCustom : public TVadCustomPaint {
    Q_OBJECT
public:
    TVadMpBgCustom(QWidget *AOwner, TDidIriz *DidIriz);
    TDidIriz *DidIriz_ = nullptr;
};

// A touchable part. A tap (press and release inside the selection) fires
// OnSelClick; Cycle, when set, then changes what the part shows and the
// part redraws with the selection hidden.
class TVadMpBgTouch : public TVadTouchPaint {
    Q_OBJECT
public:
    TVadMpBgTouch(QWidget *AOwner, TDidIriz *DidIriz);
    TDidIriz *DidIriz_ = nullptr;

protected:
    void mouseReleaseEvent(class QMouseEvent *) override;
    // Called before OnSelClick while the selection is visible.
    virtual void BeforeClick() {}
    // Called after OnSelClick; true redraws the part.
    virtual bool AfterClick() { return false; }
    // Bitmap pixels per control unit of the last render.
    double PaintScale(const QRectF &ARect) const;
};

class TVadMpDateBir : public TVadMpBgTouch {
    Q_OBJECT
public:
    using TVadMpBgTouch::TVadMpBgTouch;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
};

// The four pillars; a tap on the stem and branch rows steps the annotations.
class TVadMpBgFG : public TVadMpBgTouch {
    Q_OBJECT
public:
    using TVadMpBgTouch::TVadMpBgTouch;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    // Right annotation + 1 (mod 6); the left one toggles when the right returns to 0.
    static void StepAnnotations(TDidIriz &DidIriz_);

protected:
    void BeforeClick() override { StepAnnotations(*DidIriz_); }
    bool AfterClick() override { return true; }
};

class TVadMpBgFGV : public TVadMpBgFG {
    Q_OBJECT
public:
    using TVadMpBgFG::TVadMpBgFG;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
};

class TVadMpBgFGs : public TVadMpBgCustom {
    Q_OBJECT
public:
    using TVadMpBgCustom::TVadMpBgCustom;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
};

class TVadMpBgDayWon : public TVadMpBgTouch {
    Q_OBJECT
public:
    using TVadMpBgTouch::TVadMpBgTouch;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
};

class TVadMpBgBigs : public TVadMpBgTouch {
    Q_OBJECT
public:
    using TVadMpBgTouch::TVadMpBgTouch;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;

protected:
    bool AfterClick() override { return true; }
};

class TVadMpBgSUS : public TVadMpBgCustom {
    Q_OBJECT
public:
    TVadMpBgSUS(QWidget *AOwner, TDidIriz *DidIriz);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
};

class TVadMpBgWon : public TVadMpBgCustom {
    Q_OBJECT
public:
    TVadMpBgWon(QWidget *AOwner, TDidIriz *DidIriz);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
};

// A part whose tap cycles ShowType through Count views.
class TVadMpBgCycle : public TVadMpBgTouch {
    Q_OBJECT
public:
    TVadMpBgCycle(QWidget *AOwner, TDidIriz *DidIriz, int Count, int Start);
    int ShowType = 0;
    const int ShowCount;

protected:
    bool AfterClick() override
    {
        ShowType = (ShowType + 1) % ShowCount;
        return true;
    }
};

class TVadMpBgMisc : public TVadMpBgCycle {
    Q_OBJECT
public:
    TVadMpBgMisc(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgCycle(AOwner, DidIriz, 2, 0) {}
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
};

class TVadMpBgBigJoin : public TVadMpBgCycle {
    Q_OBJECT
public:
    TVadMpBgBigJoin(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgCycle(AOwner, DidIriz, 3, 1) {}
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
};

// The four pillars under header rows; a tap steps the branch annotation.
class TVadMpBgFGHi : public TVadMpBgTouch {
    Q_OBJECT
public:
    using TVadMpBgTouch::TVadMpBgTouch;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;

protected:
    bool AfterClick() override;
};

// The flow year and the luck pillar side by side.
class TVadMpBgFGFlowHi : public TVadMpBgCustom {
    Q_OBJECT
public:
    TVadMpBgFGFlowHi(QWidget *AOwner, TDidIriz *DidIriz);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    const TVadDate *ShowDate_ = nullptr;
    std::optional<TPillar> YearPP, BigPP;
    int ShowOrder = 0;
};

// Base of the selectable luck, year and month grids.
class TVadMpBgSelGrid : public TVadMpBgTouch {
    Q_OBJECT
public:
    TVadMpBgSelGrid(QWidget *AOwner, TDidIriz *DidIriz);
    const TVadDate *ShowDate_ = nullptr;
    // The cell grid of the last render, in bitmap pixels.
    TTextGrid TextGrid;
    void ShowSel(float X, float Y) override;
    void ShowSelRectangle() override;
    // Selection index of cell (x, y), and the cell of a selection (false: none).
    virtual int CellToSel(int x, int y) const = 0;
    virtual bool SelToCell(int Sel, int &x, int &y) const = 0;

protected:
    virtual int Selected() const = 0;
    virtual void SetSelected(int Sel) = 0;
    virtual int FirstSel() const { return 0; }
    int DayMas() const;
    // The end of a render: the border, every cell's lines and the selection.
    void FinishGrid(Canvas &Canvas1);
    double FScale = 1;
};

class TVadMpBgBigHi : public TVadMpBgSelGrid {
    Q_OBJECT
public:
    TVadMpBgBigHi(QWidget *AOwner, TDidIriz *DidIriz);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    TBgBigHiType BgBigHiType() const { return FBgBigHiType; }
    void SetBgBigHiType(TBgBigHiType Value);
    int SelBig() const { return FSelBig; }
    void SetSelBig(int Value);
    int ShowAll() const { return FBgBigHiType == TBgBigHiType::_3x3 ? 9 : 10; }
    void Today();
    // Cell of luck period q (1..ShowAll).
    void BigToXY(int q, int &x, int &y) const;

    int CellToSel(int x, int y) const override;
    bool SelToCell(int Sel, int &x, int &y) const override;

protected:
    int Selected() const override { return FSelBig; }
    void SetSelected(int Sel) override { FSelBig = Sel; }
    int FirstSel() const override { return 1; }

private:
    TBgBigHiType FBgBigHiType = TBgBigHiType::_3x3;
    int FSelBig = 1;
};

class TVadMpBgYearHi : public TVadMpBgSelGrid {
    Q_OBJECT
public:
    TVadMpBgYearHi(QWidget *AOwner, TDidIriz *DidIriz);
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    TBgYearHiType BgYearHiType() const { return FBgYearHiType; }
    void SetBgYearHiType(TBgYearHiType Value);
    TShowVH ShowVH() const { return FShowVH; }
    void SetShowVH(TShowVH Value);
    int FlowBig() const { return FFlowBig; }
    void SetFlowBig(int Value);
    int SelYear() const { return FSelYear; }
    void SetSelYear(int Value);
    // Twenty years from Year1, without ages.
    void SetYear(int Year1);
    void Today();
    void AccGridXY(int &X, int &Y) const;
    // Year numbers live in the pillars' tags (negative: none).
    std::array<TPillar, 20> YearP;

    int CellToSel(int x, int y) const override;
    bool SelToCell(int Sel, int &x, int &y) const override;

protected:
    int Selected() const override { return FSelYear; }
    void SetSelected(int Sel) override { FSelYear = Sel; }

private:
    void SetBigToYear();
    TBgYearHiType FBgYearHiType = TBgYearHiType::_10x1;
    TShowVH FShowVH = TShowVH::Vert;
    int FFlowBig = 0;
    int FSelYear = 0;
};

class TVadMpBgMonthHi : public TVadMpBgSelGrid {
    Q_OBJECT
public:
    TVadMpBgMonthHi(QWidget *AOwner, TDidIriz *DidIriz);
    ~TVadMpBgMonthHi() override;
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    TBgMonthHiType BgMonthHiType() const { return FBgMonthHiType; }
    void SetBgMonthHiType(TBgMonthHiType Value);
    TShowVH ShowVH() const { return FShowVH; }
    void SetShowVH(TShowVH Value);
    int FlowYearFG() const { return FFlowYearFG; }
    void SetFlowYearFG(int Value);
    int SelMonth() const { return FSelMonth; }
    void SetSelMonth(int Value);
    void Today();
    int FlowYear = 0;
    std::array<TPillar, 12> MonthP;
    std::unique_ptr<TVadDate> VadDate1;
    // The labels of month i as last painted.
    void MonthLabels(int i, QString &Label1, QString &Label2);

    int CellToSel(int x, int y) const override;
    bool SelToCell(int Sel, int &x, int &y) const override;

protected:
    int Selected() const override { return FSelMonth; }
    void SetSelected(int Sel) override { FSelMonth = Sel; }

private:
    void GridXY(int &X, int &Y) const;
    void AccTermLabels();
    TBgMonthHiType FBgMonthHiType = TBgMonthHiType::_6x2;
    TShowVH FShowVH = TShowVH::Vert;
    int FFlowYearFG = -1;
    int FSelMonth = 0;
    // Month and day of the twelve sectional terms of FlowYear; empty: none.
    std::array<QString, 12> FTermDate;
    std::array<QString, 12> FTermName;
    int FTermYear = -1;
};

class TVadMpBgFGDownHi : public TVadMpBgCycle {
    Q_OBJECT
public:
    TVadMpBgFGDownHi(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgCycle(AOwner, DidIriz, 3, 0) {}
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    TBgFGDownType Type() const { return TBgFGDownType(ShowType); }
    float FontSize = 20;
    std::optional<TPillar> YearPP, BigPP;
};

class TVadMpBgTS : public TVadMpBgCycle {
    Q_OBJECT
public:
    TVadMpBgTS(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgCycle(AOwner, DidIriz, 2, 0) {}
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    int TSStartType = 0;
};

class TVadMpBgYear60s : public TVadMpBgCycle {
    Q_OBJECT
public:
    TVadMpBgYear60s(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgCycle(AOwner, DidIriz, 2, 0) {}
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
    // First age of the table: 0 for elapsed-year age rules, 1 for nominal ones, + 60 on the second view.
    int AgeStart() const;
};

class TVadMpBgSSTS : public TVadMpBgCycle {
    Q_OBJECT
public:
    TVadMpBgSSTS(QWidget *AOwner, TDidIriz *DidIriz) : TVadMpBgCycle(AOwner, DidIriz, 2, 0) {}
    void PaintCanvas(QObject *Sender, Canvas &Canvas1, const QRectF &ARect) override;
};
