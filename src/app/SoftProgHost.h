#pragma once
// The report runner's host over the root object: the person record, the
// natal engine with its dates, the current module and the record key.
#include "script/objects/ProgObjectHost.h"
#include "script/objects/ProgSoftOpHost.h"
#include "script/runner/ProgHost.h"
#include <QtCore/QSizeF>

class TDidIriz;

class TSoftProgHost : public TProgHost, public TProgObjectHost, public TProgSoftOpHost {
public:
    // Root null: the global root object at each call.
    explicit TSoftProgHost(TDidIriz *Root = nullptr);
    int IndexOf(const QString &Str) override;
    void SetNowDidIriz(int Module) override;
    TVadDate *ProgDate(int ID) override;
    TVadFate *VadFate() override;
    TVadCMDJ *VadCMDJ() override;
    TVadSelday *VadSelday() override;
    void AccFate() override;
    int DgHidePos() override;
    int PersonKey() override;
    bool IsChinese(const QString &Str) override;
    QString ChineseToPinyin(const QString &Str, const QString &Delimiter, int Type) override;
    bool TaiwanYear() override;
    QString CMDJUsesPos(int i, int j) override;
    TProgWordOptions WordOptions() override;
    bool WordRows(int Stroke, bool UseStroke, QList<TProgWordRow> &Rows) override;
    bool LoadVadWord(quint32 U, TVadWord &Word) override;
    bool SaveVadWord(const TVadWord &Word, int Column) override;

    // The script objects' facts: program, options, screen, compass, person list.
    QString ProgramVersion() override;
    int NowDidIriz() override;
    QString DidIrizID(int Module) override;
    TProgSysOptions SysOptions() override;
    double ScreenDpiX() override;
    bool ActiveWindowSize(int &Width, int &Height) override;
    QSizeF ScreenSize() override;
    void AccName(TVadProg &Prog) override;
    void AccComp(TVadProg &Prog) override;
    int MyDataListCount() override;
    bool CompassAngle(double &Angle) override;
    TVadGold *VadGold() override;
    TVadSixz *VadSixz() override;
    TVadBgDivin *VadBgDivin() override;
    TVadGvDivin *VadGvDivin() override;
    TVadDivin *VadDivin() override;
    TVadPlum *VadPlum() override;
    TVadHouse *VadHouse() override;

    // The option names: system options and option sets.
    bool GetSysOp(TProgSysOp &Op) override;
    void SetSysOp(const TProgSysOp &Op) override;
    void SysOpSave() override;
    void SysOpInit() override;
    void UpdateLangID(int LangID) override;
    void MpOpSave(int Module, int Sect) override;
    void MpOpLoad(int Module, int Sect) override;

private:
    TDidIriz *Root() const;
    TDidIriz *FRoot;
    // The screen's size as the main thread last saw it (first at construction).
    QSizeF FScreenSize;
};
