/*
 * Builds the Qt widgets of the range dialogs from the outside in: a scroll area with a column
 * layout, titled groups in that column, and labelled rows in a group's form. Groups must come from
 * InputGroup, as InputAddRow casts their layout to the QFormLayout made there. Nothing is freed
 * here: Qt's parent tree owns the widgets, and the pointers handed back serve to fill and read the
 * fields.
 */
#include "script/dialogs/InputRows.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpinBox>

QVBoxLayout *InputScrollBox(QWidget *ClientLayout, QVBoxLayout *ClientBox)
{
    auto *scroll = new QScrollArea(ClientLayout);
    scroll->setObjectName(QStringLiteral("DateRangeListBox"));
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    // The layout goes on inner before setWidget, as QScrollArea requires; InputGroup later finds
    // inner through the layout's parentWidget.
    auto *box = new QVBoxLayout(inner);
    scroll->setWidget(inner);
    ClientBox->addWidget(scroll, 1);
    return box;
}

QGroupBox *InputGroup(QVBoxLayout *Box, const char *Name, const QString &Title)
{
    auto *g = new QGroupBox(Title, Box->parentWidget());
    g->setObjectName(QLatin1String(Name));
    // The parent argument installs the form on the group, so Group->layout() returns it to
    // InputAddRow.
    new QFormLayout(g);
    Box->addWidget(g);
    return g;
}

void InputAddRow(QGroupBox *Group, const QString &Label, QWidget *Field)
{
    static_cast<QFormLayout *>(Group->layout())->addRow(Label, Field);
}

void InputDateTypeRow(QGroupBox *Group, QPushButton *&DateTypeSB0, QPushButton *&DateTypeSB1)
{
    auto *types = new QWidget(Group);
    types->setObjectName(QStringLiteral("DateTypeItem"));
    auto *typesBox = new QHBoxLayout(types);
    typesBox->setContentsMargins(0, 0, 0, 0);
    DateTypeSB0 = new QPushButton(QStringLiteral("農曆"), types);
    DateTypeSB0->setObjectName(QStringLiteral("DateTypeSB0"));
    DateTypeSB1 = new QPushButton(QStringLiteral("陽曆"), types);
    DateTypeSB1->setObjectName(QStringLiteral("DateTypeSB1"));
    // A QButtonGroup is exclusive by default. Neither button is checked here, which leaves the
    // first choice to the caller.
    auto *bg = new QButtonGroup(types);
    for (QPushButton *b : {DateTypeSB0, DateTypeSB1}) {
        b->setCheckable(true);
        bg->addButton(b);
        typesBox->addWidget(b);
    }
    InputAddRow(Group, QStringLiteral("曆別"), types);
}

QSpinBox *InputNumberRow(QGroupBox *Group, const char *ItemName, const QString &Label, const char *EditName,
                         int Min, int Max, QCheckBox **LeapBox, const char *LeapName)
{
    auto *row = new QWidget(Group);
    row->setObjectName(QLatin1String(ItemName));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *del = new QPushButton(QStringLiteral("－"), row);
    auto *edit = new QSpinBox(row);
    auto *add = new QPushButton(QStringLiteral("＋"), row);
    edit->setObjectName(QLatin1String(EditName));
    del->setObjectName(QLatin1String(EditName) + QStringLiteral("DelSB"));
    add->setObjectName(QLatin1String(EditName) + QStringLiteral("AddSB"));
    edit->setRange(Min, Max);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignCenter);
    h->addWidget(del);
    h->addWidget(edit, 1);
    h->addWidget(add);
    if (LeapBox) {
        *LeapBox = new QCheckBox(QStringLiteral("閏月"), row);
        (*LeapBox)->setObjectName(QLatin1String(LeapName));
        h->addWidget(*LeapBox);
    }
    // The box keeps the value inside its range; its change handler applies it.
    QObject::connect(del, &QPushButton::clicked, edit, [edit] { edit->setValue(edit->value() - 1); });
    // With Max 12, a click at 12 asks for 13, the box stays at 12 and sends no valueChanged. As
    // edit is the context object, the connection ends with it.
    QObject::connect(add, &QPushButton::clicked, edit, [edit] { edit->setValue(edit->value() + 1); });
    InputAddRow(Group, Label, row);
    return edit;
}

QComboBox *InputHourRow(QGroupBox *Group, const char *ItemName, const QString &Label, const char *BoxName)
{
    auto *c = new QComboBox(Group);
    c->setObjectName(QLatin1String(BoxName));
    // No row widget surrounds the list, so the item name that InputNumberRow gives its row is kept
    // as a property.
    c->setProperty("Item", QLatin1String(ItemName));
    InputAddRow(Group, Label, c);
    return c;
}
