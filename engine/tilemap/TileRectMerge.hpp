#pragma once
// Merges the solid cells of a grid into few rectangles, so that a tile map's collider is a
// handful of boxes rather than one box per tile.
#include <cstdint>
#include <vector>

namespace engine {

/// A rectangle of cells: column and row of its top-left cell, width and height in cells.
struct TileRect {
    int col = 0, row = 0, width = 0, height = 0;
    bool operator==(const TileRect&) const = default;
};

/// Greedy merge: from the top-left, each free solid cell starts a rectangle that grows right as
/// far as the row allows, then down while every cell below it is solid and free. Every solid
/// cell ends in exactly one rectangle; the result is the same for the same grid.
/// `solid` holds `width * height` cells, row by row from the top, non-zero where solid (a byte a
/// cell: the runner's map has twelve thousand cells a layer, and a packed bit costs a shift and a
/// mask on every look).
std::vector<TileRect> mergeSolidCells(int width, int height, const std::vector<std::uint8_t>& solid);

}  // namespace engine
