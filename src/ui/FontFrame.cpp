/*
 * Shows a searchable list of font families in a tool frame. The constructor builds the controls
 * once; ShowFrame lays the frame over the host, takes over the keys and fills the list, and
 * SelectedFamily then reads the current row.
 */
#include "ui/FontFrame.h"
#include "foundation/Lang.h"
#include "foundation/Public.h"
#include "ui/FrameworkAdd.h"
#include "ui/FuncFont.h"
#include "ui/UiSettings.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

TFontFrame::TFontFrame() : TVadToolFrame(TFrameShowType::Margin, 320, 455)
{
    setObjectName(QStringLiteral("FontFrame"));
    CaptionLabel->setText(QStringLiteral("設定字型"));
    SearchEdit = new QLineEdit(ClientLayout);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setClearButtonEnabled(true);
    FontListView = new QListWidget(ClientLayout);
    FontListView->setObjectName(QStringLiteral("FontListView"));
    ClientBox->addWidget(SearchEdit);
    ClientBox->addWidget(FontListView);
    // The search box hides the items whose text does not hold the typed text.
    QObject::connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString &T) {
        for (int i = 0; i < FontListView->count(); ++i)
            FontListView->item(i)->setHidden(!T.isEmpty() && !FontListView->item(i)->text().contains(T, Qt::CaseInsensitive));
    });
    if (UiSettings.IsStyleLight)
        SetStyleColor(FontListView, 0xFF008000);
    FontFamily.clear();
    // Comes last, when the caption and controls it is to translate exist.
    if (VadLang)
        VadLang->Translate(this);
}

void TFontFrame::ShowFrame(const QString &Caption, const TNotify &DoClose1, const QString &FontName)
{
    AttachToHost();
    SetCaption(Caption);
    InstallKeys(DoClose1);
    FrameResize();
    // Rows hidden by the search still count, so a search text left from the last showing does not
    // cause a second filling.
    if (FontListView->count() == 0)
        InitFontListView(FontListView, FontName, Translate(QStringLiteral("FontSample")));
    AniIndicatorHide();
    if (FrameManager)
        FrameManager->InitNativeEdit(this);
}

QString TFontFrame::SelectedFamily() const
{
    const QListWidgetItem *item = FontListView->currentItem();
    // The family is read from the row's data, not from its shown text.
    return item ? item->data(Qt::UserRole).toString() : QString();
}
