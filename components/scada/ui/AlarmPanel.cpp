/*
 * Shows the alarm list alarms_ in a list widget: alarms_ gets the panel as its view and writes
 * lines back through AddAlarmLine, ClearAlarmLines and ShowAlarmMessage. Each bus update feeds
 * every alarm's discrete input into SetAlarmActual, which scrolls the newest lines into view and
 * raises OnAlarm after a change the list accepts.
 */
#include "components/scada/ui/AlarmPanel.h"

#include "components/scada/DataBus.h"
#include "components/scada/ScadaMessage.h"
#include "platform/DateTime.h"

#include <QScrollBar>

namespace scada {

TAlarmPanel::TAlarmPanel(QWidget* parent) : QListWidget(parent), alarms_(*this)
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

int TAlarmPanel::itemHeight() const
{
    // With no rows, or a row hint that is not positive, the font height stands in, so
    // GetDisplayAlarmsCount always has a row height to divide by.
    const int row = count() > 0 ? sizeHintForRow(0) : -1;
    return row > 0 ? row : fontMetrics().height();
}

int TAlarmPanel::GetDisplayAlarmsCount() const
{
    return viewport()->height() / itemHeight();
}

int TAlarmPanel::TopIndex() const
{
    return verticalScrollBar()->value();
}

void TAlarmPanel::SetAlarmActual(int i, bool active)
{
    if (!alarms_.SetAlarmActual(i, active, platform::Now()))
        return;
    // While the lines still fit, the first one stays at the top.
    doItemsLayout();
    const int top = qMax(0, count() - GetDisplayAlarmsCount());
    verticalScrollBar()->setValue(top);
    if (OnAlarm)
        OnAlarm(this);
}

void TAlarmPanel::AddAlarmLine(const QString& line)
{
    addItem(line);
}

void TAlarmPanel::ClearAlarmLines()
{
    clear();
}

void TAlarmPanel::ShowAlarmMessage(const QString& text)
{
    ShowScadaMessage(TScadaMessageKind::Information, ProgramFileName(), text);
}

void TAlarmPanel::DataBusUpdate(TDataBus& bus)
{
    for (int i = 0; i < alarms_.GetAlarmsCount(); ++i)
        if (TDiscreteParameter* input = bus.FindDiscreteInput(alarms_.GetParameterIndex(i)))
            SetAlarmActual(i, input->GetValue());
}

} // namespace scada
