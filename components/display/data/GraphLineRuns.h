#pragma once
// The segments of a curve gathered for one drawLines call with a solid cosmetic pen. A
// curve of more points than the plot has columns goes up and down within one column
// again and again; such a run of segments that each start where the last one ended is
// one vertical line over the same pixels (a cosmetic line draws both of its ends), so it
// is kept as one.

#include <QLine>
#include <vector>

namespace display {

// Adds `line` to `lines`, joining it to the last line when both lie in one column and it
// starts where the last one ends, and the joined line can still end where it does.
void AppendLineRun(std::vector<QLine>& lines, const QLine& line);

} // namespace display
