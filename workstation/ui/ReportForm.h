#pragma once
// "Работа с отчётами": the trends of the report bases for an object or a group of up to
// three objects (hourly object maxima above, one level below), the time range shown,
// saved copies of both bases, and the print settings of the temperature journal.

#include "components/scada/TRBTable.h"
#include "workstation/model/FriendsFile.h"
#include "workstation/model/ReportTrends.h"
#include "workstation/poll/ReportBuild.h"
#include "workstation/ui/BorrowedControls.h"
#include "workstation/ui/ReportFormContext.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class QVBoxLayout;

namespace display {
class TReportGraph;
class TReportMultiGraph;
} // namespace display

namespace ws {

class PlantObject;
class TReportObjectLists;
class TReportPrintPanel;
class TReportTrendPair;
class TReportTrendReadouts;
class TSelectTrendPanel;
class TTrendColorsPanel;

// The form holds the state (the object or group shown, the bases shown, the time range);
// its parts are built and driven by their own classes: the two trends
// (ReportTrendPair.h), the object and group lists (ReportObjectLists.h), the print
// settings (ReportPrintPanel.h) and the printing run (ReportPrintJob.h). The controls
// between the trends are built in ReportFormControls.cpp, the report copies handled in
// ReportFormCopies.cpp.
class TReportForm : public QWidget
{
    Q_OBJECT
public:
    explicit TReportForm(const ReportFormContext& context, QWidget* parent = nullptr);
    ~TReportForm() override;

    // Shows the form for `object` (may be none).
    void ShowReports(PlantObject* object);
    // Chooses what the trends show: an object, or a group (with its first object).
    void SetReportObject(PlantObject* object, const TSilageGroup* group = nullptr);
    void RefreshSilageTrend();
    void RefreshLevelTrend();
    // A report row was written to `table`: the trend showing it reads it again.
    void ReportRowWritten(const scada::TDataSet* table);
    void EnableLevelButtons();
    void SelectLevel(int level); // 0-based
    void SelectTimeRange(int index);
    // The detail keys: Ctrl+Alt+P shows the detail base in the lower trend, Ctrl+Alt+O
    // the level maxima again; only with DetalReport on and the range "Смена".
    bool DetailKey(int key, Qt::KeyboardModifiers modifiers);
    bool DetailShown() const;

    // Copies of both bases: saved at `dateTime` into `folder` (the message shows the
    // names, or the failure); opened from either file of a pair; the live bases again.
    bool SaveReportCopy(const QString& folder, double dateTime);
    bool OpenReportCopy(const QString& path);
    void ActualReportBtnClick();

    // The trend colours: a colour label's click opens the colour dialog; the colour of
    // a trend is shown and kept in the settings file.
    void TrendColorClick(int trend);
    void SetTrendColor(int trend, uint32_t color);
    uint32_t TrendColor(int trend) const;
    // The group's trend (0..2) whose object's levels the lower trend shows.
    void SelectTrendBtnsClick(int index);

    // The object list ("Выбор объекта"); a double click selects the row's object.
    void SelectObjectBtnClick();
    // The print settings panel and the run: mode 1 preview, 2 print. The list and the
    // panel show on whichever form holds them (the object map borrows them).
    void PrintReportBtnClick();
    void PrintBtnClick(int mode);
    // The pickers of the panel: a date takes the level base's last record of that day, a
    // step of the time picker the next or the previous record.
    void ReportDatePickerCloseUp(const QDate& date);
    void ReportTimePickerChange(const QTime& time);

    // Chooses the printer for "Печать"; false cancels. The default shows the print dialog.
    std::function<bool(QPrinter& printer)> ChoosePrinter;
    // Switches the screens (plant map, object map); set by the main form.
    std::function<void()> ShowFactoryMap;
    std::function<void()> ShowObjectMap;
    // The close box means leaving the program: the main form asks (fromWindowSystem:
    // the window system's close, not the program's own).
    std::function<void(bool fromWindowSystem)> CloseRequested;
    // The plant map's selection; set by the main form (else SetReportObject is called).
    std::function<void(PlantObject* object)> SelectSilage;

    // The main form's clock and warning panel, lent while this form is shown (either may
    // be missing). The lender gets them back from another borrower before lending them.
    struct LentControls
    {
        QWidget* Clock = nullptr;
        QWidget* Warning = nullptr;
        QWidget* Window = nullptr; // the lender: activating it takes them back
    };
    std::function<LentControls()> Lender;
    // Takes the lent controls into the band over the upper trend: the clock at its left
    // end, the warning panel at its right end (the panel keeps its shown or hidden state).
    void BorrowControls();
    // Gives them back: when this form hides, or when the lender's window is activated.
    void ReturnControls();
    const TBorrowedControls& Borrowed() const { return borrowed_; }

    PlantObject* ReportSilage() const { return reportSilage_; }
    display::TReportMultiGraph* Trend1() const;
    display::TReportGraph* Trend2() const;
    QLabel* Title1() const;
    QLabel* Title2() const;
    QButtonGroup* Levels() const { return levels_; }
    QWidget* PrintSettingPanel() const;
    QDateEdit* ReportDatePicker() const;
    QTimeEdit* ReportTimePicker() const;
    QComboBox* SelectBuildBox() const;
    QPushButton* SaveReportBtn() const { return saveBtn_; }
    QPushButton* ActualReportBtn() const { return actualBtn_; }
    QPushButton* SelectGroupBtn() const { return groupBtn_; }
    QTableWidget* GroupList() const;
    QTableWidget* SilagesList() const;
    TTrendColorsPanel* TrendColorsPanel() const;
    TSelectTrendPanel* SelectTrendPanel() const;
    TReportTrendReadouts* Readouts1() const;
    TReportTrendReadouts* Readouts2() const;
    QPushButton* ObjectMapBtn() const { return objectMapBtn_; }
    // The last built report (for tests and the preview).
    const ReportMoment& LastMoment() const { return moment_; }

protected:
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildParts(QWidget* top, QWidget* bottom);
    // The controls between the trends (ReportFormControls.cpp).
    QWidget* buildControls();
    void buildLevelGroups(QWidget& box, QHBoxLayout& row);
    QGroupBox* buildRangeBox(QWidget& box);
    QVBoxLayout* buildScreenButtons(QWidget& box);
    QVBoxLayout* buildCopyButtons(QWidget& box);
    void clearLevelChoice();
    void LevelRadioGroupClick(int level);
    void followTrend(int index);
    void updateObjectMapBtn();
    // Whether the trend showing `table` may read it again now.
    bool refreshable(const scada::TRBTable* table) const;
    void applyRange(int index);
    void SaveReportBtnClick();
    void OpenReportBtnClick();
    void SelectGroupBtnClick();
    void setTables(scada::TRBTable* objects, scada::TRBTable* levels);
    void showDetail(bool on);

    ReportFormContext context_;
    scada::TRBTable copyTable1_; // an opened copy of Tmax
    scada::TRBTable copyTable2_; // and of TLmax
    scada::TRBTable* shownObjects_ = nullptr;
    scada::TRBTable* shownLevels_ = nullptr;
    PlantObject* reportSilage_ = nullptr;
    std::optional<TSilageGroup> group_;
    ReportTrendItems items_;
    bool shown_ = false;
    int range_ = 0;
    ReportMoment moment_;

    std::unique_ptr<TReportTrendPair> trends_;
    std::unique_ptr<TReportObjectLists> lists_;
    TReportPrintPanel* printPanel_ = nullptr;
    QPushButton* objectMapBtn_ = nullptr;
    QButtonGroup* levels_ = nullptr;
    QGroupBox* levelBox1_ = nullptr;
    QGroupBox* levelBox2_ = nullptr;
    QButtonGroup* ranges_ = nullptr;
    QGroupBox* rangeBox_ = nullptr;
    QPushButton* saveBtn_ = nullptr;
    QPushButton* openBtn_ = nullptr;
    QPushButton* actualBtn_ = nullptr;
    QPushButton* groupBtn_ = nullptr;
    LentControls lent_;
    QPointer<QWidget> lenderWindow_;
    // Last member: whatever is borrowed goes home before this form's children go.
    TBorrowedControls borrowed_;
};

} // namespace ws
