/*
 * Keeps the language object from start-up to program end, and switches the busy image by property
 * and method name, so no widget class is needed here.
 */
#include "foundation/Public.h"

#include "foundation/Lang.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QVariant>

TVadLang *VadLang = nullptr;
QObject *WaitImage_ = nullptr;
QTimer *GlobeFrameTimer_ = nullptr;

void VadPublicInit()
{
    if (VadLang)
        return;
    VadLang = new TVadLang(nullptr, QString());
    VadLang->SetLangID(TVadLang::SystemLangID());
}

void VadPublicDone()
{
    delete VadLang;
    // Null again, so a later VadPublicInit makes a new object and a second call here deletes
    // nothing.
    VadLang = nullptr;
}

void AniIndicatorShow()
{
    if (!WaitImage_ || WaitImage_->property("visible").toBool())
        return;
    WaitImage_->setProperty("visible", true);
    WaitImage_->setProperty("enabled", true);
    // Looked up first, since invoking a missing method makes Qt print a warning.
    if (WaitImage_->metaObject()->indexOfMethod("raise()") >= 0)
        QMetaObject::invokeMethod(WaitImage_, "raise");
}

void AniIndicatorHide()
{
    // Shows are not counted: one hide ends several.
    if (!WaitImage_ || !WaitImage_->property("visible").toBool())
        return;
    WaitImage_->setProperty("visible", false);
    WaitImage_->setProperty("enabled", false);
}
