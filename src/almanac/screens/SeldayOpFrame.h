#pragma once
// A plain page of the almanac options: one choice list per option of the
// option descriptor the almanac menu hands its options opener, a button that
// restores the defaults (all of them, the date's calendar options too, on OK),
// OK to keep the choices and recompute the almanac.
#include "ui/ToolFrame.h"

#include <map>

class QComboBox;
class QPushButton;
class TVadSelday;

class TSeldayOpFrame : public TVadToolFrame {
public:
    explicit TSeldayOpFrame(TVadSelday *Selday);
    // Descriptor: lines of "key,icon,caption,choices…" ("-" makes a header).
    // Lines are built on the first show; keys the page does not know are left out.
    void ShowFrame(const QString &Caption, const QString &Descriptor, const TNotify &DoClose1);
    void OkButtonAction() override;

    // The options' values into the lists and back.
    void OpToForm();
    void FormToOp();

    std::map<QString, QComboBox *> Choices; // by option key
    QPushButton *DefaultButton = nullptr;

private:
    void Build(const QString &Descriptor);
    int Value(const QString &Key) const;
    void SetValue(const QString &Key, int V);

    TVadSelday *Selday_;
    bool Defaults_ = false; // the defaults button was pressed in this show
};
