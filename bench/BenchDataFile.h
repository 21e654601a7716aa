#pragma once
// The shared data file of a fully polled plant, as the link program leaves it: the 56
// controllers healthy and every suspension slot n (at controller 1 + n / 20) holding
// `sensors` readings, sensor j at wholeOf(n, j) degrees and j * 11 / 256 of a degree.

#include "link/engine/ZukDataFile.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace bench {

inline bool WriteFullDataFile(const QString& path, int sensors,
                              const std::function<int(int n, int j)>& wholeOf)
{
    zuk::DataFileWriter writer;
    if (!writer.open(path))
        return false;
    zuk::HeaderImage header;
    header.fill(zuk::StateUnchanged);
    for (int a = 1; a <= 56; ++a)
        header[a] = 0;
    for (int n = 0; n < zuk::kSlotCount; ++n) {
        zuk::TSBDataRecord rec = zuk::TSBDataRecord::Initial();
        rec.number = int16_t(n);
        rec.address = uint8_t(1 + n / 20);
        rec.count = uint8_t(sensors);
        rec.state = 0;
        for (int j = 0; j < sensors; ++j) {
            rec.status[j] = 0;
            rec.whole[j] = int8_t(wholeOf(n, j));
            rec.fraction[j] = uint8_t(j * 11);
        }
        writer.writeRecord(n, rec);
    }
    writer.writeHeader(header);
    writer.close();
    return true;
}

} // namespace bench
