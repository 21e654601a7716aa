/*
 * Caches, for each analog and each discrete input, the index of its report field. Update rebuilds
 * both lists only when the field descriptors' bytes, or any input's name or position, differ from
 * those the map was built from.
 */
#include "components/scada/ReportFieldMap.h"

#include "components/scada/RBFieldDefs.h"
#include "components/scada/ReportFieldNames.h"

namespace scada {

template <class Input>
bool TReportFieldMap::sameNames(const std::vector<std::unique_ptr<Input>>& inputs,
                                const Inputs& mapped)
{
    if (inputs.size() != mapped.names.size())
        return false;
    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i]->Name != mapped.names[i])
            return false;
    return true;
}

template <class Input>
void TReportFieldMap::map(const TRBFieldDefs& fields,
                          const std::vector<std::unique_ptr<Input>>& inputs, Inputs& mapped)
{
    mapped.names.clear();
    mapped.fields.clear();
    mapped.names.reserve(inputs.size());
    mapped.fields.reserve(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        mapped.names.push_back(inputs[i]->Name);
        // An unnamed input is looked up as "A<i>" or "D<i>", where i is its position in the list.
        mapped.fields.push_back(fields.GetFieldNo(ReportFieldName(*inputs[i], int(i))));
    }
}

bool TReportFieldMap::sameFieldList(const TRBFieldDefs& fields)
{
    const QByteArray& image = fields.Image();
    // The same data pointer and size mean the image still shares the list's buffer, so no byte
    // comparison is needed.
    if (image_.constData() == image.constData() && image_.size() == image.size())
        return true;
    // A table opened again reads its descriptors anew: the same bytes are the same list,
    // shared from now on.
    if (image_ != image)
        return false;
    // Taking the new buffer lets later calls succeed on the pointer check alone.
    image_ = image;
    return true;
}

void TReportFieldMap::Update(const TRBFieldDefs& fields,
                             const std::vector<std::unique_ptr<TAnalogParameter>>& analogInputs,
                             const std::vector<std::unique_ptr<TDiscreteParameter>>& discreteInputs)
{
    if (sameFieldList(fields) && sameNames(analogInputs, analog_) &&
        sameNames(discreteInputs, discrete_))
        return;
    map(fields, analogInputs, analog_);
    map(fields, discreteInputs, discrete_);
    image_ = fields.Image();
}

} // namespace scada
