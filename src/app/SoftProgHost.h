#pragma once
// The report runner's host over the root object: the person record, the
// natal engine with its dates, the current module and the record key.
#include "script/runner/ProgHost.h"

class TDidIriz;

class TSoftProgHost : public TProgHost {
public:
    // Root null: the global root object at each call.
    explicit TSoftProgHost(TDidIriz *Root = nullptr) : FRoot(Root) {}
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

private:
    TDidIriz *Root() const;
    TDidIriz *FRoot;
};
