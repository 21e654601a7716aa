// The link program's main form, its icons and the notification area: the three icons
// (the program, a connection, an alarm) of the window and the tray, and hiding the form
// to the tray ("Свернуть") and bringing it back ("Развернуть").

#include "link/ui/LinkPictures.h"
#include "link/ui/ZUKInterfaceForm.h"

#include <QAction>
#include <QSystemTrayIcon>

namespace zuk {

namespace {

int IconSlot(LinkIcon icon)
{
    return static_cast<int>(icon);
}

} // namespace

void TZUKInterfaceForm::LoadIcons()
{
    icons_[IconSlot(LinkIcon::Application)] = LoadLinkIcon(LinkIcon::Application, baseFolder_);
    icons_[IconSlot(LinkIcon::Connection)] = LoadLinkIcon(LinkIcon::Connection, baseFolder_);
    icons_[IconSlot(LinkIcon::Alarm)] = LoadLinkIcon(LinkIcon::Alarm, baseFolder_);
    setWindowIcon(icons_[IconSlot(LinkIcon::Application)]);
}

void TZUKInterfaceForm::BuildTray()
{
    Tray = new QSystemTrayIcon(icons_[IconSlot(LinkIcon::Application)], this);
    Tray->setToolTip(kLinkTitle);
    Tray->setContextMenu(PopupMenu1);
    connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r != QSystemTrayIcon::Context && RestoreItem->isEnabled())
            RestoreItemClick();
    });
}

void TZUKInterfaceForm::SetIcon(LinkIcon icon)
{
    const QIcon& i = icons_[IconSlot(icon)];
    setWindowIcon(i);
    Tray->setIcon(i);
}

void TZUKInterfaceForm::RestoreItemClick()
{
    RestoreItem->setEnabled(false);
    IconItem->setEnabled(true);
    Tray->hide();
    showNormal();
    raise();
    activateWindow();
}

void TZUKInterfaceForm::IconItemClick()
{
    RestoreItem->setEnabled(true);
    IconItem->setEnabled(false);
    // Without a notification area the form is only minimised, so it can always be reached.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        hide();
        Tray->show();
    } else {
        showMinimized();
    }
}

} // namespace zuk
