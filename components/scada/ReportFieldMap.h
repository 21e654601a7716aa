#pragma once
// The report field of every input of a data bus, as an index into a report base's field
// list. A report row of the largest plant sets a thousand fields every hour: the names
// are looked up once, and again only when the field list or an input's name changes.

#include "components/scada/BusParameters.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace scada {

class TRBFieldDefs;

class TReportFieldMap
{
public:
    // Brings the map up to date for this field list and these inputs.
    void Update(const TRBFieldDefs& fields,
                const std::vector<std::unique_ptr<TAnalogParameter>>& analogInputs,
                const std::vector<std::unique_ptr<TDiscreteParameter>>& discreteInputs);

    // The field of input i, -1 when the list has no field of its name (as of the last
    // Update).
    int AnalogField(size_t i) const { return analog_.fields[i]; }
    int DiscreteField(size_t i) const { return discrete_.fields[i]; }

private:
    struct Inputs
    {
        std::vector<QString> names; // the inputs' names the fields were found for
        std::vector<int> fields;
    };
    template <class Input>
    static bool sameNames(const std::vector<std::unique_ptr<Input>>& inputs, const Inputs& mapped);
    template <class Input>
    static void map(const TRBFieldDefs& fields, const std::vector<std::unique_ptr<Input>>& inputs,
                    Inputs& mapped);
    bool sameFieldList(const TRBFieldDefs& fields);

    // A shared copy of the descriptors the map was made from: while it shares their bytes
    // the list is unchanged, as any change of the list detaches it.
    QByteArray image_;
    Inputs analog_;
    Inputs discrete_;
};

} // namespace scada
