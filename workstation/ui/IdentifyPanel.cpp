/*
 * Builds the log-in panel as a grid with a title, three captioned inputs, OK and cancel buttons
 * and a note line, and drives it from the keyboard and the work session. OK, or Enter in the crew
 * field, hands the surname and both spin values to WorkSession::LogIn. The session's LoggedIn
 * signal then hides the panel and its note and enables cancel and the relief button. An event
 * filter on the three inputs moves the focus from surname to shift to crew on Enter. The relief
 * button is held through a QPointer, and every use checks it first.
 */
#include "workstation/ui/IdentifyPanel.h"

#include "components/display/SpinEdit.h"
#include "workstation/model/WorkSession.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ws {

namespace {

// A spin edit for whole numbers from 0 to maxValue that starts at 1; the shift uses 4 and the crew
// 99.
display::TSpinEdit* MakeSpinEdit(QWidget* parent, int maxValue)
{
    auto* edit = new display::TSpinEdit(parent);
    edit->SetMinValue(0);
    edit->SetMaxValue(maxValue);
    edit->SetIncrement(1);
    edit->SetDecimals(0); // shift and crew are whole numbers
    edit->SetValue(1);
    return edit;
}

// The value as the edit's CheckValue returns it, cut to an int by the conversion, so 2.9 would
// give 2.
int SpinValue(display::TSpinEdit& edit)
{
    return int(edit.CheckValue(edit.Value()));
}

// Both the main keyboard's Return and the keypad's Enter count as Enter.
bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TIdentifyPanel::TIdentifyPanel(WorkSession& session, QWidget* parent)
    : QFrame(parent), session_(session)
{
    setObjectName(QStringLiteral("IdentifyPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    title_ = new QLabel(QStringLiteral("   Пожалуйста, введите фамилию, смену, № бригады"), this);
    pollingNote_ = new QLabel(kPollingNoteText, this);
    pollingNote_->setObjectName(QStringLiteral("PollingNote"));
    nameInput_ = new QLineEdit(this);
    nameInput_->setObjectName(QStringLiteral("NameInput"));
    zminaInput_ = MakeSpinEdit(this, 4);
    zminaInput_->setObjectName(QStringLiteral("ZminaInput"));
    brigadaInput_ = MakeSpinEdit(this, 99);
    brigadaInput_->setObjectName(QStringLiteral("BrigadaInput"));
    okBtn_ = new QPushButton(QStringLiteral("OK"), this);
    okBtn_->setObjectName(QStringLiteral("IdentifyOkBtn"));
    cancelBtn_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancelBtn_->setObjectName(QStringLiteral("IdentifyCancelBtn"));
    // Cancel stays disabled until AfterLogIn or NewReliefBtnClick enables it, so the panel cannot
    // be dismissed before the first log-in.
    cancelBtn_->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(title_, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Фамилия"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Смена"), this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Бригада"), this), 1, 2);
    grid->addWidget(nameInput_, 2, 0);
    grid->addWidget(zminaInput_, 2, 1);
    grid->addWidget(brigadaInput_, 2, 2);
    grid->addWidget(okBtn_, 3, 1);
    grid->addWidget(cancelBtn_, 3, 2);
    grid->addWidget(pollingNote_, 4, 0, 1, 3);

    // The panel filters the key presses of these three inputs; eventFilter gives Enter and Escape
    // their meaning.
    for (QWidget* w : {static_cast<QWidget*>(nameInput_), static_cast<QWidget*>(zminaInput_),
                       static_cast<QWidget*>(brigadaInput_)})
        w->installEventFilter(this);
    connect(okBtn_, &QPushButton::clicked, this, &TIdentifyPanel::IdentifyOkBtnClick);
    connect(cancelBtn_, &QPushButton::clicked, this, &TIdentifyPanel::IdentifyCancelBtnClick);
    // The session fills the fields before an automatic log-in and reports log-ins through
    // LoggedIn.
    connect(&session_, &WorkSession::AutoLogInStarting, this, &TIdentifyPanel::ShowAutoLogIn);
    connect(&session_, &WorkSession::LoggedIn, this, &TIdentifyPanel::AfterLogIn);
    nameInput_->setFocus();
}

void TIdentifyPanel::IdentifyOkBtnClick()
{
    // The panel stays open here; only AfterLogIn, on the session's LoggedIn, or cancel hides it.
    session_.LogIn(nameInput_->text(), SpinValue(*zminaInput_), SpinValue(*brigadaInput_));
}

void TIdentifyPanel::IdentifyCancelBtnClick()
{
    // Re-enables the relief button that NewReliefBtnClick disabled, so the panel can be opened
    // again.
    hide();
    if (newReliefBtn_)
        newReliefBtn_->setEnabled(true);
}

// Disabling the relief button keeps it from being pressed again while the panel is open; raise
// puts the panel above its siblings.
void TIdentifyPanel::NewReliefBtnClick()
{
    if (newReliefBtn_)
        newReliefBtn_->setEnabled(false);
    cancelBtn_->setEnabled(true);
    show();
    raise();
    nameInput_->setFocus();
}

// Only fills the fields with the session's shift, crew and automatic surname; the log-in itself is
// left to the session.
void TIdentifyPanel::ShowAutoLogIn(int shift, int crew)
{
    zminaInput_->SetValue(shift);
    brigadaInput_->SetValue(crew);
    nameInput_->setText(kAutoLoginSurname);
}

void TIdentifyPanel::AfterLogIn()
{
    hide();
    pollingNote_->hide(); // the polls run from now on
    // From the first log-in on, cancel stays enabled for every later opening.
    cancelBtn_->setEnabled(true);
    if (newReliefBtn_)
        newReliefBtn_->setEnabled(true);
}

// Returning true swallows the key, so the input never sees it; other events and keys go on to
// QFrame's filter.
bool TIdentifyPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == nameInput_) {
        if (IsEnter(key)) {
            zminaInput_->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Escape is handled only in the surname field; in the shift and crew fields it falls
            // through to QFrame.
            Q_EMIT CloseRequested();
            return true;
        }
    } else if (watched == zminaInput_ && IsEnter(key)) {
        // Writes the shown value back into the edit before the focus leaves it.
        zminaInput_->SetValue(zminaInput_->Value());
        brigadaInput_->setFocus();
        return true;
    } else if (watched == brigadaInput_ && IsEnter(key)) {
        brigadaInput_->SetValue(brigadaInput_->Value());
        // Enter in the crew field logs in just as the OK button does.
        IdentifyOkBtnClick();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace ws
