// The link program's main form, its settings menu (a right click on the form, and the
// notification-area icon's menu): the administrator mode, the port, the number settings
// of the menu's table, the sensor alignment and the TCP log's server.

#include "link/ui/InputNumber.h"
#include "link/ui/ZUKInterfaceForm.h"
#include "utils/ModalResult.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"
#include "utils/ui/PasswordInput.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace zuk {

namespace {

// The port, the poll timer and the engine's settings, as the settings menu's table sees them.
class FormRunningSettings : public RunningLinkSettings
{
public:
    // A short-lived adapter built for a single menu dialog. It holds references to the form's
    // port, poll and engine settings, which outlive it.
    FormRunningSettings(TComm32e& port, PollCycle& poll, LinkSettings& engine)
        : port_(port), poll_(poll), engine_(engine)
    {}
    // The port keeps its timeout unsigned, while the menu's table works in int milliseconds, so
    // both directions cast.
    int ReadTimeout() const override { return int(port_.ReadTimeout()); }
    void SetReadTimeout(int ms) override { port_.SetReadTimeout(uint32_t(ms)); }
    int PollPeriod() const override { return poll_.PollPeriod(); }
    void SetPollPeriod(int ms) override { poll_.SetPollPeriod(ms); }
    LinkSettings& Engine() override { return engine_; }

private:
    TComm32e& port_;
    PollCycle& poll_;
    LinkSettings& engine_;
};

} // namespace

void TZUKInterfaceForm::BuildMenu()
{
    PopupMenu1 = new QMenu(this);
    RestoreItem =
        PopupMenu1->addAction(QStringLiteral("Развернуть"), this, [this] { RestoreItemClick(); });
    // Starts disabled.
    RestoreItem->setEnabled(false);
    IconItem = PopupMenu1->addAction(QStringLiteral("Свернуть"), this, [this] { IconItemClick(); });
    AdminItem = PopupMenu1->addAction(QStringLiteral("Режим администратора"), this,
                                      [this] { AdminItemClick(); });
    PopupMenu1->addSeparator();
    SetPortItem = PopupMenu1->addMenu(QStringLiteral("Порт связи с ЗУК"));
    portGroup_ = new QActionGroup(this);
    // One port item is checked at a time.
    portGroup_->setExclusive(true);
    // The items are COM1 to COM9, so SetCOMItems[k] is port k + 1. Each lambda captures its own
    // number by value, and SetPortItemClick indexes back with port - 1.
    for (int k = 0; k < 9; ++k) {
        const int port = k + 1;
        SetCOMItems[k] = SetPortItem->addAction(QStringLiteral("COM") + QString::number(port));
        SetCOMItems[k]->setCheckable(true);
        portGroup_->addAction(SetCOMItems[k]);
        connect(SetCOMItems[k], &QAction::triggered, this,
                [this, port] { SetPortItemClick(port); });
    }
    ReadTimeoutItem = PopupMenu1->addAction(QStringLiteral("Интервал \"тишины\""), this,
                                            [this] { ReadTimeoutItemClick(); });
    WaitTimeoutItem = PopupMenu1->addAction(QStringLiteral("Таймаут ожидания ответа"), this,
                                            [this] { WaitTimeoutItemClick(); });
    RequestCountItem = PopupMenu1->addAction(QStringLiteral("Количество повторов посылки"), this,
                                             [this] { RequestCountItemClick(); });
    RequPeriodItem = PopupMenu1->addAction(QStringLiteral("Интервал опроса ЗУК"), this,
                                           [this] { RequPeriodItemClick(); });
    FilterCountItem = PopupMenu1->addAction(QStringLiteral("Фильтрация состояния"), this,
                                            [this] { FilterCountItemClick(); });
    PopupMenu1->addSeparator();
    // Tag 0 aligns by the first sensor and tag 1 by the last. The group keeps only one of the two
    // checked.
    auto* alignGroup = new QActionGroup(this);
    saFirstItem = PopupMenu1->addAction(QStringLiteral("ТС-Л - Выровнять по первому"), this,
                                        [this] { SensorAlignItemClick(0); });
    saLastItem = PopupMenu1->addAction(QStringLiteral("ТС-Л - Выровнять по последнему"), this,
                                       [this] { SensorAlignItemClick(1); });
    for (QAction* a : {saFirstItem, saLastItem}) {
        a->setCheckable(true);
        alignGroup->addAction(a);
    }
    PopupMenu1->addSeparator();
    miTCPLogHost = PopupMenu1->addAction(QStringLiteral("TCP журнал: Host"), this,
                                         [this] { miTCPLogHostClick(); });
    miTCPLogPort = PopupMenu1->addAction(QStringLiteral("TCP журнал: Port"), this,
                                         [this] { miTCPLogPortClick(); });
    // The settings stay greyed until the administrator mode turns them on.
    SetSettingsItemsEnabled(false);
}

void TZUKInterfaceForm::SetSettingsItemsEnabled(bool enabled)
{
    // Disabling the submenu's own action greys the whole port submenu at once.
    for (QAction* a :
         {SetPortItem->menuAction(), ReadTimeoutItem, WaitTimeoutItem, RequestCountItem,
          RequPeriodItem, FilterCountItem, saFirstItem, saLastItem, miTCPLogHost, miTCPLogPort})
        a->setEnabled(enabled);
}

// Toggles the administrator mode. On leaving, admin_ is cleared before UpdateAddressControls so
// the address row sees user mode. Unchecking "Наладка" and "Имитатор" runs their handlers through
// toggled. The status line explains the simulator change only when it was on. On entering, the
// password is checked against the settings file, and a non-empty message is shown even when access
// is granted.
void TZUKInterfaceForm::AdminItemClick()
{
    if (admin_) {
        admin_ = false;
        AdminItem->setText(QStringLiteral("Режим администратора"));
        UpdateAddressControls();
        CheckBox1->setChecked(false); // hides the tuning panels, back to automatic mode
        CheckBox1->setEnabled(false);
        if (CheckBox2->isChecked()) {
            CheckBox2->setChecked(false); // switches the simulator off
            StatusText->setText(
                QStringLiteral("Имитатор выключен при выходе из режима администратора: опрос "
                               "идёт по линии связи."));
        }
        CheckBox2->setEnabled(false);
        cbLocalLog->setEnabled(false);
        cbRemoteLog->setEnabled(false);
        ToZUKMapFormBtn->setEnabled(false);
        SetSettingsItemsEnabled(false);
        return;
    }
    const QByteArray scrambled =
        utils::InputPassword(kLinkTitle + QStringLiteral(" : Администратор"),
                             QStringLiteral("Введите пароль"), QLatin1Char('*'));
    const AdminLogin login = CheckAdminLogin(settingsPath(), scrambled);
    if (!login.message.isEmpty())
        utils::MsgDlgCaption(kLinkTitle, login.message, utils::mtWarning, utils::mbOK);
    if (!login.granted)
        return;
    admin_ = true;
    AdminItem->setText(QStringLiteral("Режим пользователя"));
    CheckBox1->setEnabled(true);
    cbLocalLog->setEnabled(true);
    cbRemoteLog->setEnabled(true);
    // The map button needs a running poll timer as well as the administrator mode.
    ToZUKMapFormBtn->setEnabled(poll_.PollTimerActive());
    SetSettingsItemsEnabled(true);
}

// A port number outside 1 to 9 becomes COM1, so 12 gives "COM1".
void TZUKInterfaceForm::ApplyPortSetting(int port)
{
    // The port is opened afresh even when the same one is chosen again: that is how a
    // user brings back a line that went away.
    const QString name = QStringLiteral("COM") + QString::number(port >= 1 && port <= 9 ? port : 1);
    // Worked out before Close, since after Close the transport would no longer be in use. The port
    // is reopened when it was in use, or when the simulator is off and the form has already been
    // activated.
    const bool reopen = transport_.InUse() || (!ctx_.simulator.enabled && activated_);
    transport_.Close();
    ZUK.SetCommPort(name);
    if (reopen)
        OpenPort();
}

// Does nothing when the port is already open. Otherwise it reports the transport's reason only
// when Open returns a non-empty one.
void TZUKInterfaceForm::OpenPort()
{
    if (ZUK.IsOpen())
        return;
    // The exchanges then end with a port error: the user learns why once, the device row
    // says it for as long as it lasts, and each cycle tries the port again.
    const QString problem = transport_.Open();
    if (!problem.isEmpty())
        ShowError(problem);
}

// Checking the item keeps the menu's mark right even when this is called from code rather than the
// menu. The choice is stored before the port is applied.
void TZUKInterfaceForm::SetPortItemClick(int port)
{
    SetCOMItems[port - 1]->setChecked(true);
    StorePortNumber(settingsPath(), port);
    ApplyPortSetting(port);
}

void TZUKInterfaceForm::ReadTimeoutItemClick()
{
    MenuNumberItemClick(MenuNumber::ReadTimeout);
}

void TZUKInterfaceForm::WaitTimeoutItemClick()
{
    MenuNumberItemClick(MenuNumber::WaitTimeout);
}

void TZUKInterfaceForm::RequestCountItemClick()
{
    MenuNumberItemClick(MenuNumber::RequestCount);
}

void TZUKInterfaceForm::RequPeriodItemClick()
{
    MenuNumberItemClick(MenuNumber::RequPeriod);
}

void TZUKInterfaceForm::FilterCountItemClick()
{
    MenuNumberItemClick(MenuNumber::FilterCount);
}

// The table chooses the setting, its range and how it is read, stored and applied. The lambda only
// asks for the number, passing the range's maximum and then its minimum to InputNumber.
void TZUKInterfaceForm::MenuNumberItemClick(MenuNumber id)
{
    FormRunningSettings running(ZUK, poll_, ctx_.settings);
    ChangeMenuNumber(MenuNumberSettingOf(id), running, settingsPath(),
                     [](const QString& prompt, int shown, SettingRange range) {
                         return InputNumber(kLinkTitle, prompt, shown, 1, range.max, range.min);
                     });
}

// Tag 0 checks "by the first" and tag 1 "by the last". The engine's setting changes at once, and
// the settings file keeps it.
void TZUKInterfaceForm::SensorAlignItemClick(int tag)
{
    (tag == 0 ? saFirstItem : saLastItem)->setChecked(true);
    ctx_.settings.sensorAlign = tag;
    StoreSensorAlign(settingsPath(), tag);
}

// The dialog opens with the current host. Only an OK result hands the edited text to the remote
// log.
void TZUKInterfaceForm::miTCPLogHostClick()
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(kLinkTitle);
    dialog.setLabelText(QStringLiteral("Укажите адрес (имя) сервера"));
    dialog.setTextValue(remoteLog_.Host());
    const QString text = kLinkTitle + QStringLiteral(": Укажите адрес (имя) сервера [") +
                         remoteLog_.Host() + QStringLiteral("]");
    if (utils::RunModalDialog(dialog, utils::mrCancel, text) != utils::mrOk)
        return;
    remoteLog_.TCPLogHostChosen(dialog.textValue());
}

// Offers the current port and the bounds of kTcpPortRange, and passes InputNumber's result to the
// remote log.
void TZUKInterfaceForm::miTCPLogPortClick()
{
    remoteLog_.TCPLogPortChosen(InputNumber(kLinkTitle, QStringLiteral("Укажите порт сервера"),
                                            remoteLog_.Port(), 1, kTcpPortRange.max,
                                            kTcpPortRange.min));
}

} // namespace zuk
