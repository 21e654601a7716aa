// The object menu's panels and setpoint copying, the settings panel and the single
// sensor's change (the administrator functions) of the main form.

#include "utils/ApplicationTitle.h"
#include "utils/ui/MsgDlg.h"
#include "workstation/model/HelpContexts.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/model/SettingsPanelModel.h"
#include "workstation/model/WorkSession.h"
#include "workstation/poll/AlarmSoundCheck.h"
#include "workstation/poll/EventLog.h"
#include "workstation/poll/PollCore.h"
#include "workstation/poll/PollSettings.h"
#include "workstation/poll/TSBPropertyEdits.h"
#include "workstation/sound/AlarmSoundPlayer.h"
#include "workstation/ui/AdminPasswordPrompt.h"
#include "workstation/ui/EventsLogForm.h"
#include "workstation/ui/FactoryMapControls.h"
#include "workstation/ui/FactoryMapForm.h"
#include "workstation/ui/MapPanels.h"
#include "workstation/ui/MapSelection.h"
#include "workstation/ui/SettingsFiles.h"
#include "workstation/ui/SettingsPanel.h"
#include "workstation/ui/WindowHelpers.h"

#include "components/display/SpinEdit.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace ws {

namespace {

// The questions and messages of the suspension edits as message dialogs.
class MessageEditDialogs : public TSBEditDialogs
{
public:
    // Counts as a yes only when the dialog returns Yes; No, or any other way of closing the
    // dialog, refuses the swap.
    bool ConfirmSwap(const QString& question) override
    {
        return utils::MsgDlgCaption(utils::ApplicationTitle(), question, utils::mtConfirmation,
                                    utils::mbYes | utils::mbNo) == utils::mrYes;
    }
    // Inform and Error show the same application caption and one OK button; they differ only in
    // the dialog's type.
    void Inform(const QString& text) override
    {
        utils::MsgDlgCaption(utils::ApplicationTitle(), text, utils::mtInformation, utils::mbOK);
    }
    void Error(const QString& text) override
    {
        utils::MsgDlgCaption(utils::ApplicationTitle(), text, utils::mtError, utils::mbOK);
    }
};

} // namespace

// Builds four panels as children of the form. Each Accepted signal goes to its OK handler. Cancel
// simply hides the properties, setpoints and sensor panels, but the settings panel's cancel goes
// through SettingsCancelClick, which can save or refill. The settings panel is filled from the
// current settings once here, and again after every OK or cancel.
void TFactoryMapControls::buildPanels()
{
    propertysPanel_ = new TSilagePropertysPanel(&form_);
    // The culture list is given here and again on each opening and after each save, so the combo
    // follows additions and removals.
    propertysPanel_->SetCultures(cultures_.Items());
    SetHelpContext(propertysPanel_, HelpContext::kPropertiesPanel);
    connect(propertysPanel_, &TMapPanel::Accepted, this,
            &TFactoryMapControls::SilagePropertysOKClick);
    connect(propertysPanel_, &TMapPanel::Cancelled, propertysPanel_, &QWidget::hide);
    connect(propertysPanel_->CultureBox(), &QComboBox::editTextChanged, this,
            &TFactoryMapControls::CultureBoxChange);

    settingsPanel_ = new TSilageSettingsPanel(&form_);
    SetHelpContext(settingsPanel_, HelpContext::kSetpointsPanel);
    connect(settingsPanel_, &TMapPanel::Accepted, this,
            &TFactoryMapControls::SilageSettingsOKClick);
    connect(settingsPanel_, &TMapPanel::Cancelled, settingsPanel_, &QWidget::hide);

    sensorPanel_ = new TSensorPropertysPanel(&form_);
    SetHelpContext(sensorPanel_, HelpContext::kObjectMenu);
    connect(sensorPanel_, &TMapPanel::Accepted, this, &TFactoryMapControls::SensorPropertysOKClick);
    connect(sensorPanel_, &TMapPanel::Cancelled, sensorPanel_, &QWidget::hide);

    adminPanel_ = new TSettingsPanel(&form_);
    SetHelpContext(adminPanel_, HelpContext::kSettingsPanel);
    adminPanel_->Fill(SettingsValuesOf(form_.settings_));
    connect(adminPanel_, &TSettingsPanel::Accepted, this, &TFactoryMapControls::SettingsOKClick);
    connect(adminPanel_, &TSettingsPanel::Cancelled, this,
            &TFactoryMapControls::SettingsCancelClick);
}

// Only the properties and setpoints panels are closed; the sensor panel and sensorObject_ are left
// as they are.
void TFactoryMapControls::cancelObjectPanels()
{
    // A changed selection closes the object panels: an edit never goes to another object.
    propertysPanel_->hide();
    settingsPanel_->hide();
    propertysObject_ = nullptr;
    settingsObject_ = nullptr;
}

// Example: a form 800 wide and a panel 300 wide give a left edge of 250. Horizontally placed 40
// pixels below the top of the map's scroll area. A panel wider or taller than the form would get a
// negative offset, which is clamped to 0.
void TFactoryMapControls::centrePanel(QWidget& panel, bool vertically)
{
    panel.adjustSize();
    const int left = (form_.width() - panel.width()) / 2;
    const int top = vertically ? (form_.height() - panel.height()) / 2
                               : form_.mapScroll_->geometry().top() + 40;
    panel.move(std::max(0, left), std::max(0, top));
}

// Does nothing without a selected object. The object is kept in propertysObject_, so OK edits this
// object even if the panel was opened long before.
void TFactoryMapControls::ChangeSilagePropertys()
{
    PlantObject* o = form_.selection_->SelectedSilage();
    if (!o)
        return;
    propertysObject_ = o;
    propertysPanel_->SetCultures(cultures_.Items());
    propertysPanel_->Fill(PropertiesOf(*o), o->Group(), int(o->Form()), o->SizeL(), o->SizeW(),
                          o->TSBCount());
    propertysPanel_->SetTitle(QStringLiteral("  ") + o->Hint() + QStringLiteral(" :: Свойства"));
    centrePanel(*propertysPanel_, false);
    propertysPanel_->ShowPanel();
}

// The object may have left the model while the panel was open; then the panel just closes. Invalid
// input or a failed CheckProperties keeps the panel open. A failed ApplyProperties is reported,
// but the panel still closes and the map title is still rewritten.
void TFactoryMapControls::SilagePropertysOKClick()
{
    PlantObject* o = propertysObject_;
    if (!StillInModel(*form_.model_, o)) {
        propertysPanel_->hide();
        return;
    }
    const std::optional<ObjectProperties> typed = propertysPanel_->Values();
    if (!typed)
        return; // the panel stays open for a correction
    const ObjectProperties& values = *typed;
    const QString culture = values.Culture.trimmed();
    if (const QString problem = CheckProperties(*o, values); !problem.isEmpty()) {
        reportError(problem); // the panel stays open for a correction
        return;
    }
    const EditResult result = ApplyProperties(*o, values, silagesPath());
    if (!result.Ok())
        reportError(result.Error);
    else if (!culture.isEmpty() && CheckCultureName(culture).isEmpty() && cultures_.Add(culture))
        saveCultures(); // a longer culture kept as stored is no list entry
    propertysPanel_->hide();
    propertysObject_ = nullptr;
    if (form_.mapTitle_)
        form_.mapTitle_->setText(QStringLiteral("Выбран: ") + o->Hint());
}

// When the cultures file was refused at start, no write is tried and only the error is shown. The
// panel's list is refreshed in every case, so it shows the in-memory list even when that list was
// not saved.
void TFactoryMapControls::saveCultures()
{
    if (culturesRefused_)
        reportError(QStringLiteral("Список культур не записан: файл ") + kCulturesFileName +
                    QStringLiteral(" не был прочитан при запуске программы."));
    else if (!cultures_.Save(kCulturesFileName))
        reportError(QStringLiteral("Не удалось записать список культур в файл ") +
                    kCulturesFileName + QStringLiteral("."));
    propertysPanel_->SetCultures(cultures_.Items());
}

// Typing "-" before a listed name asks to remove it. Example: "- Пшеница" gives the name
// "Пшеница". cultureQuestion_ keeps a text change made while the question is open from asking
// again.
void TFactoryMapControls::CultureBoxChange()
{
    QComboBox* box = propertysPanel_->CultureBox();
    const QString text = box->currentText();
    if (cultureQuestion_ || text.isEmpty() || !text.startsWith(QLatin1Char('-')))
        return;
    // The entry removed is the one the question names, whatever the combo had selected;
    // a text that names no entry asks nothing.
    const QString named = text.mid(1).trimmed();
    if (cultures_.IndexOf(named) < 0)
        return;
    // Taken before the question, so a No can put back the entry that was selected.
    const int selected = box->currentIndex();
    cultureQuestion_ = true;
    const int answer = utils::MsgDlgCaption(QStringLiteral("Удаление культуры из списка"),
                                            QStringLiteral("Вы согласны удалить культуру ") +
                                                named + QStringLiteral(" из списка ?"),
                                            utils::mtConfirmation, utils::mbYes | utils::mbNo);
    if (answer == utils::mrYes) {
        cultures_.Remove(named);
        saveCultures();
        // Blocks the box's signals, so resetting the text does not call this handler again.
        const QSignalBlocker block(box);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    } else {
        const QSignalBlocker block(box);
        // On No, the selected entry's text returns; with nothing selected, the bare name without
        // the "-" is shown.
        box->setEditText(selected >= 0 ? box->itemText(selected) : named);
    }
    cultureQuestion_ = false;
}

// Like ChangeSilagePropertys: settingsObject_ fixes which object the OK applies to.
void TFactoryMapControls::ChangeSilageSettings()
{
    PlantObject* o = form_.selection_->SelectedSilage();
    if (!o)
        return;
    settingsObject_ = o;
    settingsPanel_->Fill(SetpointsOf(*o));
    settingsPanel_->SetTitle(QStringLiteral("  ") + o->Hint() + QStringLiteral(" :: Уставки"));
    centrePanel(*settingsPanel_, false);
    settingsPanel_->ShowPanel();
}

void TFactoryMapControls::refreshSelection(PlantObject& object)
{
    // Selecting the same object again does nothing: deselect, then select, so that
    // everything showing the object takes its new values.
    form_.selection_->SelectSilage(nullptr);
    form_.selection_->SelectSilage(&object);
    // The strip is recoloured after the reselection, so read-outs whose values did not change
    // still match the new setpoints.
    recolourStrip();
}

void TFactoryMapControls::recolourStrip()
{
    // A read-out takes its colour when its value changes; new setpoints change what its
    // unchanged value means.
    for (int p = 0; p < int(form_.leds_.size()); ++p)
        LEDDisplayChange(p);
}

// Unlike the properties panel, this panel closes only when ApplySetpoints succeeds.
void TFactoryMapControls::SilageSettingsOKClick()
{
    PlantObject* o = settingsObject_;
    if (!StillInModel(*form_.model_, o)) {
        settingsPanel_->hide();
        return;
    }
    const std::optional<Setpoints> typed = settingsPanel_->Values();
    if (!typed)
        return; // the panel stays open for a correction
    const EditResult result = ApplySetpoints(*o, *typed, silagesPath());
    if (!result.Ok()) {
        reportError(result.Error); // the panel stays open with what was typed
        return;
    }
    settingsPanel_->hide();
    settingsObject_ = nullptr;
    refreshSelection(*o);
}

// Without a selected object nothing is copied and both paste items keep their state. Once enabled,
// they stay enabled, because copied_ keeps the last copy.
void TFactoryMapControls::CopySilageSettings()
{
    if (PlantObject* o = form_.selection_->SelectedSilage()) {
        // The ws:: qualifier calls the free function of the same name, not this member.
        copied_ = ws::CopySilageSettings(*o);
        setSettingsItem_->setEnabled(true);
        totalSettingsItem_->setEnabled(true);
    }
}

// Needs both a selected object and a copy; a failed apply leaves the selection as it was.
void TFactoryMapControls::SetSilageSettings()
{
    PlantObject* o = form_.selection_->SelectedSilage();
    if (!o || !copied_)
        return;
    const EditResult result = ApplySetpoints(*o, copied_->Values, silagesPath());
    if (!result.Ok())
        reportError(result.Error);
    else
        refreshSelection(*o);
}

// With nothing selected there is no selection to refresh, so only the strip is recoloured to the
// new setpoints.
void TFactoryMapControls::SetSettingsInBuild()
{
    if (!copied_)
        return;
    const EditResult result = ApplySetpointsToBuild(*form_.model_, *copied_, silagesPath());
    if (!result.Ok())
        reportError(result.Error);
    else if (PlantObject* o = form_.selection_->SelectedSilage())
        refreshSelection(*o);
    else
        recolourStrip();
}

// Puts the panel under the object: centred on the object's centre (map coordinates mapped to the
// form) and 8 pixels below it, and kept inside the map area's right and bottom edges. Example: a
// panel 200 wide (half 100), a map left of 10 and width 600, and a centre x of 500 give min(410,
// 400) = 400. A centre x of 80 (not past 100) puts the panel at the map's left.
void TFactoryMapControls::placeSensorPanel(const PlantObject& o)
{
    sensorPanel_->adjustSize();
    const QRect map = form_.mapScroll_->geometry();
    const QPoint centre = form_.map_->mapTo(&form_, QPoint(o.GetCenterX(), o.GetCenterY()));
    const int half = sensorPanel_->width() / 2;
    const int left = centre.x() <= half ? map.left()
                                        : std::min(map.left() + map.width() - sensorPanel_->width(),
                                                   centre.x() - half);
    const int top = std::min(map.top() + map.height() - sensorPanel_->height(), centre.y() + 8);
    sensorPanel_->move(std::max(0, left), std::max(0, top));
}

// Only for a selected object of kind 1. The panel is filled from its first record, GetTSB(0), and
// that record's first Enabled and MT entries.
void TFactoryMapControls::ChangeSensorPropertys()
{
    PlantObject* o = form_.selection_->SelectedSilage();
    if (!o || o->GetKind() != 1)
        return;
    const TTSBRecord* r = o->GetTSB(0);
    sensorObject_ = o;
    sensorPanel_->Fill(r->Number, r->Address, r->Enabled[0] != 0, r->MT[0]);
    sensorPanel_->SetTitle(QStringLiteral("  Датчик №") + QString::number(r->Number) +
                           QStringLiteral(" \"") + o->GetTitle() + QStringLiteral("\""));
    placeSensorPanel(*o);
    sensorPanel_->ShowPanel();
}

// The panel closes before the object and password checks. So a vanished object, a changed kind or
// a refused password drops the edit without a message from here. The bus input is passed only when
// a poll core exists.
void TFactoryMapControls::SensorPropertysOKClick()
{
    const std::optional<double> correction = sensorPanel_->MT()->ConfirmedValue();
    if (!correction)
        return; // the panel stays open for a correction
    sensorPanel_->hide();
    PlantObject* o = sensorObject_;
    sensorObject_ = nullptr;
    if (!StillInModel(*form_.model_, o) || o->GetKind() != 1)
        return;
    if (!AskAdminPassword(QStringLiteral("Изменить свойства датчика"), PasswordPromptText(),
                          QStringLiteral("Свойства датчика изменены не будут.")))
        return;
    // The object map's sensor change: written to LAVALIER.DBF first, then the record and
    // the sensor bus input follow (a failed write changes nothing).
    MessageEditDialogs dialogs;
    ApplySensorProperties(*form_.model_, form_.core_ ? &form_.core_->Buses : nullptr,
                          RefOf(*o->GetTSB(0)), 0, sensorPanel_->SensorOnline()->isChecked(),
                          *correction, lavalierPath(), dialogs);
}

// The panel opens only after the administrator password. It is centred on both axes and raised
// above the other panels.
void TFactoryMapControls::SettingsBtnClick()
{
    if (!AskAdminPassword(QStringLiteral("Вызов панели установок"),
                          QStringLiteral("Введите пароль администратора"), QString()))
        return;
    centrePanel(*adminPanel_, true);
    adminPanel_->raise();
    adminPanel_->show();
}

// Without a poll core there is nothing to switch; the settings stay stored in settings_.
void TFactoryMapControls::applySwitches()
{
    if (form_.core_)
        ApplyAlarmSettings(*form_.core_, form_.settings_);
}

// ApplySettings receives callbacks for its side effects. An operator event is written only while
// the events log is open. The dispatcher's surname is empty without a session. The close buttons
// follow on this form and on any top-level window named TSBMapForm or ReportForm.
void TFactoryMapControls::SettingsOKClick()
{
    SettingsTargets targets;
    targets.IniPath = kSettingsFileName;
    targets.Surname = form_.session_ ? form_.session_->Current().Dispatcher : QString();
    targets.WriteOperatorEvent = [this](const QString& text) {
        if (form_.eventsLog_ && form_.eventsLog_->IsOpen())
            form_.eventsLog_->WriteEvent(EventTag::kOperator, text);
    };
    targets.WriteCloseDisabled = [](bool closeDisabled) {
        platform::Registry registry;
        return registry.Write(QStringLiteral("Settings"), QStringLiteral("CloseDisabled"),
                              closeDisabled ? 1 : 0);
    };
    targets.EnableCloseButtons = [this](bool enable) {
        EnableCloseButton(form_, enable);
        // The object map and the report form, when they exist.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QStringLiteral("TSBMapForm") ||
                window->objectName() == QStringLiteral("ReportForm"))
                EnableCloseButton(*window, enable);
        }
    };
    targets.SwitchesChanged = [this] { applySwitches(); };
    targets.ReevaluateSound = [this] {
        if (form_.core_ && form_.sound_)
            ReevaluateAlarmSound(form_.core_->Alarms, *form_.sound_);
    };
    const std::optional<SettingsValues> typed = adminPanel_->Values();
    if (!typed)
        return; // the panel stays open for a correction
    // After applying, the panel is refilled from settings_, so it shows what was actually kept.
    // All failures are joined one per line into a single message.
    const QStringList failures = ApplySettings(form_.settings_, *typed, targets);
    adminPanel_->hide();
    adminPanel_->Fill(SettingsValuesOf(form_.settings_));
    if (!failures.isEmpty())
        reportError(failures.join(QLatin1Char('\n')));
}

// Only a close by the panel's close button with changed values asks to save. Yes takes the OK
// path, which keeps the panel open on invalid input. Otherwise the typed values are dropped by
// refilling from settings_.
void TFactoryMapControls::SettingsCancelClick(bool byCloseButton)
{
    if (byCloseButton && adminPanel_->SettingsChanged() &&
        utils::MsgDlg(QStringLiteral("Сохранить изменения ?"), utils::mtConfirmation,
                      utils::mbYes | utils::mbNo) == utils::mrYes) {
        SettingsOKClick();
        return;
    }
    adminPanel_->Fill(SettingsValuesOf(form_.settings_));
    adminPanel_->hide();
}

} // namespace ws
