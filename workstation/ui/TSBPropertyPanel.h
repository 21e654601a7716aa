#pragma once
// The object map's suspension panel ("Свойства подвески"): the suspension's number (to
// change), its type, controller and channel, its sensor count and whether it is switched
// on. Non-modal: the map stays usable while it is open. Its three buttons (OK, "Отмена",
// "X") report their modal result through Closed; the form applies the change.

#include "components/display/SpinEdit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

class QGridLayout;
class QVBoxLayout;

namespace ws {

struct TTSBRecord;

class TTSBPropertyPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TTSBPropertyPanel(QWidget* parent = nullptr);

    // Fills the fields from a suspension (its title is not shown: the panel names it by
    // its number).
    void Fill(const TTSBRecord& record);

    display::TSpinEdit* TSB_No() const { return tsbNo_; }
    QLineEdit* TSBType() const { return tsbType_; }
    QLineEdit* DeviceNo() const { return deviceNo_; }
    QLineEdit* DeviceType() const { return deviceType_; }
    QLineEdit* CanalNo() const { return canalNo_; }
    display::TSpinEdit* TSB_LevelCount() const { return levelCount_; }
    QCheckBox* TSB_Online() const { return online_; }
    // The switch as it was shown when the panel opened (its "Tag").
    bool OnlineShown() const { return onlineShown_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* CloseButton() const { return close_; }

    // The typed number; none when the text is not a whole number, after the field has
    // said so.
    std::optional<int> TypedNumber();

Q_SIGNALS:
    // 1 OK, 2 "Отмена", 0 "X" or Esc.
    void Closed(int modalResult);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The panel's parts from top to bottom, made in this order (the focus follows it).
    void buildTitleRow(QVBoxLayout& outer);
    // The fields' rows of the grid; returns the first row after them.
    int buildFields(QGridLayout& grid);
    void buildUnusedFields(QGridLayout& grid, int row);
    void buildButtons(QVBoxLayout& outer);

    display::TSpinEdit* tsbNo_;
    QLineEdit* tsbType_;
    QLineEdit* deviceNo_;
    QLineEdit* deviceType_;
    QLineEdit* canalNo_;
    display::TSpinEdit* levelCount_;
    QCheckBox* online_;
    bool onlineShown_ = false;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* close_;
};

} // namespace ws
