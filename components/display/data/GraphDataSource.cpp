/*
 * Defines the interface's out-of-line virtual destructor and nothing else.
 */
#include "components/display/data/GraphDataSource.h"

namespace display {

TGraphDataSource::~TGraphDataSource() = default;

} // namespace display
