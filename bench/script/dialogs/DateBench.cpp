// The month picker: opening it from a script (grid painted), first with the
// frame made anew, then reused; one step to the next month (grid repainted).
#include "charts/calendar/Calendar.h"
#include "script/dialogs/InputMonth.h"
#include "script/dialogs/ProgInput.h"
#include "script/runner/Prog.h"
#include "ui/FrameHost.h"
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <benchmark/benchmark.h>

namespace {

const QString kMonthScript = QStringLiteral("輸入:陽曆日期='選日',Y,M,D,H\n");

// The order of the members matters: host takes the address of window and input takes prog, so each
// is built after what it refers to and destroyed before it.
struct MonthPickerHost {
    QWidget window;
    TPlainFrameHost host{&window};
    TVadProg prog;
    TProgInput input{prog};
    MonthPickerHost()
    {
        window.resize(800, 600);
        FrameHost_ = &host;
        window.show();
        prog.LoadFromText(kMonthScript);
    }
    ~MonthPickerHost() { FrameHost_ = nullptr; }
    // Runs the script up to its input and paints the calendar at once with repaint(), so the
    // painting falls inside the caller's timing. The result is null when the script opened no
    // frame or one of another type.
    TInputMonthFrame *open()
    {
        prog.ProgRun(false);
        auto *f = dynamic_cast<TInputMonthFrame *>(input.InputMonthFrame.data());
        if (f)
            f->VadCalendar1->repaint();
        return f;
    }
};

void BM_OpenMonthPicker(benchmark::State &state)
{
    MonthPickerHost h;
    for (auto _ : state) {
        TInputMonthFrame *f = h.open();
        if (!f || !h.prog.NowInput()) {
            state.SkipWithError("the month picker did not open");
            break;
        }
        QApplication::processEvents();
        // Cancelling ends each round, so that the next ProgRun opens the picker again.
        f->CancelButton->click();
    }
}
BENCHMARK(BM_OpenMonthPicker)->Unit(benchmark::kMillisecond);

void BM_OpenNewMonthPicker(benchmark::State &state)
{
    MonthPickerHost h;
    for (auto _ : state) {
        TProgInput input(h.prog); // a new handler makes a new frame
        h.prog.ProgRun(false);
        auto *f = dynamic_cast<TInputMonthFrame *>(input.InputMonthFrame.data());
        if (!f || !h.prog.NowInput()) {
            state.SkipWithError("the month picker did not open");
            break;
        }
        f->VadCalendar1->repaint();
        QApplication::processEvents();
        f->CancelButton->click();
    }
    // The loop's handlers are destroyed by now, so prog gets back the one that lives as long as h.
    h.prog.InputHandler = &h.input;
}
BENCHMARK(BM_OpenNewMonthPicker)->Unit(benchmark::kMillisecond);

void BM_MonthPickerStep(benchmark::State &state)
{
    MonthPickerHost h;
    TInputMonthFrame *f = h.open();
    if (!f) {
        state.SkipWithError("the month picker did not open");
        return;
    }
    // Events left over from opening are handled here, outside the timed loop.
    QApplication::processEvents();
    for (auto _ : state) {
        // The click is followed by a direct repaint(), as a mere update() could merge several
        // steps into one painting.
        f->IncMonthButton->click();
        f->VadCalendar1->repaint();
    }
    f->CancelButton->click();
}
BENCHMARK(BM_MonthPickerStep)->Unit(benchmark::kMillisecond);

} // namespace
