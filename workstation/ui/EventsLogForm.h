#pragma once
// The events-log viewer: a read-only grid of the log with messages coloured by event
// class and four filter buttons by class. It reads the log file through a report-base
// table of its own, so its filter never reaches the table the workstation writes events
// through; new events show when it re-reads (showing, activation, resizing, a filter
// change, and every event the writer posts while the viewer is visible).

#include "workstation/ui/EventsLogModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QActionGroup;
class QTableView;
class QToolBar;

namespace scada {
class TRBTable;
}

namespace ws {

class TEventsLogForm : public QWidget
{
    Q_OBJECT
public:
    // writerTable: the workstation's open events-log table; only its file name and file
    // server are taken from it (and its posts followed), it is never filtered or moved.
    explicit TEventsLogForm(scada::TRBTable* writerTable, QWidget* parent = nullptr);
    ~TEventsLogForm() override;

    // Remembers the "ViewEventsLogBtn" child of each form given (a form without one is
    // skipped); closing the viewer enables them again.
    void RememberViewButtons(const QList<QWidget*>& forms);

    EventFilter Filter() const { return filter_; }
    // The check button of a filter (nullptr for None): tbOnlyAlarm, tbOnlyTAlarm,
    // tbOnlyHAlarm, tbDispAction.
    QAction* FilterButton(EventFilter filter) const;
    // The click on a filter button, after the button group has set its checked state.
    void tbFilterClick(QAction* sender);

    // Re-reads the log and moves to the newest row.
    void RecordSync();

    QTableView* Grid() const { return grid_; }
    EventsLogModel* Model() const { return model_; }
    // The viewer's own table of the log.
    scada::TRBTable& ReadTable() const { return *table_; }

    static inline const QString EmptyFilterText =
        QStringLiteral("Фильтр отключен, так как в журнале\nне найдено ни одной интересующей "
                       "записи.");

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    void buildGrid();
    // Opens the viewer's table on the writer's file when it is not open yet.
    bool ensureOpen();
    void reopen(bool filtered);
    void showRows();
    void writerPosted();

    QPointer<scada::TRBTable> writer_;
    std::unique_ptr<scada::TRBTable> table_;
    EventFilter filter_ = EventFilter::None;
    bool placed_ = false;
    QToolBar* toolBar_ = nullptr;
    QActionGroup* filterGroup_ = nullptr;
    QTableView* grid_ = nullptr;
    EventsLogModel* model_ = nullptr;
    QList<QPointer<QWidget>> viewButtons_;
};

} // namespace ws
