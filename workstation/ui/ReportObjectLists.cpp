/*
 * Builds two hidden table lists as children of the form: one of the plant's objects, one of the
 * groups read from the friends file. They are shown one at a time over the form's trends.
 * ShowObjects and ShowGroups refill their list, place it and raise it, and hide the other list. A
 * double click hides the lists and hands the chosen object to OnObject, or a group's first object
 * and the group to OnGroup. The group rows stay in groupRows_ between ShowGroups and the double
 * click, and Hide clears them.
 */
#include "workstation/ui/ReportObjectLists.h"

#include "utils/ui/MsgDlg.h"
#include "workstation/model/PlantModel.h"
#include "workstation/model/PlantObject.h"
#include "workstation/ui/ReportFormContext.h"

#include <QHeaderView>
#include <QTableWidget>

namespace ws {

// Both lists are built at once and stay hidden until they are shown.
TReportObjectLists::TReportObjectLists(QWidget& form, PlantModel* model,
                                       const QString& friendsFileName)
    : form_(form), model_(model), friendsFileName_(friendsFileName)
{
    buildObjects();
    buildGroups();
}

void TReportObjectLists::buildObjects()
{
    objects_ = new QTableWidget(&form_);
    objects_->setObjectName(QStringLiteral("SilagesList"));
    objects_->setColumnCount(6);
    objects_->setHorizontalHeaderLabels(
        {QStringLiteral("Группа"), QStringLiteral("№"), QStringLiteral("Культура"),
         QStringLiteral("Класс"), QStringLiteral("Описание"), QStringLiteral("Емкость (т)")});
    objects_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    objects_->setSelectionBehavior(QAbstractItemView::SelectRows);
    objects_->hide();
    // The form as the receiver: the list may be lent to a form that outlives it.
    QObject::connect(objects_, &QTableWidget::cellDoubleClicked, &form_,
                     [this](int row, int) { objectDblClick(row); });
}

void TReportObjectLists::buildGroups()
{
    groups_ = new QTableWidget(&form_);
    groups_->setObjectName(QStringLiteral("GroupList"));
    groups_->setColumnCount(5);
    groups_->setHorizontalHeaderLabels({QStringLiteral("№ п/п"), QStringLiteral("Описание группы"),
                                        QStringLiteral("Об. №"), QStringLiteral("Об. №"),
                                        QStringLiteral("Об. №")});
    // Widens the description column; the three object-number columns keep the default width.
    groups_->setColumnWidth(1, 220);
    // The first column numbers the groups already.
    groups_->verticalHeader()->hide();
    groups_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    groups_->setSelectionBehavior(QAbstractItemView::SelectRows);
    groups_->hide();
    QObject::connect(groups_, &QTableWidget::cellDoubleClicked, &form_,
                     [this](int row, int) { groupDblClick(row); });
}

namespace {

// The lists stand over their parent's trends, a margin from its edges.
void PlaceList(QTableWidget& list, int parentHeight)
{
    // With a parent 600 high, the list is 640 by 480 at (20, 60).
    list.setGeometry(20, 60, 640, parentHeight - 120);
}

void RevealList(QTableWidget& list)
{
    list.show();
    list.raise();
    // Raised and focused so that it covers the trends and takes the keyboard.
    list.setFocus();
}

} // namespace

void TReportObjectLists::ShowObjects(const PlantObject* current)
{
    if (!model_)
        return;
    // The rows are rebuilt from scratch each time. Empty slots are skipped, so row numbers are not
    // slot numbers.
    objects_->setRowCount(0);
    int currentRow = -1;
    for (PlantObject* object : model_->SilageSlots) {
        if (!object)
            continue;
        const int row = objects_->rowCount();
        objects_->insertRow(row);
        const QStringList cells{object->Group(),     object->Number(),
                                object->Culture(),   object->GrainClass(),
                                object->LabelText(), QString::number(double(object->Capacity()))};
        for (int c = 0; c < cells.size(); ++c)
            objects_->setItem(row, c, new QTableWidgetItem(cells[c]));
        // The slot is stored on the first cell, because rows skip empty slots and cannot be mapped
        // back to slots by index.
        objects_->item(row, 0)->setData(Qt::UserRole, object->Slot());
        if (object == current)
            currentRow = row;
    }
    // Sized against the list's current parent rather than the form.
    PlaceList(*objects_, objects_->parentWidget()->height());
    if (currentRow >= 0)
        objects_->selectRow(currentRow);
    groups_->hide();
    RevealList(*objects_);
}

void TReportObjectLists::ShowGroups()
{
    // groupRows_ keeps these rows for groupDblClick, which indexes them by the clicked row.
    groupRows_ = ReadFriendsFile(friendsFileName_);
    groups_->setRowCount(int(groupRows_.size()));
    for (int r = 0; r < int(groupRows_.size()); ++r) {
        const TSilageGroup& group = groupRows_[r];
        groups_->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        groups_->setItem(r, 1, new QTableWidgetItem(group.Description));
        for (int t = 0; t < kGroupTrendCount; ++t) {
            // Each of the kGroupTrendCount slots shows its object's number, or an empty cell when
            // there is no model or no object in that slot.
            const PlantObject* object = model_ ? model_->ObjectAt(group.Slots[t]) : nullptr;
            groups_->setItem(r, 2 + t, new QTableWidgetItem(object ? object->Number() : QString()));
        }
    }
    PlaceList(*groups_, form_.height());
    objects_->hide();
    RevealList(*groups_);
}

bool TReportObjectLists::Shown() const
{
    return objects_->isVisible() || groups_->isVisible();
}

void TReportObjectLists::Hide()
{
    objects_->hide();
    groups_->hide();
    groupRows_.clear();
    form_.update();
}

void TReportObjectLists::objectDblClick(int row)
{
    // Only the first cell carries the slot; a row without that cell is ignored.
    QTableWidgetItem* item = objects_->item(row, 0);
    if (!item)
        return;
    // The object is looked up by the stored slot, so OnObject receives whatever the model holds in
    // that slot now.
    PlantObject* object = model_->ObjectAt(item->data(Qt::UserRole).toInt());
    objects_->hide();
    if (OnObject)
        OnObject(object);
}

void TReportObjectLists::groupDblClick(int row)
{
    // Rows outside the kept groups, for example after Hide cleared them, are ignored.
    if (row < 0 || row >= int(groupRows_.size()))
        return;
    // The group is copied because Hide clears groupRows_, which a reference would point into.
    const TSilageGroup group = groupRows_[row];
    PlantObject* first = model_ ? model_->ObjectAt(FirstGroupSlot(group)) : nullptr;
    Hide();
    if (!first) {
        ReportFormMessage(
            QStringLiteral("В группе \"%1\" нет ни одного объекта.").arg(group.Description),
            utils::mtWarning);
        return;
    }
    if (OnGroup)
        OnGroup(first, group);
}

} // namespace ws
