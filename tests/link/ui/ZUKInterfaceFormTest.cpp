// The link program's main form in the test process: the map editor opened through its
// button and closed each way, the controls that follow the tuning box and the
// administrator mode, the address button during a cycle and a changed address that the
// next start must find, the simulator switch, the port that does not open, the progress
// bar, a missing suspension table and the local log at the end.

#include "link/ui/ZUKInterfaceForm.h"
#include "components/display/SpinEdit.h"
#include "link/engine/LinkSettingsFile.h"
#include "link/engine/ZukDataFile.h"
#include "link/logs/ZukLocalLog.h"
#include "link/support/LineControllerPeer.h"
#include "link/support/ModbusRtuPeer.h"
#include "link/support/PtyRelay.h"
#include "link/ui/DeviceRow.h"
#include "platform/Cp1251.h"
#include "platform/DateTime.h"
#include "platform/DbfTable.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/WindowPresence.h"
#include "support/EventWait.h"
#include "support/PrivateRuntimeFolder.h"
#include "utils/AdminPassword.h"
#include "utils/ModalResult.h"
#include "utils/ui/DialogMode.h"
#include "utils/ui/MsgDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zuk;

namespace {

const char* const kPassword = "demo";

class ZUKInterfaceFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(testsupport::UsePrivateRuntimeFolder(dir_.filePath("runtime")));
        platform::Registry::SetStorageFile(dir_.filePath("registry.ini"));
        // Dialogs: the password dialog gets the password, every other one its default.
        utils::SetModalDialogHook([this](QDialog& dialog) {
            if (auto* edit = dialog.findChild<QLineEdit*>()) {
                edit->setText(QString::fromLatin1(kPassword));
                return int(utils::mrOk);
            }
            if (auto* message = dynamic_cast<utils::TMsgDlgForm*>(&dialog))
                texts_ << message->NonInteractiveText();
            return int(utils::mrOk);
        });
    }
    void TearDown() override
    {
        form_.reset();
        utils::SetModalDialogHook({});
        utils::SetMessageDialogMode(utils::MessageDialogMode::Automatic);
        platform::Registry::SetStorageFile(QString());
        platform::WindowPresence::SetRuntimeFolder(QString());
    }

    // A plant of two controllers whose port is portDevice_ (by default a device file that
    // does not exist), with its suspension table unless told otherwise.
    void Create(const QByteArray& devices = "Count=2\r\nNo=3;9\r\nBaseTSBNo=1;13\r\n",
                bool suspensionTable = true)
    {
        if (suspensionTable) {
            ASSERT_TRUE(QDir(dir_.path()).mkpath("CommonDB"));
            platform::DbfTable::Create(
                dir_.filePath("CommonDB/LAVALIER.DBF"),
                {{"NO", 'N', 4, 0}, {"LEVELCOUNT", 'N', 2, 0}, {"LEVEL_OFFS", 'N', 3, 0}});
        }
        QFile ini(dir_.filePath("Norvell.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The answers of a controller on a line are waited for as on a loaded machine.
        const QByteArray general =
            portDevice_.isEmpty()
                ? QByteArray("PortDevice=") + QFile::encodeName(dir_.filePath("no-port%1"))
                : QByteArray("WaitTimeout=5000\r\nPortDevice=") + portDevice_;
        ini.write("[General]\r\n" + general + "\r\n[Devices]\r\n" + devices);
        ini.close();
        ASSERT_TRUE(utils::InstallAdminPassword(dir_.filePath("Norvell.ini"),
                                                QString::fromLatin1(kPassword)));
        form_ = std::make_unique<TZUKInterfaceForm>(dir_.path());
        form_->FormCreate();
    }

    // One ЗУК-А1 at address 4 behind a pseudo-terminal, the simulator off, one cycle read.
    void CreateOnLine()
    {
        peer_ = std::make_unique<zuk::test::LineControllerPeer>(
            dir_.filePath("controller").toStdString(), 4);
        peer_->setSlaveId(0x80, 0xFF);
        peer_->setRegisters(0x0049, {0x8000});
        peer_->setRegisters(0x004A, std::vector<uint16_t>(14, 0xFF00));
        portDevice_ = QFile::encodeName(dir_.filePath("controller"));
        Create("Count=1\r\nNo=4\r\nBaseTSBNo=1\r\n");
        form_->AdminItemClick();
        form_->AdminItemClick(); // leaving it switches the simulator off: the port opens
        ASSERT_TRUE(form_->port().IsOpen()) << form_->portProblem().toStdString();
        ASSERT_TRUE(Polled());
    }
    // One cycle; whether the controller answered in it.
    bool Polled()
    {
        form_->poll().Timer1OnTick();
        return form_->context().devices.devices[0].state == 0;
    }
    // The far end closes and comes back; the form has noticed the loss in between.
    void HangUpAndComeBack()
    {
        peer_->hangUp();
        ASSERT_TRUE(testing_support::WaitUntil([&] { return !form_->portProblem().isEmpty(); }));
        ASSERT_TRUE(peer_->comeBack());
    }

    template <typename T> T* Child(const char* name)
    {
        T* child = form_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QCheckBox* Tuning() { return Child<QCheckBox>("CheckBox1"); }
    QRadioButton* Automatic() { return Child<QRadioButton>("AutoscanBtn"); }
    QRadioButton* Steps() { return Child<QRadioButton>("StepByStepBtn"); }
    QPushButton* SetAddress() { return Child<QPushButton>("SetAddrBtn"); }
    QWidget* Statistics() { return Child<QWidget>("StatisticPanel"); }

    // Polling, administrator, tuning on, step mode: the address may be written.
    void EnterStepMode()
    {
        form_->poll().StartBtnClick();
        ASSERT_TRUE(form_->poll().PollTimerActive());
        form_->AdminItemClick();
        ASSERT_TRUE(form_->adminMode());
        Tuning()->click();
        ASSERT_TRUE(Tuning()->isChecked());
        Steps()->click();
        ASSERT_TRUE(Steps()->isChecked());
        ASSERT_FALSE(form_->poll().automatic());
        ASSERT_FALSE(form_->poll().PollTimerActive());
        ASSERT_TRUE(SetAddress()->isEnabled());
    }

    // The state automatic polling needs, and what the user may then touch.
    void ExpectAutomaticPollingForAUser()
    {
        EXPECT_TRUE(Automatic()->isChecked());
        EXPECT_TRUE(form_->poll().automatic());
        EXPECT_TRUE(form_->poll().PollTimerActive()) << "automatic polling goes on";
        EXPECT_FALSE(Statistics()->isVisibleTo(form_.get()));
        EXPECT_FALSE(Child<QWidget>("MsgPanel")->isVisibleTo(form_.get()));
        EXPECT_FALSE(SetAddress()->isEnabled());
        EXPECT_FALSE(Child<QWidget>("SetDeviceAddr")->isEnabled());
        EXPECT_FALSE(Child<QWidget>("PrevStepBtn")->isEnabled());
        EXPECT_FALSE(Child<QWidget>("NextStepBtn")->isEnabled());
    }

    QTemporaryDir dir_;
    QByteArray portDevice_; // the serial line's device; empty: one that does not exist
    std::unique_ptr<TZUKInterfaceForm> form_;
    QStringList texts_; // the messages shown
    std::unique_ptr<zuk::test::LineControllerPeer> peer_;
};

// ---- the map editor --------------------------------------------------------------------

struct CloseWay
{
    const char* what;
    std::function<void(QDialog&)> close;
};

TEST_F(ZUKInterfaceFormTest, TheMapEditorOpensThroughItsButtonAndClosesEachWay)
{
    Create();
    QFile map(form_->mapFilePath());
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(QByteArray(59774, '\0'));
    map.close();
    // The real modal loop, as on a desktop.
    utils::SetModalDialogHook({});
    utils::SetMessageDialogMode(utils::MessageDialogMode::Interactive);

    const CloseWay ways[] = {
        {"the window's close", [](QDialog& d) { d.close(); }},
        {"Esc",
         [](QDialog& d) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &esc);
         }},
        {"Выход",
         [](QDialog& d) {
             for (QPushButton* b : d.findChildren<QPushButton*>())
                 if (b->text() == QStringLiteral("Выход"))
                     b->click();
         }},
    };
    for (const CloseWay& way : ways) {
        SCOPED_TRACE(way.what);
        bool shown = false;
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->windowTitle() == QStringLiteral("Карта подвесок ЗУК-H1");
            way.close(*dialog);
        });
        form_->ToZUKMapFormBtnClick();
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The program lives on and polls again.
        EXPECT_TRUE(form_->poll().PollTimerActive());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- the controls follow one path -------------------------------------------------------

TEST_F(ZUKInterfaceFormTest, TuningOffInStepModeGoesBackToAutomaticPolling)
{
    Create();
    EnterStepMode();
    Tuning()->click();
    EXPECT_FALSE(Tuning()->isChecked());
    ExpectAutomaticPollingForAUser();
    EXPECT_FALSE(Automatic()->isEnabled());
}

TEST_F(ZUKInterfaceFormTest, LeavingTheAdministratorModeLeavesNothingOfItBehind)
{
    Create();
    EnterStepMode();
    form_->AdminItemClick();
    EXPECT_FALSE(form_->adminMode());
    EXPECT_FALSE(Tuning()->isChecked());
    EXPECT_FALSE(Tuning()->isEnabled());
    ExpectAutomaticPollingForAUser();
}

TEST_F(ZUKInterfaceFormTest, TheAddressButtonIsOffWhileACycleRuns)
{
    Create();
    EnterStepMode();
    // The cycle only has to run: no pause after each exchange for the operator to read it.
    form_->context().settings.tuningPause = 0;
    bool enabledInCycle = true;
    form_->poll().setNotifier([&] { enabledInCycle = SetAddress()->isEnabled(); });
    form_->poll().Timer1OnTick();
    EXPECT_FALSE(enabledInCycle);
    EXPECT_TRUE(SetAddress()->isEnabled()) << "step mode again once the cycle has ended";
}

// ---- the simulator and the port --------------------------------------------------------

TEST_F(ZUKInterfaceFormTest, LeavingTheSimulatorForgetsItsModelsAndItsReadings)
{
    Create();
    form_->poll().Timer1OnTick(); // the simulator's first cycle
    ASSERT_EQ(form_->context().devices.devices[0].model, 160);

    auto* status = Child<QLabel>("StatusText");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().isEmpty());
    form_->AdminItemClick();
    form_->AdminItemClick(); // leaving it switches the simulator off
    EXPECT_FALSE(form_->context().simulator.enabled);
    // ... and the window says so.
    EXPECT_TRUE(status->isVisibleTo(form_.get()));
    EXPECT_TRUE(status->text().contains(QStringLiteral("Имитатор выключен")))
        << status->text().toStdString();
    EXPECT_LE(status->heightForWidth(status->width()), status->height()) << "readable in full";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(form_->context().devices.devices[i].model, 0) << i;
    QFile data(form_->dataFilePath());
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), InitialDataFileImage());
}

TEST_F(ZUKInterfaceFormTest, APortThatDoesNotOpenIsNamedOnceAndInTheDeviceRow)
{
    Create();
    form_->AdminItemClick();
    form_->AdminItemClick(); // simulator off: the port is opened
    ASSERT_EQ(texts_.size(), 1);
    const QString problem = form_->portProblem();
    EXPECT_TRUE(texts_[0].contains(problem)) << texts_[0].toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("COM1"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(dir_.filePath("no-port0"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("No such file or directory")))
        << problem.toStdString();

    form_->poll().Timer1OnTick();
    EXPECT_EQ(texts_.size(), 1) << "the cycle's failed exchanges say nothing more";

    // The device row's hint names it.
    const QPoint box = DeviceRowRect(2, Child<QWidget>("Label3")->geometry()).center();
    QHelpEvent help(QEvent::ToolTip, box, form_->mapToGlobal(box));
    QApplication::sendEvent(form_.get(), &help);
    EXPECT_EQ(QToolTip::text(), problem);
    QToolTip::hideText();
}

TEST_F(ZUKInterfaceFormTest, ANewBusAddressIsStoredAndTheOldOneNoLongerReportsADevice)
{
    // A ЗУК-Н1-40 at bus address 3, played by libmodbus on a pseudo-terminal.
    zuk::test::PtyRelay relay;
    ASSERT_TRUE(relay.isOpen());
    zuk::test::ModbusRtuPeer peer(relay.peerName(), 3, 0x8500);
    ASSERT_TRUE(peer.isOpen());
    peer.setSlaveId(0x81, 0xFF);
    peer.setRegisters(0x0049, {0x0000});
    peer.start();
    portDevice_ = QFile::encodeName(QString::fromStdString(relay.portName()));
    Create("Count=1\r\nNo=3\r\nBaseTSBNo=1\r\n");
    form_->AdminItemClick();
    form_->AdminItemClick(); // simulator off: the port opens on the line
    ASSERT_TRUE(form_->portProblem().isEmpty()) << form_->portProblem().toStdString();
    form_->poll().Timer1OnTick();
    ASSERT_EQ(form_->context().devices.devices[0].model, 228);
    DataFileImage image;
    ASSERT_TRUE(ReadDataFile(form_->dataFilePath(), image));
    ASSERT_EQ(image.header[3], 0) << "a healthy controller at 3";

    utils::SetModalDialogHook([this](QDialog& dialog) {
        auto* message = dynamic_cast<utils::TMsgDlgForm*>(&dialog);
        if (!message)
            return int(utils::mrCancel);
        texts_ << message->NonInteractiveText();
        return int(texts_.back().contains(QStringLiteral("изменить")) ? utils::mrYes : utils::mrOk);
    });
    Child<display::TSpinEdit>("SetDeviceAddr")->SetValue(17);
    form_->SetAddrBtnClick();
    ASSERT_EQ(form_->context().devices.devices[0].address, 17)
        << texts_.join(QStringLiteral(" | ")).toStdString();

    // The next start polls 17; nothing else of the settings has changed.
    const LinkStartupSettings next = LoadLinkSettings(dir_.filePath("Norvell.ini"));
    ASSERT_EQ(next.devices.size(), 1u);
    EXPECT_EQ(next.devices[0].address, 17);
    EXPECT_EQ(next.devices[0].baseNumber, 1);
    EXPECT_EQ(platform::IniFile(dir_.filePath("Norvell.ini"))
                  .ReadString(QStringLiteral("General"), QStringLiteral("PortDevice"), {}),
              QString::fromLocal8Bit(portDevice_));
    // The controller answers at 17 now; nobody at 3, and its header word says so.
    ASSERT_TRUE(ReadDataFile(form_->dataFilePath(), image));
    EXPECT_EQ(image.header[17], 0);
    EXPECT_EQ(image.header[3], StateUnchanged);
}

// ---- a line that goes and comes back -------------------------------------------------------

TEST_F(ZUKInterfaceFormTest, PollingResumesByItselfWhenTheLineIsBack)
{
    CreateOnLine();
    HangUpAndComeBack();
    EXPECT_TRUE(Polled() || Polled()) << "within two cycles of the line's return";
    EXPECT_TRUE(form_->portProblem().isEmpty());
    EXPECT_EQ(texts_.size(), 0) << "nobody had to be told";
}

TEST_F(ZUKInterfaceFormTest, ChoosingTheSamePortAgainReopensIt)
{
    CreateOnLine();
    peer_->hangUp();
    ASSERT_TRUE(peer_->comeBack()); // before the loss may even have been noticed
    form_->SetPortItemClick(1);
    ASSERT_TRUE(form_->port().IsOpen()) << form_->portProblem().toStdString();
    testing_support::RunEventsFor(200); // a late notice of the old loss changes nothing
    EXPECT_TRUE(form_->port().IsOpen());
    EXPECT_TRUE(Polled());
}

// ---- smaller things ----------------------------------------------------------------------

TEST_F(ZUKInterfaceFormTest, WithoutDevicesTheProgressBarIsNotBusy)
{
    Create("Count=0\r\n");
    auto* bar = Child<QProgressBar>("ProgressBar1");
    EXPECT_LT(bar->minimum(), bar->maximum()) << "an empty range is Qt's busy animation";
}

TEST_F(ZUKInterfaceFormTest, AMissingSuspensionTableIsToldOnceAndLogged)
{
    Create("Count=2\r\nNo=3;9\r\nBaseTSBNo=1;13\r\n", false);
    ASSERT_EQ(texts_.size(), 1);
    form_->poll().Timer1OnTick();
    EXPECT_EQ(texts_.size(), 1) << "the cycles say nothing more";

    // The exchange log says it as soon as it is switched on, and only once.
    form_->AdminItemClick();
    auto* logBox = Child<QCheckBox>("cbLocalLog");
    for (int k = 0; k < 3; ++k)
        logBox->click();
    ASSERT_TRUE(logBox->isChecked());
    form_->EndProgram();
    QByteArray text; // a run across midnight writes two files
    for (const QString& name :
         QDir(dir_.path()).entryList({QStringLiteral("ZUKInterface_*.log")})) {
        QFile log(dir_.filePath(name));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        text += log.readAll();
    }
    const QString notice = QStringLiteral("Не прочитана таблица термоподвесок LAVALIER.DBF");
    EXPECT_TRUE(texts_[0].contains(notice)) << texts_[0].toStdString();
    EXPECT_EQ(text.count(platform::ToCp1251(notice)), 1)
        << platform::FromCp1251(text).toStdString();
}

TEST_F(ZUKInterfaceFormTest, TheEndWritesNoClosingLineWhenLoggingWasNeverOn)
{
    Create();
    const QString log = QDir(dir_.path()).filePath(ZukLocalLog::FileNameFor(platform::Now()));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("an earlier session\r\n");
    file.close();
    form_->EndProgram();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("an earlier session\r\n"));
}

} // namespace
