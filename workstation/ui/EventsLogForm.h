#pragma once
// The events-log viewer: a read-only grid of the log with messages coloured by event
// class and four filter buttons by class. It reads the log file through tables of its
// own, so its filter never reaches the table the workstation writes events through.
//
// A whole read of the log (the first showing, a filter change, a log made anew) runs on a
// worker thread, so that a large log never holds up polling; while the viewer is shown it
// then takes each event the writer posts as the ring's new records only.

#include "workstation/ui/EventsLogModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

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
    // parent: the main form, on which the viewer is centred and above which it stays.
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

    // Takes what was appended to the log since the last read and moves to the newest row;
    // reads the whole log anew (in the background) where that cannot be told.
    void RecordSync();
    // A whole read of the log is under way.
    bool Loading() const { return loading_; }

    QTableView* Grid() const { return grid_; }
    EventsLogModel* Model() const { return model_; }
    // Whether the message column cuts the message of a row (its tip then shows it whole).
    bool MessageCut(int row) const;

    static inline const QString kEmptyFilterText =
        QStringLiteral("Фильтр отключен, так как в журнале\nне найдено ни одной интересующей "
                       "записи.");

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct WholeRead;

    void buildToolBar();
    void buildGrid();
    // Opens the viewer's own table on the writer's file when it is not open yet.
    bool ensureOpen();
    void startWholeRead();
    void stopWholeRead();
    void wholeReadDone(int generation, WholeRead& read);
    // Takes the records appended since the mark; allowWhole: start a whole read where
    // they cannot be told.
    void catchUp(bool allowWhole);
    void showNewest();
    // Shows the newest row now and again once the grid is laid out anew.
    void keepNewestInView();
    void switchFilterOffWhenEmpty();
    void fitMessageColumn();
    void writerPosted();

    QPointer<scada::TRBTable> writer_;
    std::unique_ptr<scada::TRBTable> table_;
    EventFilter filter_ = EventFilter::None;
    // Where the rows shown were read up to; none before a whole read.
    std::optional<EventLogMark> mark_;
    bool loading_ = false;
    // The writer posted while the read was under way: a read that failed (the file was
    // being made anew under it) is made again.
    bool postedWhileLoading_ = false;
    // The read under way follows a filter click: an empty result switches the filter off.
    bool checkEmpty_ = false;
    int generation_ = 0;
    std::thread reader_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool placed_ = false;
    bool fitting_ = false;
    bool refit_ = false;
    QToolBar* toolBar_ = nullptr;
    QActionGroup* filterGroup_ = nullptr;
    QTableView* grid_ = nullptr;
    EventsLogModel* model_ = nullptr;
    QList<QPointer<QWidget>> viewButtons_;
};

} // namespace ws
