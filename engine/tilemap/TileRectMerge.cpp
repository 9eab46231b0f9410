/*
 * Scans the grid in reading order over a copy of the mask, clearing the cells of each rectangle as
 * it is made, so that later ones cannot claim them. Rows 110 and 111 give {0, 0, 2, 2}, then {2,
 * 1, 1, 1}.
 */
#include "engine/tilemap/TileRectMerge.hpp"

#include <cstddef>
#include <cstdint>

namespace engine {

std::vector<TileRect> mergeSolidCells(int width, int height, const std::vector<std::uint8_t>& solid) {
    std::vector<TileRect> out;
    // A mask that does not match the grid gives no rectangles, which keeps the indexing below in
    // range.
    if (width <= 0 || height <= 0 || solid.size() != std::size_t(width) * std::size_t(height)) return out;
    std::vector<std::uint8_t> open(solid);  // solid cells not yet in a rectangle
    auto free = [&](int c, int r) { return open[std::size_t(r) * std::size_t(width) + std::size_t(c)] != 0; };
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            if (!free(c, r)) continue;
            int w = 1;
            while (c + w < width && free(c + w, r)) ++w;
            int h = 1;
            for (;; ++h) {
                if (r + h >= height) break;
                bool rowFree = true;
                for (int k = 0; k < w && rowFree; ++k) rowFree = free(c + k, r + h);
                if (!rowFree) break;
            }
            for (int y = r; y < r + h; ++y)
                for (int x = c; x < c + w; ++x) open[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 0;
            out.push_back({c, r, w, h});
            // The loop's own ++c adds the last step past the rectangle.
            c += w - 1;
        }
    }
    return out;
}

}  // namespace engine
