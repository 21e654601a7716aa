#pragma once
// A free text of the plant map (TMapLabel) and the loading of MapLabel.dat into labels
// on the map box and captions of the frame tabs.

#include "workstation/model/MapLabelFile.h"

#include <QLabel>
#include <QPoint>
#include <vector>

class QTabBar;

namespace ws {

class TMapLabel : public QLabel
{
    Q_OBJECT
public:
    // Centred text both ways.
    explicit TMapLabel(QWidget* owner = nullptr);

    int Frame = -1; // the map frame it belongs to; -1 for every frame
};

// A hidden label made from a record on the map box: bounds relative to the scrolled
// map, size from the text when width or height is 0, word wrap inside a given width,
// the record's font and colours.
TMapLabel* MakeMapLabel(const MapLabelRecord& record, QWidget& mapBox, QPoint scroll);

// Reads `fileName` (nothing happens when it does not exist), makes its labels on the map
// box and gives the frame tabs their captions. Returns the labels made (at most 32).
// The caller then lays out the frame tabs and places the map title.
std::vector<TMapLabel*> LoadMapLabels(const QString& fileName, QWidget& mapBox, QTabBar& frameTabs,
                                      QPoint scroll = {});

} // namespace ws
