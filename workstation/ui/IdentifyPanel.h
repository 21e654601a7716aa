#pragma once
// The identification panel of the main form: surname, shift (0..4) and crew (0..99) of
// the dispatcher who takes the shift. Shown at start with the focus in the surname; OK
// logs in through the work session; "Отмена" (enabled once somebody has logged in)
// hides it again; Escape in the surname asks to close the program (which closes
// without a question before the first log-in). The main form's "Новая смена" button opens it again.

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace display {
class TSpinEdit;
}

namespace ws {

class WorkSession;

// The panel's line until the first log-in: the plant map stays grey until then.
inline const QString kPollingNoteText =
    QStringLiteral("Опрос датчиков начнётся после входа в смену.");

class TIdentifyPanel : public QFrame
{
    Q_OBJECT
public:
    TIdentifyPanel(WorkSession& session, QWidget* parent = nullptr);

    QLabel* Title() const { return title_; }
    // Before the first log-in: the line that tells why the map is not coloured yet.
    QLabel* PollingNote() const { return pollingNote_; }
    QLineEdit* NameInput() const { return nameInput_; }
    display::TSpinEdit* ZminaInput() const { return zminaInput_; }
    display::TSpinEdit* BrigadaInput() const { return brigadaInput_; }
    QPushButton* IdentifyOkBtn() const { return okBtn_; }
    QPushButton* IdentifyCancelBtn() const { return cancelBtn_; }

    // The main form's "Новая смена" button: disabled while the panel is open after the
    // first log-in, enabled by every log-in and by "Отмена".
    void SetNewReliefBtn(QAbstractButton* button) { newReliefBtn_ = button; }

    void IdentifyOkBtnClick();
    void IdentifyCancelBtnClick();
    void NewReliefBtnClick();

Q_SIGNALS:
    // Escape in the surname field: the program's close path.
    void CloseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowAutoLogIn(int shift, int crew);
    void AfterLogIn();

    WorkSession& session_;
    QLabel* title_;
    QLabel* pollingNote_;
    QLineEdit* nameInput_;
    display::TSpinEdit* zminaInput_;
    display::TSpinEdit* brigadaInput_;
    QPushButton* okBtn_;
    QPushButton* cancelBtn_;
    QPointer<QAbstractButton> newReliefBtn_;
};

} // namespace ws
