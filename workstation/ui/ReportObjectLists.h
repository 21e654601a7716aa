#pragma once
// The lists the report form shows over its trends: "Выбор объекта", the plant's objects,
// and "Выбор группы", the groups of the friends file. A double click chooses the row's
// object or group; the lists close then, or with Esc.

#include "workstation/model/FriendsFile.h"

#include <QString>
#include <functional>
#include <vector>

class QTableWidget;
class QWidget;

namespace ws {

class PlantModel;
class PlantObject;

class TReportObjectLists
{
public:
    // Both lists are `form`'s children (the object list may be lent to another form).
    TReportObjectLists(QWidget& form, PlantModel* model, const QString& friendsFileName);

    QTableWidget* Objects() const { return objects_; }
    QTableWidget* Groups() const { return groups_; }

    // Fills the object list, with `current`'s row selected, and shows it over its parent.
    void ShowObjects(const PlantObject* current);
    // Reads the friends file again into the group list and shows it over the form.
    void ShowGroups();
    bool Shown() const;
    void Hide();

    // The object of the double-clicked row (the object list is hidden already).
    std::function<void(PlantObject* object)> OnObject;
    // The double-clicked group and its first object (the lists are hidden already); a
    // group without objects is refused with a message instead.
    std::function<void(PlantObject* first, const TSilageGroup& group)> OnGroup;

private:
    void buildObjects();
    void buildGroups();
    void objectDblClick(int row);
    void groupDblClick(int row);

    QWidget& form_;
    PlantModel* model_;
    QString friendsFileName_;
    QTableWidget* objects_ = nullptr;
    QTableWidget* groups_ = nullptr;
    std::vector<TSilageGroup> groupRows_;
};

} // namespace ws
