#pragma once
// The overlay list of the program's zones: the display name as the row text, the
// zone id at the right. OK sets the chosen id on the lent zone object.
#include "ui/ToolFrame.h"

class QLineEdit;
class QTreeWidget;
class TVadTimeZone;

class TTimeZoneFrame : public TVadToolFrame {
public:
    TTimeZoneFrame();

    // The rows are built on the first show only, from VadTimeZoneDic, and the
    // caption then gets the number of rows. Every show starts with an empty
    // search and the focus in the search box.
    void ShowFrame(const QString &Caption1, const TNotify &DoClose1, TVadTimeZone *VadTimeZone1);
    // Selects the first row whose id equals the zone's id; none when no row does.
    void OpToForm();
    // Sets the zone by the chosen row's id (ChosenRow); nothing without one.
    void FormToOp();
    void OkButtonAction() override;
    // Shows only the rows whose name or id holds Text (case ignored).
    void SearchChange(const QString &Text);

    // The selected row, -1 when none or when the search hides it.
    int SelectedRow() const;
    // The row ✓ takes: the selected one, else the only row the search shows;
    // -1 when there is neither.
    int ChosenRow() const;

    TVadTimeZone *VadTimeZone_ = nullptr;
    QLineEdit *SearchEdit = nullptr;
    QTreeWidget *TimeZoneListView = nullptr;

protected:
    // Down and Up in the search box go on into the rows; Enter on a row
    // selects it and presses ✓.
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    bool EnterPressesOk(const QWidget *W) const override;

private:
    // An arrow from the search (Step 1 down, -1 up) into the rows: onto the
    // marked row (the zone in force) where it is shown, so that the arrow and
    // Enter never change the zone; else onto the first shown row (Down) or the
    // last (Up). The list takes the keys, and its own arrows go on from there.
    void stepIntoRows(int Step);
};
