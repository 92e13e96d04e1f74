#include "app/MainForm.h"

#include "app/AppStart.h"
#include "app/BackupFrame.h"
#include "app/PasswordFrame.h"
#include "app/SysOpFrame.h"
#include "app/SoftProgHost.h"
#include "app/StyleDownloadFrame.h"
#include "core/DBBir.h"
#include "core/RestoreJournal.h"
#include "core/Soft.h"
#include "core/SoftSysOp.h"
#include "core/VadDB.h"
#include "calendar/Date.h"
#include "calendar/DateEra.h"
#include "calendar/DateFete.h"
#include "charts/calendar/DateLayout.h"
#include "calendar/TimeZoneDic.h"
#include "core/SoftConsts.h"
#include "foundation/ConstsFolders.h"
#include "foundation/FolderReader.h"
#include "foundation/FuncFiles.h"
#include "foundation/Lang.h"
#include "foundation/ProgramNames.h"
#include "foundation/Public.h"
#include "foundation/UserFoldersSaid.h"
#include "foundation/VadError.h"
#include "foundation/VadFormat.h"
#include "script/dialogs/ProgStopper.h"
#include "script/runner/Prog.h"
#include "ui/FocusRing.h"
#include "ui/FormSaveWidget.h"
#include "ui/FuncVer.h"
#include "ui/Graphics.h"
#include "ui/GraphicsHelper.h"
#include "app/BirDB.h"
#include "ui/HtmlViewFrame.h"
#include "ui/MenuFrame.h"
#include "ui/MessageBoxFrame.h"
#include "ui/StylesHelper.h"
#include "ui/Toast.h"
#include "ui/UiSettings.h"
#include "ui/VadApplication.h"
#include "ui/VirtualKeyboard.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkReply>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int kToolBarHeight = 48;
constexpr int kFooterHeight = 56;
constexpr QRgb kFoLight1 = 0xFF800080;
constexpr QRgb kFoLight2 = 0xFFFF0000;

// The colour whose red, green and blue are 255 minus those of c; alpha kept.
QRgb footerInverse(QRgb c) { return qRgba(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c), qAlpha(c)); }

QPixmap resourcePixmap(const char *Name)
{
    QImage img;
    LoadResourceImage(img, QString::fromLatin1(Name));
    return QPixmap::fromImage(img);
}

// A module's row, which a tap opens (the header and the footer rows are
// not selectable).
bool isModuleRow(const QListWidgetItem *Item)
{
    return Item && (Item->flags() & Qt::ItemIsSelectable);
}

// The module list by keys: the arrows go from module to module, past the
// header and the footer; Enter or Space opens the current one as a tap does,
// at its release (FormKeyUp), so that the screen it opens never sees the key.
class TSoftListView : public QListWidget {
public:
    using QListWidget::QListWidget;
    int OpenPressed = 0; // Enter or Space pressed here, not yet let go

protected:
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Mods) override
    {
        const QModelIndex to = QListWidget::moveCursor(Action, Mods);
        if (!to.isValid() || isModuleRow(item(to.row())))
            return to;
        const bool up = Action == MoveUp || Action == MovePrevious || Action == MoveLeft || Action == MovePageUp ||
                        Action == MoveEnd;
        for (int r = to.row(); r >= 0 && r < count(); r += up ? -1 : 1)
            if (isModuleRow(item(r)))
                return model()->index(r, 0, rootIndex());
        // Past the first module or the last the mark stays.
        return isModuleRow(currentItem()) ? currentIndex() : QModelIndex();
    }
    void keyPressEvent(QKeyEvent *E) override
    {
        const int k = E->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) {
            if (!E->isAutoRepeat())
                OpenPressed = k;
            E->accept();
            return;
        }
        // The first arrow marks the first module.
        if (!isModuleRow(currentItem()) && (k == Qt::Key_Down || k == Qt::Key_Up) && E->modifiers() == Qt::NoModifier) {
            for (int r = 0; r < count(); ++r)
                if (isModuleRow(item(r))) {
                    setCurrentRow(r);
                    break;
                }
            E->accept();
            return;
        }
        OpenPressed = 0;
        QListWidget::keyPressEvent(E);
    }
};

// The current module wears the focus frame while the list has its window's
// keys (also in a window the desktop has not activated).
class TSoftRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *P, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QStyledItemDelegate::paint(P, Option, Index);
        const auto *view = qobject_cast<const QListWidget *>(Option.widget);
        if (view && Index == view->currentIndex() && isModuleRow(view->item(Index.row())) &&
            view->window()->focusWidget() == view)
            PaintFocusFrame(*P, Option.rect, view->palette());
    }
};
} // namespace

TMainForm::TMainForm(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("MainForm"));
    FormCreate();
}

void TMainForm::FormCreate()
{
    // Widgets of the main screen.
    SoftLayout = new QWidget(this);
    SoftLayout->setObjectName(QStringLiteral("SoftLayout"));
    setCentralWidget(SoftLayout);
    auto *v = new QVBoxLayout(SoftLayout);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    TopToolBar = new QWidget(SoftLayout);
    TopToolBar->setObjectName(QStringLiteral("TopToolBar"));
    TopToolBar->setFixedHeight(kToolBarHeight);
    auto *h = new QHBoxLayout(TopToolBar);
    h->setContentsMargins(8, 0, 4, 0);
    CaptionLabel = new QLabel(TopToolBar);
    CaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    CaptionLabel->setAlignment(Qt::AlignCenter);
    MenuButton = new QPushButton(QStringLiteral("≡"), TopToolBar);
    MenuButton->setObjectName(QStringLiteral("MenuButton"));
    MenuButton->setFixedSize(44, 40);
    // Tab reaches it from the module list, as Alt does; a tap leaves the keys
    // where they were.
    MenuButton->setFocusPolicy(Qt::TabFocus);
    MenuButton->setVisible(false);
    h->addSpacing(44);
    h->addWidget(CaptionLabel, 1);
    h->addWidget(MenuButton);
    v->addWidget(TopToolBar);
    MainLayout = new QWidget(SoftLayout);
    MainLayout->setObjectName(QStringLiteral("MainLayout"));
    v->addWidget(MainLayout, 1);

    BackImage = new QLabel(MainLayout);
    BackImage->setObjectName(QStringLiteral("BackImage"));
    LogoImage = new QLabel(BackImage);
    LogoImage->setObjectName(QStringLiteral("LogoImage"));
    LogoImage->setAlignment(Qt::AlignCenter);
    SoftListView = new TSoftListView(MainLayout);
    SoftListView->setObjectName(QStringLiteral("SoftListView"));
    SoftListView->setIconSize(QSize(48, 48));
    SoftListView->setItemDelegate(new TSoftRowDelegate(SoftListView));
    SoftListView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ShadowImage = new QLabel(MainLayout);
    ShadowImage->setObjectName(QStringLiteral("ShadowImage"));
    ShadowImage->setScaledContents(true);
    ShadowImage1 = new QLabel(MainLayout);
    ShadowImage1->setObjectName(QStringLiteral("ShadowImage1"));
    ShadowImage1->setScaledContents(true);
    FoPanel = new QWidget(MainLayout);
    FoPanel->setObjectName(QStringLiteral("FoPanel"));
    FoLabel1 = new QLabel(FoPanel);
    FoLabel1->setObjectName(QStringLiteral("FoLabel1"));
    FoLabel1->setAlignment(Qt::AlignCenter);
    FoLabel2 = new QLabel(QStringLiteral("本軟體內容僅供參考，命運掌握在自己手裡！"), FoPanel);
    FoLabel2->setObjectName(QStringLiteral("FoLabel2"));
    FoLabel2->setAlignment(Qt::AlignCenter);
    WaitImage = new QLabel(this);
    WaitImage->setObjectName(QStringLiteral("WaitImage"));
    WaitImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    WaitImage->hide();
    DownloadProgressBar = new QProgressBar(this);
    DownloadProgressBar->setObjectName(QStringLiteral("DownloadProgressBar"));
    DownloadProgressBar->hide();

    QObject::connect(SoftListView, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
        SoftListViewItemClickEx(SoftListView->row(Item), false);
    });
    QObject::connect(MenuButton, &QPushButton::clicked, this, [this] { MenuFrameShow(); });

    auto timer = [this](int Ms, bool On, bool Single) {
        auto *t = new QTimer(this);
        t->setInterval(Ms);
        t->setSingleShot(Single);
        if (On)
            t->start();
        return t;
    };
    VadMpDateTimer = timer(60000, true, false);
    FrameTimer = timer(100, false, false);
    FirstRunTimer = timer(200, false, true);
    BirRemindTimer = timer(1000, false, true);
    CloseTimeOutTimer = timer(3000, false, true);
    CloseTimeOutTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(VadMpDateTimer, &QTimer::timeout, this, [this] { VadMpDateTimerTimer(); });
    QObject::connect(FirstRunTimer, &QTimer::timeout, this, [this] { FirstRunTimerTimer(); });
    // A viewer that never reports its close must not keep the program open.
    QObject::connect(CloseTimeOutTimer, &QTimer::timeout, this, [this] {
        FCanClose = true;
        close();
    });

    // Creation order.
    FirstRun = true;
    FirstAccFate = true;
    IsFirstBack = true;
    ShowBackupMsg = false;
    PasswordCount = 3;
    NowFrameFree = false;
    FoLabel2Tag = FoLabel2->text();
    RetinaScale = float(devicePixelRatioF());
    if (VKHandler)
        VKHandler->WinScale = RetinaScale;
    WaitImage_ = WaitImage;
    GlobeFrameTimer_ = FrameTimer;
    FrameHost_ = this;
    FKeyHandler = [this](int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) { FormKeyUp(Key, KeyChar, Shift); };
    if (auto *g = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QObject::connect(g, &QGuiApplication::applicationStateChanged, this,
                         [this](Qt::ApplicationState S) { AppEvent(S); });
    VadFormSave1 = TVadFormSave(DocFolder());
    // The normal size to come back to from maximised, before the state is set.
    resize(1024, 768);
    FormSaveStart(VadFormSave1, this);

    LogoImage->setVisible(true);
    LogoImage->setPixmap(resourcePixmap("Velmora"));
    const QPixmap back = resourcePixmap("Velmora_BackPurple");
    BackImage->setAutoFillBackground(true);
    QPalette pal = BackImage->palette();
    pal.setBrush(QPalette::Window, QBrush(back));
    BackImage->setPalette(pal);
    ShadowImage->setPixmap(resourcePixmap("ShadowLeft"));
    ShadowImage1->setPixmap(resourcePixmap("ShadowTop"));
    WaitImage->setPixmap(resourcePixmap("tgWait"));
    WaitImage->adjustSize();

    // Records made afresh in the user's data folder of an installed program
    // while a documents folder of the program's own folder was there: said
    // once, naming both folders.
    const auto hasRecords = [] { return KindAt(DocFolder(), ProgramFileName(TProgramName::Records)) != TPathKind::None; };
    const bool newSetElsewhere = !ProgramDocPathRefused.isEmpty() && !hasRecords();
    {
        // Long work on an older records file shows the wait image first: the
        // window comes only after the records are open.
        const std::function<void()> outer = BirLongUpkeepHook;
        BirLongUpkeepHook = [outer] {
            AppShowStartWait();
            if (outer)
                outer();
        };
        const auto restore = qScopeGuard([outer] { BirLongUpkeepHook = outer; });
        DidIriz1 = new TDidIriz(40, true);
    }
    if (newSetElsewhere && hasRecords())
        DidIriz1->StartNotes.prepend(TDidIriz::TStartNote{QStringLiteral("InstalledDocsUnused"),
                                                          {QDir::toNativeSeparators(ProgramDocPathRefused),
                                                           DocFolder().Shown().Words()}});
    // Runners made without a host (the script catalogue's) run on the program's.
    static TSoftProgHost programHost;
    ProgSetProgramHost(&programHost);
    VadProg1 = new TVadProg(nullptr);
    FProgHost = std::make_unique<TSoftProgHost>();
    VadProg1->SetHost(FProgHost.get());
    ProgStopper1 = std::make_unique<TProgStopper>(*VadProg1);
    VadProg1->OnProgEnd = [this](TVadProg &) { ProgEnd(); };
    SoftOpeners[size_t(TSoftAction::BirDB)] = [this] { BirDBFrameShow(); };
    StartDetached = [](const QString &Program, const QStringList &Args) {
        return QProcess::startDetached(Program, Args);
    };
    CloseMessage = [this](const QString &Text) {
        std::fprintf(stderr, "velmora: %s\n", qPrintable(Text));
        if (BoxesAnswerable())
            RunMessageBox(Text);
    };
    InitOwners();
}

TMainForm::~TMainForm()
{
    // A running update download ends without its handlers; the partial file is dropped.
    if (UpdateReply) {
        UpdateReply->disconnect(this);
        UpdateReply->abort();
    }
    WaitImage_ = nullptr;
    GlobeFrameTimer_ = nullptr;
    ProgSetProgramHost(nullptr);
    delete DidIriz1; // closes the databases
    DidIriz1 = nullptr;
    ProgStopper1.reset();
    delete VadProg1;
    VadProg1 = nullptr;
    // The kept frames (NowFrameFree is false, so they were never freed on close).
    if (BirDBFrame_ == BirDBFrame)
        BirDBFrame_ = nullptr;
    delete BirDBFrame;
    delete BackupFrame;
    delete SysOpFrame;
    delete StyleDownloadFrame;
    delete PasswordFrame;
    delete MenuFrame;
    delete MessageBoxFrame;
    delete MessageDlgFrame;
    delete BackupRemindFrame;
    delete HtmlViewFrame;
    if (FrameHost_ == this)
        FrameHost_ = nullptr;
}

QWidget *TMainForm::FrameParent() const { return const_cast<TMainForm *>(this); }

void TMainForm::showEvent(QShowEvent *E)
{
    QMainWindow::showEvent(E);
    // The module list is where the window's keys are, also before anything
    // activated the window: a box or screen that opens first hands them back
    // there as it closes.
    if (!focusWidget() && SoftListView->isVisible())
        SoftListView->setFocus(Qt::OtherFocusReason);
    FormShow();
}

void TMainForm::focusInEvent(QFocusEvent *E)
{
    QMainWindow::focusInEvent(E);
    // A box or screen that closed with nowhere of its own to hand the keys
    // back to gives them to the window: they go on to the module list.
    if (SoftListView->isVisible() && SoftListView->isEnabled())
        SoftListView->setFocus(E->reason());
}

void TMainForm::FormShow()
{
    if (!FirstRun)
        return;
    FirstRun = false;
    ++FirstShowCount;
    TSysOp &op = *DidIriz1->SysOp;
    op.SetFullScreen();
    StyleChanged();
    FormSaveLoad(VadFormSave1, this);
    SetStyleFont();
    if (VadLang && !VadEra1)
        VadEra1 = new TVadEra(VadLang);
    if (VadLang && !VadFete1)
        VadFete1 = new TVadFete(VadLang);
    LoadResourceImage(DidIriz1->VadMark, QStringLiteral("VadMark"));
    LoadResourceImage(DidIriz1->MoonBitmap, QStringLiteral("Moon"));
    SaveVersion(DocFolder(), QStringLiteral("ver.txt"));
    DidIriz1->UpdateLangID(op.LangID);
    InitTimeZone(true);
    // Read in another language's texts is no change of the user's.
    DidIriz1->TakeOpAsStored();
    // The date strip stays hidden on this window; the pages take its switch.
    GlobeUseTimeZone = op.LastUseTimeZone != 0;
    const QString caption = Translate(QStringLiteral("Velmora")) + QStringLiteral(" (") +
                            QString::fromLatin1(VadID[size_t(VadPlatformIndex())]) + QStringLiteral(") v") +
                            AppVersion();
    CaptionLabel->setText(caption);
    FoLabel1->setText(Translate(QStringLiteral("Velmora")));
    SetFooterColors();
    setWindowTitle(caption);
    FormResize();
    DidIriz1->ForegroundUpdate = [this](QObject *) { ForegroundUpdate(); };
    AgreementFirstRun();
    if (op.BirRemind != 0)
        BirRemindTimer->start();
}

void TMainForm::SetFooterColors()
{
    // The footer lies on the window's background picture, whatever the style.
    const QImage back = BackImage->palette().brush(QPalette::Window).textureImage();
    const QRgb under = back.isNull() ? BackImage->palette().color(QPalette::Window).rgba()
                                     : back.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0);
    const bool light = IsColorLight(under);
    const QRgb c1 = ReadableOn(light ? kFoLight1 : footerInverse(kFoLight1), under);
    const QRgb c2 = ReadableOn(light ? kFoLight2 : footerInverse(kFoLight2), under);
    FoLabel1->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(c1).name(QColor::HexArgb)));
    FoLabel2->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(c2).name(QColor::HexArgb)));
}

void TMainForm::StyleChanged()
{
    const TSysOp &op = *DidIriz1->SysOp;
    ApplyStoredStyle(op.StyleFile, op.Font[0], op.FontScale);
    DidIriz1->IsStyleLight = IsColorLight(StyleBaseColor());
    // The dialogs of the ui layer read these instead of the options.
    UiSettings.IsStyleLight = DidIriz1->IsStyleLight;
    UiSettings.StyleFile = op.StyleFile;
    UiSettings.FontScale = op.FontScale;
    UiSettings.HtmlViewScale = op.HtmlViewScale;
}

void TMainForm::SetStyleFont()
{
    TSysOp &op = *DidIriz1->SysOp;
    ApplyStyleFont(op.Font[0], op.FontScale);
    op.FontScaleLast = op.FontScale;
    UiSettings.FontScale = op.FontScale;
}

void TMainForm::InitTimeZone(bool AtStart)
{
    if (!VadTimeZoneDic)
        return;
    const int lang = VadLang ? VadLang->LangID() : DidIriz1->SysOp->LangID;
    const QString code = LangIDStr[qBound(0, lang, LangIDCount - 1)];
    const QString names = LangPath + code + QStringLiteral("/TimeZone.lng");
    try {
        VadTimeZoneDic->Init(DataPath + QStringLiteral("TimeZone.id"), names);
    } catch (const EVadError &) {
        // Missing zone lists leave the dictionary as it was; the program still starts.
    }
    const QString left = WhyLeftKey(OpenFileNoFollow(names, TTrust::ProgramFile).Result());
    if (left.isEmpty())
        return;
    const TDidIriz::TStartNote note{left, {QDir::toNativeSeparators(names)}};
    if (AtStart) {
        // Said once however often the window is shown.
        const auto same = [&note](const TDidIriz::TStartNote &N) { return N.Key == note.Key && N.Args == note.Args; };
        if (std::none_of(DidIriz1->StartNotes.cbegin(), DidIriz1->StartNotes.cend(), same))
            DidIriz1->StartNotes << note;
    }
    else
        ShowActionError(TDidIriz::NotesText({note}));
}

void TMainForm::AgreementFirstRun() { FirstRunTimer->start(); }

void TMainForm::ShowFO() { FoLabel1->setText(Translate(QStringLiteral("Velmora"))); }

void TMainForm::FirstRunTimerTimer()
{
    FirstRunTimer->stop();
    AniIndicatorShow();
    if (DidIriz1->SysOp->HasPassword()) {
        PasswordFrameShow();
    } else {
        PasswordOk = true;
        // Reminders wait until the lock is passed.
        FirstRegDownload();
    }
    InitSoftItem();
    AniIndicatorHide();
    // What start-up kept aside or could not open, with the names it was kept under.
    if (!DidIriz1->StartNotes.isEmpty()) {
        ShowActionError(DidIriz1->StartNotesText());
        DidIriz1->StartNotes.clear();
    }
    UserFoldersNoteShown(ChosenUserFolders());
    ForgetRestoreNotes(DocFolder().At());
    CheckMemory();
    if (VadLang)
        VadLang->Translate(this);
    ShowFO();
    // Without a configured host the program is offline at once and asks nobody.
    if (MakerHostConfigured())
        NetworkTasks().start([] { CheckGoogle(); });
    CheckUpdate();
    VadMpDateTimerTimer();
}

void TMainForm::AppEvent(Qt::ApplicationState State)
{
    // The start's wait image may be on screen before the root object exists.
    if (!DidIriz1)
        return;
    switch (State) {
    case Qt::ApplicationActive:
        VadMpDateTimer->start();
        if (DidIriz1->ForegroundUpdate)
            DidIriz1->ForegroundUpdate(this);
        if (!FirstRun) {
            StyleChanged();
            InitSoftItem();
        }
        break;
    case Qt::ApplicationInactive:
    case Qt::ApplicationSuspended:
    case Qt::ApplicationHidden:
        VadMpDateTimer->stop();
        break;
    }
}

void TMainForm::ForegroundUpdate()
{
    VadMpDateTimerTimer();
    FirstRegDownload();
}

void TMainForm::VadMpDateTimerTimer()
{
    if (DidIriz1->NowDate)
        DidIriz1->NowDate->Today();
}

void TMainForm::keyReleaseEvent(QKeyEvent *E)
{
    int key = E->key();
    QChar c = E->text().isEmpty() ? QChar() : E->text().at(0);
    // The application object has already offered this key to the handler; a
    // held key acts once, at its last release.
    if (FKeyHandler && !FrameKeysRoutedByApp && !E->isAutoRepeat()) {
        const TKeyHandler h = FKeyHandler; // the handler may swap itself out
        h(key, c, E->modifiers());
    }
    if (key == 0)
        E->accept();
    else
        QMainWindow::keyReleaseEvent(E);
}

void TMainForm::FormKeyUp(int &Key, QChar &, Qt::KeyboardModifiers)
{
    // Enter or Space let go on the module list opens the current module, as a tap.
    auto *list = static_cast<TSoftListView *>(SoftListView);
    if (Key != 0 && Key == list->OpenPressed) {
        list->OpenPressed = 0;
        if (focusWidget() == list && list->isVisible() && isModuleRow(list->currentItem())) {
            Key = 0;
            SoftListViewItemClickEx(list->currentRow(), false);
            return;
        }
    }
    if (Key == Qt::Key_Alt) {
        Key = 0;
        if (SoftLayout->isVisible())
            MenuFrameShow();
    } else if (Key == Qt::Key_Back || Key == Qt::Key_Escape) {
        Key = 0;
        if (IsFirstBack) {
            IsFirstBack = false;
            QPointer<TMainForm> self(this);
            VadToast(Translate(QStringLiteral("AgainExit")), TTextAlign::Center,
                     [self](QObject *) {
                         if (self)
                             self->IsFirstBack = true;
                     },
                     {}, 20, ToastNoteColor, 0xFFFFFFFF, true, false, this);
        } else {
            close();
        }
    }
}

void TMainForm::resizeEvent(QResizeEvent *E)
{
    QMainWindow::resizeEvent(E);
    FormResize();
}

void TMainForm::FormResize()
{
    if (VKHandler)
        VKHandler->NonKeyboardRect = QRectF(rect());
    if (!MainLayout)
        return;
    const QRect r = MainLayout->rect();
    BackImage->setGeometry(r);
    BackImage->setVisible(true);
    LogoImage->setGeometry(BackImage->rect().adjusted(0, 0, 0, -kFooterHeight));
    // Header, two module rows and the footer row.
    int listHeight = 0;
    for (int i = 0; i < SoftListView->count(); ++i)
        listHeight += SoftListView->sizeHintForRow(i);
    if (listHeight <= 0)
        listHeight = 32 + 2 * 64 + 16;
    listHeight += 2 * SoftListView->frameWidth();
    SoftListView->setGeometry(0, 0, r.width(), qMin(listHeight, r.height() - kFooterHeight));
    ShadowImage1->setGeometry(0, SoftListView->height(), r.width(), 10);
    ShadowImage->setGeometry(0, SoftListView->height(), 10, r.height() - SoftListView->height() - kFooterHeight);
    SoftListView->clearSelection();
    SoftListView->lower();
    BackImage->lower();
    // Footer: design width 320 on a narrow window, half the window otherwise.
    const int design = r.width() < 641 ? 320 : r.width() / 2;
    FoPanel->setGeometry(0, r.height() - kFooterHeight, r.width(), kFooterHeight);
    const int x = (r.width() - design) / 2;
    FoLabel1->setGeometry(x, 0, design, kFooterHeight - 20);
    FoLabel2->setGeometry(x, kFooterHeight - 22, design, 20);
    FoPanel->raise();
    if (WaitImage)
        WaitImage->move((width() - WaitImage->width()) / 2, (height() - WaitImage->height()) / 2);
}

void TMainForm::changeEvent(QEvent *E)
{
    QMainWindow::changeEvent(E);
    if (E->type() == QEvent::WindowStateChange)
        UpdateCustomWindowState();
}

void TMainForm::UpdateCustomWindowState()
{
    const Qt::WindowStates s = windowState();
    const Qt::WindowState now = (s & Qt::WindowMinimized) ? Qt::WindowMinimized
                                : (s & Qt::WindowMaximized) ? Qt::WindowMaximized
                                                            : Qt::WindowNoState;
    // Leaving the minimised state shows the report browser again, once.
    if (now != FCustomWindowState && FCustomWindowState == Qt::WindowMinimized)
        PostShowBrowser();
    FCustomWindowState = now;
}

void TMainForm::PostShowBrowser()
{
    ++ShowBrowserPosts;
    QMetaObject::invokeMethod(
        this,
        [] {
            if (GlobeShowBrowser_)
                GlobeShowBrowser_();
        },
        Qt::QueuedConnection);
}

bool TMainForm::BrowserOpen(THtmlViewFrame *&Viewer) const
{
    Viewer = BirDBFrame ? BirDBFrame->HtmlViewFrame : nullptr;
    if (Viewer && Viewer->FMXChromium1)
        return true;
    Viewer = HtmlViewFrame;
    return Viewer && Viewer->FMXChromium1;
}

void TMainForm::closeEvent(QCloseEvent *E)
{
    if (!FCanClose) {
        THtmlViewFrame *viewer = nullptr;
        if (BrowserOpen(viewer)) {
            E->ignore();
            if (!FClosing) {
                FClosing = true;
                CloseTimeOutTimer->start();
                viewer->CloseBrowser();
            }
            return;
        }
        FCanClose = true;
    }
    CloseTimeOutTimer->stop();
    FormClose();
    E->accept();
}

void TMainForm::NotifyBrowserClosed()
{
    if (!FClosing)
        return;
    FCanClose = true;
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TMainForm::FormClose()
{
    if (FClosed)
        return;
    FClosed = true;
    ++OpSaveCount;
    // The window's place first: saving the options applies their full-screen
    // switch, which would take away a full screen the desktop gave it.
    if (FormSaveSave(VadFormSave1, this))
        ++FormSaveCount;
    // What changed is written; a read-only or full documents folder: say so
    // and close all the same.
    try {
        DidIriz1->OpSaveChanged();
    } catch (const EVadError &e) {
        if (CloseMessage && !DidIriz1->OpSaveFailureTold)
            CloseMessage(e.message());
    }
}
