#pragma once
// Seedable random numbers, so that a scripted run is the same every time.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 12345) : gen_(seed) {}
    void seed(std::uint32_t s) { gen_.seed(s); }

    /// A float in the closed range [min, max].
    float range(float min, float max) {
        if (max < min) std::swap(min, max);
        std::uniform_real_distribution<double> d(0.0, 1.0);
        return float(min + (max - min) * d(gen_));
    }
    /// An int in [min, maxExclusive); returns min when the range is empty.
    int range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        std::uniform_int_distribution<int> d(min, maxExclusive - 1);
        return d(gen_);
    }

    /// The next raw draw, without taking it (the state hash counts where the sequence stands).
    std::uint32_t peek() const {
        std::mt19937 copy = gen_;
        return copy();
    }

private:
    std::mt19937 gen_;
};

}  // namespace engine
