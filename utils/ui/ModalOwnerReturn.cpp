#include "utils/ui/ModalOwnerReturn.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace utils {

namespace {

// Watches its modal window (its parent) for the hide.
class OwnerReturn : public QObject
{
public:
    static constexpr const char* kName = "zuk-modal-owner-return";

    // The modal window's own one; null when it has none.
    static OwnerReturn* Of(QWidget& modal)
    {
        return static_cast<OwnerReturn*>(
            modal.findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    }

    explicit OwnerReturn(QWidget& modal) : QObject(&modal)
    {
        setObjectName(QLatin1String(kName));
        modal.installEventFilter(this);
    }

    void SetOpener(QWindow* opener) { opener_ = opener; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == parent())
            GiveBack(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    // The platform still counts the hidden window as the focused one until the window
    // manager moves the focus: it was active as it closed, not left behind in the
    // background while the user works elsewhere.
    void GiveBack(const QWidget& modal)
    {
        if (!opener_ || !opener_->isVisible() ||
            QGuiApplication::focusWindow() != modal.windowHandle())
            return;
        opener_->raise();
        opener_->requestActivate();
    }

    QPointer<QWindow> opener_;
};

} // namespace

void ReturnActivationOnClose(QWidget& modal, QWindow* opener)
{
    OwnerReturn* watcher = OwnerReturn::Of(modal);
    if (!watcher && !opener)
        return;
    if (!watcher)
        watcher = new OwnerReturn(modal);
    watcher->SetOpener(opener);
}

} // namespace utils
