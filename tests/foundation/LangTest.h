#pragma once
// A stand-in for a screen control: string properties of the kinds a screen has.
#include <QtCore/QObject>
#include <QtCore/QString>

class TLangTestControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(QString Hint MEMBER Hint)
    Q_PROPERTY(QString toolTip MEMBER toolTip)
    Q_PROPERTY(QString Name2 MEMBER Name2)          // not a text property
    Q_PROPERTY(QString Caption READ caption)        // read-only
    Q_PROPERTY(int Lines MEMBER Count)              // not a string

public:
    explicit TLangTestControl(QObject *parent = nullptr, const QString &name = QString()) : QObject(parent)
    {
        setObjectName(name);
    }
    QString caption() const { return FixedCaption; }

    QString Text, Hint, toolTip, Name2;
    QString FixedCaption = QStringLiteral("國");
    int Count = 0;
};

// A stand-in for a screen: a writable caption.
class TLangTestScreen : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)

public:
    explicit TLangTestScreen(const QString &name) { setObjectName(name); }
    QString Caption;
};
