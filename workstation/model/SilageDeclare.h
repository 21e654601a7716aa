#pragma once
// One row of the object table SILAGES.DBF as an object is made from it.

#include <QString>
#include <cstdint>

namespace ws {

struct TSilageDeclare
{
    int32_t ID = 0;       // object slot 0..1023
    QString NO;           // the object's number as shown
    int32_t CNTNR_ID = 0; // containing object's slot + 1; 0 none
    QString GROUP;
    QString CULTURE;
    QString CLASS;
    QString LABEL;
    int16_t BUILD = 0;
    int16_t FORM = 0;
    float CAPACITY = 0;
    int16_t TSBCOUNT = 0;
    int16_t LEVELCOUNT = 0;
    int16_t TMIN = 0;
    int16_t TMAX = 0;
    double TDEC = 0;
    double TINC = 0;
    int16_t FRAME = 0;
    int16_t XC = 0; // centre in the map box's client coordinates
    int16_t YC = 0;
    int16_t SIZEL = 0;
    int16_t SIZEW = 0;
    double MapScale = 1.0; // pixels per map unit
    uint8_t TagLayout = 0;
};

} // namespace ws
