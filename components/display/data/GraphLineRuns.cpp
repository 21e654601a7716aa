#include "GraphLineRuns.h"

#include <algorithm>

namespace display {

void AppendLineRun(std::vector<QLine>& lines, const QLine& line)
{
    const int x = line.x1();
    if (line.x2() == x && !lines.empty()) {
        QLine& last = lines.back();
        if (last.x1() == x && last.x2() == x && last.p2() == line.p1()) {
            const int low = std::min({last.y1(), last.y2(), line.y2()});
            const int high = std::max({last.y1(), last.y2(), line.y2()});
            // The joined line must end at this line's end, where the next one starts.
            if (line.y2() == high) {
                last = QLine(x, low, x, high);
                return;
            }
            if (line.y2() == low) {
                last = QLine(x, high, x, low);
                return;
            }
        }
    }
    lines.push_back(line);
}

} // namespace display
