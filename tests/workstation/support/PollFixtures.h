#pragma once
// A plant in a temporary folder for the poll-path tests: SILAGES.DBF and LAVALIER.DBF
// written from rows, the model loaded from them, and zuk_data.dat written with the link
// program's own writer so that both sides share one layout.

#include "link/engine/ZukDataFile.h"
#include "workstation/model/PlantModel.h"
#include "workstation/support/PlantFixtures.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace wstest {

// An object row in `slot` with suspensions of the given sensor counts, numbered from
// `firstNumber` (LAVALIER ID = slot * 100 + index).
struct ObjectSpec
{
    ObjectSpec(int slot, std::vector<int> sensorCounts = {6}, int firstNumber = 0)
        : slot(slot), sensorCounts(std::move(sensorCounts)), firstNumber(firstNumber)
    {}
    int slot = 0;
    std::vector<int> sensorCounts;
    int firstNumber = 0;
    int tmax = 35;
    int tmin = -15;
    double tinc = 0.25;
    QString culture;
    QString grainClass;
    QString number; // "" = slot + 1
};

class PlantScene
{
public:
    explicit PlantScene(const std::vector<ObjectSpec>& objects,
                        const ws::WorkstationSettings& settings = {});

    QString Folder() const { return dir_.path(); }
    QString DataFilePath() const;
    ws::PlantModel& Model() { return *model_; }
    // Loads a second model from the same tables (a restart).
    std::unique_ptr<ws::PlantModel> LoadModel() const;

    std::vector<SilageRow> silages;
    std::vector<TSBRow> tsbs;

private:
    QTemporaryDir dir_;
    ws::WorkstationSettings settings_;
    std::unique_ptr<ws::PlantModel> model_;
};

// The contents of zuk_data.dat as a test composes it, written through zuk::DataFileWriter.
struct DataFileScene
{
    DataFileScene();
    zuk::HeaderImage header;
    std::vector<zuk::TSBDataRecord> records; // written into the slots of their numbers

    // A healthy reading of suspension `number` on controller `address`, `count` sensors
    // at the given temperature.
    zuk::TSBDataRecord& Reading(int number, int address, int count, double degrees);
    // Sets sensor j of suspension number's record.
    void SetSensor(int number, int j, double degrees, uint8_t status = 0);
    zuk::TSBDataRecord* Find(int number);

    // Recreates the file and writes the records and the header.
    void Write(const QString& path) const;
};

} // namespace wstest
