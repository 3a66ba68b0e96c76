#pragma once

#include <cstdint>

namespace tarvoli::testing {

// splitmix64: small, fast and the same everywhere, so that a generated page has the same
// bytes on every run and every machine.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // In [low, high].
    template <typename Number>
    Number Between(Number low, Number high)
    {
        return static_cast<Number>(
            low + static_cast<Number>(Next() % static_cast<std::uint64_t>(high - low + 1)));
    }

private:
    std::uint64_t state_;
};

}  // namespace tarvoli::testing
