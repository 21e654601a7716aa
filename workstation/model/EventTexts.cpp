/*
 * Builds the Russian event and title phrases for objects, sensors and suspensions from an
 * ObjectPlace. A place phrase chosen by the object's group ("силосе №", "ящике №", and so on) is
 * followed by the object's number. A single sensor (kind 1) whose group names a sensor is named by
 * its quoted label instead. Groups with no phrase give an empty place, so the text ends in "в "
 * followed by the bare number.
 */
#include "workstation/model/EventTexts.h"

namespace ws {

namespace {

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Used for every object whose kind is not 1.
QString ManySensorPlace(const QString& group)
{
    if (group == QStringLiteral("Силос"))
        return QStringLiteral("силосе №");
    if (group == QStringLiteral("Сектор ТП"))
        return QStringLiteral("секторе ТП №");
    return {};
}

QString SingleSensorPlace(const QString& group, bool withChannel)
{
    // "Канал" gets a phrase only when withChannel is set, which SensorPlacePhrase does and
    // TSBPlacePhrase does not.
    if (withChannel && group == QStringLiteral("Канал"))
        return QStringLiteral("канале №");
    if (group == QStringLiteral("Ящик"))
        return QStringLiteral("ящике №");
    if (group == QStringLiteral("Чан"))
        return QStringLiteral("чане №");
    return {};
}

} // namespace

QString SensorPlacePhrase(const ObjectPlace& object)
{
    return object.kind == 1 ? SingleSensorPlace(object.group, true) : ManySensorPlace(object.group);
}

QString TSBPlacePhrase(const ObjectPlace& object)
{
    return object.kind == 1 ? SingleSensorPlace(object.group, false)
                            : ManySensorPlace(object.group);
}

QString TSBTitle(int tsbNumber, int objectTSBCount, const QString& objectNumber)
{
    // Example: suspension 2 of an object with 3 suspensions is titled "2"; an object with a single
    // suspension gives its own number.
    return objectTSBCount >= 2 ? QString::number(tsbNumber) : objectNumber;
}

QString SensorEventText(const QString& prefix, const ObjectPlace& object, int sensorIndex)
{
    const QString place = SensorPlacePhrase(object) + object.number;
    if (object.kind == 1) {
        // The sensor text matches any group containing "Датчик", while the suspension texts below
        // require the group to be exactly "Датчик".
        if (object.group.contains(QStringLiteral("Датчик")))
            return prefix + QStringLiteral(" датчика ") + Quoted(object.labelText);
        return prefix + QStringLiteral(" датчика в ") + place;
    }
    // The sensor index counts from 0; index 2 of an object of group "Силос" numbered 12 gives
    // prefix + " 3-го датчика термоподвески в силосе №12".
    return prefix + QLatin1Char(' ') + QString::number(sensorIndex + 1) +
           QStringLiteral("-го датчика термоподвески в ") + place;
}

QString TSBEventText(const QString& prefix, const ObjectPlace& object)
{
    const QString place = TSBPlacePhrase(object) + object.number;
    if (object.kind == 1) {
        if (object.group == QStringLiteral("Датчик"))
            return prefix + QStringLiteral(" датчика ") + Quoted(object.labelText);
        return prefix + QStringLiteral(" датчика в ") + place;
    }
    return prefix + QStringLiteral(" термоподвески в ") + place;
}

QString TSBContactText(bool lost, const ObjectPlace& object)
{
    // The opening is followed by the instrumental forms "датчиком" and "термоподвеской".
    const QString start =
        lost ? QStringLiteral("Нет контакта с") : QStringLiteral("Восстановлен контакт с");
    const QString place = TSBPlacePhrase(object) + object.number;
    if (object.kind == 1) {
        if (object.group == QStringLiteral("Датчик"))
            return start + QStringLiteral(" датчиком ") + Quoted(object.labelText);
        return start + QStringLiteral(" датчиком в ") + place;
    }
    return start + QStringLiteral(" термоподвеской в ") + place;
}

} // namespace ws
