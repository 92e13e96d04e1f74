#pragma once
// The base of the record editors (divinations, and Qi Men, Jin Kou Jue and
// Da Liu Ren): the time zone button on the top bar with its place dialog, the
// on-screen keyboard opened by a tap into a text, and Back and Escape, which
// cancel unless the keyboard is up.
#include "ui/ToolFrame.h"

#include <functional>
#include <memory>

class QPushButton;
class TLLFrame;
class TVadTimeZone;

class TEditRecFrame : public TVadToolFrame {
public:
    TEditRecFrame(TFrameShowType Kind, float DesignWidth, float DesignHeight);
    ~TEditRecFrame() override;

    void FrameKeyUp(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) override;
    virtual void TimeZoneButtonClick() = 0;

    // Whether the on-screen keyboard is up.
    static bool KeyboardUp();

    std::unique_ptr<TVadTimeZone> VadTimeZone1;
    QPushButton *TimeZoneButton = nullptr;
    TLLFrame *LLFrame = nullptr;

protected:
    // The place and time zone of Rec (any record with UseTimeZone and the
    // zone's save and load) through the place dialog; OK writes them back.
    template <class TRec> void EditTimeZone(TRec *Rec)
    {
        Rec->SaveToVadTimeZone(zoneCopy());
        showZone(Rec->UseTimeZone, [Rec](bool Use, const TVadTimeZone &Zone) {
            Rec->UseTimeZone = Use;
            Rec->LoadFromVadTimeZone(Zone);
        });
    }
    // A tap into Edit opens the on-screen keyboard.
    void TapOpensKeyboard(QWidget *Edit);

private:
    TVadTimeZone &zoneCopy();
    void showZone(bool UseTimeZone, std::function<void(bool Use, const TVadTimeZone &Zone)> Ok);
};
