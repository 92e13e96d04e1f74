#include "ui/VirtualKeyboard.h"
#include <memory>

namespace {
std::unique_ptr<TVKStateHandler> gVKHandler = std::make_unique<TVKStateHandler>();
}
TVKStateHandler *VKHandler = gVKHandler.get();

TVKStateHandler::TVKStateHandler() {}
TVKStateHandler::~TVKStateHandler()
{
    if (VKHandler == this)
        VKHandler = nullptr;
}
void TVKStateHandler::DoAppIdle() {}
void TVKStateHandler::DoSizeChanged() {}
void TVKStateHandler::RestoreAlign() {}
void TVKStateHandler::UpdateKBBounds() {}
bool ShowVirtualKeyboard(QWidget *) { return false; }
bool HideVirtualKeyboard() { return false; }
void ObtainKeyboardRect(QRect &R) { R = QRect(); }
