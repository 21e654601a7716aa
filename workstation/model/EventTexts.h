#pragma once
// Titles and event phrases of objects, sensors and suspensions, made from the object's
// kind, group, number and label. The phrases name the place of the object by its group
// ("силосе №", "ящике №", ...) followed by its number.

#include <QString>

namespace ws {

// What the phrases need of an object (TSilage: GetKind, Group, Number, LabelText).
struct ObjectPlace
{
    int kind = 0; // 1 = a single sensor
    QString group;
    QString number;
    QString labelText;
};

// The place phrase for sensor events ("канале №", "силосе №", ...), "" for other groups.
QString SensorPlacePhrase(const ObjectPlace& object);
// The place phrase for suspension events: as above without "Канал".
QString TSBPlacePhrase(const ObjectPlace& object);

// Title of a suspension: its number when its object has two or more suspensions,
// otherwise the object's number.
QString TSBTitle(int tsbNumber, int objectTSBCount, const QString& objectNumber);

QString SensorEventText(const QString& prefix, const ObjectPlace& object, int sensorIndex);
QString TSBEventText(const QString& prefix, const ObjectPlace& object);
QString TSBContactText(bool lost, const ObjectPlace& object);

} // namespace ws
