/*
 * The data source's out-of-line default destructor is defined here.
 */
#include "components/display/GraphDataSource.h"

namespace display {

TGraphDataSource::~TGraphDataSource() = default;

} // namespace display
