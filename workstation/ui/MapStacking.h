#pragma once
// The painting order of the plant objects on the map: first the objects drawn with their
// building's default outline, then those with an outline form of their own, each group
// in increasing slot order. An object later in the order is painted over the earlier
// ones and takes the clicks where they overlap.

namespace ws {

class PlantModel;

// Restacks the objects' widgets on their map in that order (each raised above all its
// siblings in turn, so the map's labels and frames made afterwards stay on top).
void StackMapObjects(const PlantModel& model);

} // namespace ws
