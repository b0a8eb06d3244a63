// The sizes of the Modbus screen's grids: how many rows are in sight, and a
// grid sized to its columns and a number of rows.
#pragma once

namespace ui {
class Grid;
}

namespace modbusgrid {

// How many data rows of a grid are wholly in sight below its heading.
int visibleRows(const ui::Grid& grid);
// The grid as wide as its columns and as high as its heading and `rows` rows.
void sizeToRows(ui::Grid& grid, int rows);
// The heading row stays above the rows that scroll.
void keepHeadingInSight(ui::Grid& grid);

}  // namespace modbusgrid
