/*
 * Turns object specs into SILAGES and LAVALIER rows, writes them into the temporary folder and
 * loads a ws::PlantModel from them. DataFileScene keeps the data file's header and records in
 * memory, sets readings by suspension number and writes them all through the link program's
 * writer, so a test edits and calls Write again before each poll.
 */
#include "workstation/support/PollFixtures.h"

#include "workstation/model/PlantTables.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace wstest {

PlantScene::PlantScene(const std::vector<ObjectSpec>& objects,
                       const ws::WorkstationSettings& settings)
    : settings_(settings)
{
    for (const ObjectSpec& o : objects) {
        SilageRow row;
        row.ID = o.slot;
        // An empty number falls back to slot + 1, so slot 0 becomes silo "1".
        row.NO = o.number.isEmpty() ? QString::number(o.slot + 1) : o.number;
        row.TSBCOUNT = int(o.sensorCounts.size());
        row.TMAX = o.tmax;
        row.TMIN = o.tmin;
        row.TINC = o.tinc;
        row.CULTURE = o.culture;
        row.CLASS = o.grainClass;
        silages.push_back(row);
        for (size_t i = 0; i < o.sensorCounts.size(); ++i) {
            TSBRow tsb;
            // IDs stay distinct while a slot has under 100 suspensions: slot 2's second one gets
            // 201.
            tsb.ID = o.slot * 100 + int(i);
            tsb.NO = o.firstNumber + int(i);
            tsb.LEVELCOUNT = o.sensorCounts[i];
            tsbs.push_back(tsb);
        }
    }
    model_ = LoadModel();
}

std::unique_ptr<ws::PlantModel> PlantScene::LoadModel() const
{
    // Each call rewrites both tables from the current rows, so rows changed after construction
    // reach a model loaded here.
    const QString silagesPath = WriteSilages(dir_.path(), silages);
    const QString lavalierPath = WriteLavalier(dir_.path(), tsbs);
    auto model = std::make_unique<ws::PlantModel>(settings_);
    ws::LoadSilages(*model, silagesPath);
    ws::LoadTSBs(*model, lavalierPath);
    return model;
}

QString PlantScene::DataFilePath() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("zuk_data.dat"));
}

DataFileScene::DataFileScene()
{
    // Every header entry starts as StateUnchanged until a test sets it.
    header.fill(zuk::StateUnchanged);
}

zuk::TSBDataRecord& DataFileScene::Reading(int number, int address, int count, double degrees)
{
    zuk::TSBDataRecord* r = Find(number);
    if (!r) {
        // A new number appends a record; the vector may reallocate, so earlier pointers and
        // references into records are lost.
        records.push_back(zuk::TSBDataRecord::Initial());
        r = &records.back();
    }
    r->number = int16_t(number);
    r->address = uint8_t(address);
    r->model = 1;
    r->channel = 1;
    r->type = 6;
    r->count = uint8_t(count);
    r->state = 0;
    for (int j = 0; j < zuk::kMaxSensors; ++j) {
        r->status[j] = j < count ? zuk::SensorGood : zuk::SensorAbsent;
        if (j < count) {
            const double floorValue = std::floor(degrees);
            r->whole[j] = int8_t(floorValue);
            // A temperature is stored as its floor plus 1/256 steps: -1.25 gives whole -2 and
            // fraction round(0.75 * 256) = 192.
            r->fraction[j] = uint8_t(std::lround((degrees - floorValue) * 256));
        }
    }
    return *r;
}

void DataFileScene::SetSensor(int number, int j, double degrees, uint8_t status)
{
    zuk::TSBDataRecord* r = Find(number);
    // An unknown number fails the test and changes nothing.
    ASSERT_TRUE(r);
    const double floorValue = std::floor(degrees);
    r->whole[j] = int8_t(floorValue);
    r->fraction[j] = uint8_t(std::lround((degrees - floorValue) * 256));
    r->status[j] = status;
}

zuk::TSBDataRecord* DataFileScene::Find(int number)
{
    for (zuk::TSBDataRecord& r : records) {
        if (r.number == number)
            return &r;
    }
    return nullptr;
}

void DataFileScene::Write(const QString& path) const
{
    // The file is recreated first, the header goes in after the records, and a failing step
    // returns before close.
    ASSERT_TRUE(zuk::CreateDataFile(path));
    zuk::DataFileWriter writer;
    ASSERT_TRUE(writer.open(path));
    for (const zuk::TSBDataRecord& r : records)
        ASSERT_TRUE(writer.writeRecord(r.number, r));
    ASSERT_TRUE(writer.writeHeader(header));
    writer.close();
}

} // namespace wstest
