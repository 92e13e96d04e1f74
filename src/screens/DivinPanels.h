#pragma once
// The casting panels of the six-line and plum-blossom record editor: six coin
// lines, one to three numbers, a Chinese text, and a pair of trigrams with the
// dialog of all 64 hexagrams. The line and number panels also cast when the
// device is shaken.
#include "engines/divin/FateDivin.h"
#include "engines/divin/FateDivinRec.h"
#include "ui/ToolFrame.h"

#include <QtCore/QString>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QWidget>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TVadDivinGrid;

// The motion sensor the shaking panels read; tests hand in their own.
class TShakeSource {
public:
    virtual ~TShakeSource() = default;
    // Switches the sensor; true when it is active afterwards.
    virtual bool SetActive(bool Value) = 0;
    // Whether an X acceleration is reported.
    virtual bool HaveX() = 0;
    // The last accelerations; false without a reading.
    virtual bool Read(double &X, double &Y, double &Z) = 0;
};
// Makes the sensor of a new panel: the platform's accelerometer unless replaced.
using TShakeSourceFactory = std::function<std::unique_ptr<TShakeSource>()>;
TShakeSourceFactory &ShakeSourceFactory();
void ResetShakeSourceFactory();

// The sensor, its 50 ms timer and the last readings, shared by both shaking panels.
class TDivinShaker {
public:
    TDivinShaker(QWidget *Owner, std::function<void()> OnShake);
    ~TDivinShaker();
    // Sensor on when shaking is set in the options, timer exactly while it is on.
    void Start();
    void Stop();
    bool Running() const;
    // Sensor on and reporting an X acceleration.
    bool HaveSensorAcceleration() const;
    void Timer1Timer();
    double LastX = 0, LastY = 0, LastZ = 0;
    QTimer *Timer1 = nullptr;

private:
    std::unique_ptr<TShakeSource> FSource;
    std::function<void()> FOnShake;
    bool FActive = false;
};

class TDivin6Frame : public QWidget {
public:
    explicit TDivin6Frame(QWidget *Parent = nullptr);
    ~TDivin6Frame() override;
    static constexpr int DesignHeight = 311;
    void OpToForm(const TDivin6Type &Divin6);
    void FormToOp(TDivin6Type &Divin6);
    // Line Tag (0..5), or all six for tag 6.
    void GetDivin6AutoButtonClick(int Tag);
    void GetDivin6CB6ClosePopup(int Line);
    void GetDivin6SB10Click(int Line, int Value);
    bool ButtonStyle() const { return FButtonStyle; }

    TDivinRandom Random;
    bool NowEdit = false;
    QWidget *GetDivin6CBLayout = nullptr;
    QWidget *GetDivin6SBLayout = nullptr;
    std::array<QComboBox *, 6> GetDivin6CB{};
    // [line][value]
    std::array<std::array<QPushButton *, 4>, 6> GetDivin6SB{};
    std::array<QPushButton *, 6> GetDivin6Button{};
    QPushButton *GetDivin6AutoButton = nullptr;
    QWidget *ShakeRectangle = nullptr;
    std::unique_ptr<TDivinShaker> Shaker;

private:
    void setLineImages(int Line, int Picked, int Offset);
    bool FButtonStyle = true;
};

class TDivin3Frame : public QWidget {
public:
    explicit TDivin3Frame(QWidget *Parent = nullptr);
    ~TDivin3Frame() override;
    static constexpr int DesignHeight = 187;
    // Shows the first Count fields (1..3).
    void SetCount(int Count);
    int Count() const { return FCount; }
    void OpToForm(const TDivin3Type &Divin3);
    void FormToOp(TDivin3Type &Divin3);
    // Field Tag (0..2), or every visible one for tag 3.
    void GetDivin3AutoButtonClick(int Tag);

    TDivinRandom Random;
    bool NowEdit = false;
    std::array<QLineEdit *, 3> GetDivin3Edit{};
    std::array<QPushButton *, 3> GetDivin3Button{};
    QPushButton *GetDivin3AutoButton = nullptr;
    QWidget *ShakeRectangle = nullptr;
    std::unique_ptr<TDivinShaker> Shaker;

private:
    int FCount = 3;
};

class TDivinTextFrame : public QWidget {
public:
    explicit TDivinTextFrame(QWidget *Parent = nullptr);
    static constexpr int DesignHeight = 60;
    void OpToForm(const QString &Text);
    // Keeps the characters of the first 20 code units that the word base
    // knows with a stroke count; empty when none.
    void FormToOp(QString &Text, std::array<int, 20> *Strokes = nullptr);
    QLineEdit *GetDivinTextEdit = nullptr;
};

// Dark charts are drawn inverted.
class TInvertEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter *Painter) override;
};

// The 64-hexagram dialog: the grid's cell of lower trigram number r and upper c is r x 8 + c.
class TDivinGridFrame : public TVadToolFrame {
public:
    TDivinGridFrame();
    void ShowFrame(const QString &Caption, const TNotify &DoClose1);
    void OkButtonAction() override;
    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    int DivinUp = 0;
    int DivinDown = 0;
    TVadDivinGrid *VadDivinGrid1 = nullptr;
    TInvertEffect *MpInvertEffect = nullptr;
};

class TDivinsFrame : public QWidget {
public:
    explicit TDivinsFrame(QWidget *Parent = nullptr);
    ~TDivinsFrame() override;
    static constexpr int DesignHeight = 150;
    // The heading shown in the label and the grid dialog.
    void SetName(const QString &Name);
    QString Name() const { return FName; }
    void OpToForm(int DivinUp, int DivinDown);
    void FormToOp(int &DivinUp, int &DivinDown);
    void DivinTableButtonClick();
    void ShowLabel();

    bool NowEdit = false;
    QLabel *DivinLabel = nullptr;
    QPushButton *DivinTableButton = nullptr;
    QComboBox *DivinUpCB = nullptr;
    QComboBox *DivinDownCB = nullptr;
    TDivinGridFrame *DivinGridFrame = nullptr; // owned

private:
    QString FName;
};

// The hexagram name of the trigram list indices (0 坤 .. 7 艮).
QString DivinPairName(int DivinUp, int DivinDown);
