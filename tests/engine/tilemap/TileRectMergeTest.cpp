// The greedy merge of solid cells into rectangles.
#include <gtest/gtest.h>

#include <random>

#include "engine/tilemap/TileRectMerge.hpp"

using engine::mergeSolidCells;
using engine::TileRect;

namespace {

// Checks mergeSolidCells in two ways: drawn grids with the exact rectangles expected, in order,
// and seeded random grids where any split passes if it covers the right cells. Grids are flat
// bytes, row after row, so column x of row y sits at y * width + x. A TileRect is written as
// column, row, width, height.
std::vector<std::uint8_t> grid(const std::vector<std::string>& rows) {
    std::vector<std::uint8_t> out;
    for (const std::string& r : rows)
        for (char c : r) out.push_back(c == '#');
    return out;
}

TEST(TileRectMerge, MergesRowsThenGrowsDown) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<TileRect> expected;
    };
    // A run along the row comes first, then growth downwards while the whole run below is solid.
    // In "a hole" the top row gives {0, 0, 3, 1} and stops at the gap; the left cell of row 1
    // grows into row 2, which leaves {1, 2, 1, 1}.
    const std::vector<Case> cases = {
        {"empty", {"...", "..."}, {}},
        {"full", {"###", "###"}, {{0, 0, 3, 2}}},
        {"floor and a step", {"....", "..##", "####"}, {{2, 1, 2, 2}, {0, 2, 2, 1}}},
        {"a wall on the floor", {".#.", ".#.", "###"}, {{1, 0, 1, 3}, {0, 2, 1, 1}, {2, 2, 1, 1}}},
        {"checkers", {"#.#", ".#.", "#.#"}, {{0, 0, 1, 1}, {2, 0, 1, 1}, {1, 1, 1, 1}, {0, 2, 1, 1}, {2, 2, 1, 1}}},
        {"a hole", {"###", "#.#", "###"}, {{0, 0, 3, 1}, {0, 1, 1, 2}, {2, 1, 1, 2}, {1, 2, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = int(c.rows.front().size()), h = int(c.rows.size());
        EXPECT_EQ(mergeSolidCells(w, h, grid(c.rows)), c.expected);
    }
    EXPECT_TRUE(mergeSolidCells(3, 3, grid({"###"})).empty()) << "a grid of the wrong size";
}

TEST(TileRectMerge, CoversEverySolidCellOnceAndNothingElse) {
    std::mt19937 gen(7);
    for (int round = 0; round < 50; ++round) {
        int w = 1 + int(gen() % 30), h = 1 + int(gen() % 20);
        std::vector<std::uint8_t> solid(std::size_t(w * h));
        for (std::size_t i = 0; i < solid.size(); ++i) solid[i] = gen() % 3 != 0;
        std::vector<int> cover(solid.size(), 0);
        for (const TileRect& r : mergeSolidCells(w, h, solid)) {
            // An empty rectangle would leave the cover counts as they are, so the check below
            // could not notice it.
            ASSERT_GT(r.width, 0);
            ASSERT_GT(r.height, 0);
            for (int y = r.row; y < r.row + r.height; ++y)
                for (int x = r.col; x < r.col + r.width; ++x) ++cover[std::size_t(y * w + x)];
        }
        // A count of 0 on a solid cell is a gap, 2 an overlap, and 1 on an empty cell a spill.
        for (std::size_t i = 0; i < solid.size(); ++i) ASSERT_EQ(cover[i], solid[i] ? 1 : 0) << "round " << round;
    }
}

}  // namespace
