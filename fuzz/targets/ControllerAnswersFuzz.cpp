// Controller answers as the serial line may bring them (noise, wrong lengths, wrong
// addresses, a valid frame with nonsense in it), through the link program's whole poll
// cycle: identification, state, suspension tables, channel readings and the data file
// each cycle writes, which is then read back as the workstation reads it.

#include "fuzz/FuzzSupport.h"
#include "fuzz/LinkLineScene.h"
#include "link/engine/ZukDataFile.h"
#include "workstation/poll/SharedDataFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    const std::vector<QByteArray> answers = fuzz::SplitAll(fuzz::Bytes(data, size));
    const QString path =
        fuzz::FreshFolder(QStringLiteral("line")) + QLatin1Char('/') + zuk::kDataFileName;
    size_t next = 0;
    fuzz::LinkLineScene* self = nullptr;
    fuzz::LinkLineScene scene(path, [&](const QByteArray&) -> std::optional<QByteArray> {
        if (next < answers.size()) {
            const QByteArray& stored = answers[next++];
            if (stored.isEmpty())
                return std::nullopt; // the controller keeps silent
            return fuzz::DecodeAnswer(stored);
        }
        self->StopSoon(); // nothing more to say: the cycle ends at the next device
        return std::nullopt;
    });
    self = &scene;
    for (int cycle = 0; cycle < 3 && next < answers.size(); ++cycle)
        scene.RunCycle();

    // The file the cycles wrote stays whole and readable by both programs.
    zuk::DataFileImage image;
    if (!zuk::ReadDataFile(path, image))
        std::abort();
    ws::SharedDataFileReader reader;
    if (!reader.Read(path) || reader.RecordCount() != ws::kDataFileSlots)
        std::abort();
    for (int i = 0; i < reader.RecordCount(); ++i) {
        const ws::TTSBDataRecord r = reader.Record(i);
        for (int j = 0; j < r.count && j < ws::kDataRecordSensors; ++j)
            fuzz::Consume(r.whole[j] + r.fraction[j] / 256.0);
    }
    return 0;
}
