/*
 * Measures a span of samples, keeping no state between calls. BandEnergy sums ToneEnergy results,
 * and SeamJump gives the step from a loop's end to its start, to be held against JumpQuantile's
 * steps inside it. Levels stay in the sample type's own units.
 */
#pragma once
// Small measuring tools for the audio tests: tone power (Goertzel), jumps, crossings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace probe {

// Power of one frequency over the whole signal, normalised by length.
template <typename T>
double ToneEnergy(std::span<const T> x, double hz, double rate) {
    const double w = 2.0 * 3.14159265358979323846 * hz / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (const T v : x) {
        const double s0 = static_cast<double>(v) + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double p = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // Dividing by the squared length makes clips of different lengths comparable: a sine of
    // amplitude A over whole cycles gives about A*A/4.
    return p / (static_cast<double>(x.size()) * static_cast<double>(x.size()));
}

template <typename T>
double BandEnergy(std::span<const T> x, std::initializer_list<double> freqs, double rate) {
    // Only the listed frequencies count, not those between them.
    double sum = 0.0;
    for (double f : freqs) sum += ToneEnergy(x, f, rate);
    return sum;
}

template <typename T>
double Rms(std::span<const T> x) {
    double sum = 0.0;
    for (const T v : x) sum += static_cast<double>(v) * static_cast<double>(v);
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

// The q-quantile of |x[i+1] - x[i]| over the signal (not across the end).
template <typename T>
double JumpQuantile(std::span<const T> x, double q) {
    std::vector<double> jumps;
    jumps.reserve(x.size());
    for (std::size_t i = 1; i < x.size(); ++i)
        jumps.push_back(std::abs(static_cast<double>(x[i]) - static_cast<double>(x[i - 1])));
    if (jumps.empty()) return 0.0;
    // Rounds down, with q from 0 to 1: 100 jumps at 0.99 give index 98, the second largest.
    const auto k = static_cast<std::size_t>(q * static_cast<double>(jumps.size() - 1));
    std::nth_element(jumps.begin(), jumps.begin() + static_cast<std::ptrdiff_t>(k), jumps.end());
    return jumps[k];
}

template <typename T>
double SeamJump(std::span<const T> x) {
    // Needs at least one sample.
    return std::abs(static_cast<double>(x.front()) - static_cast<double>(x.back()));
}

template <typename T>
int UpwardCrossings(std::span<const T> x) {
    // Zero counts as non-negative, so -1, 0, 1 is one crossing.
    int n = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0) ++n;
    return n;
}

}  // namespace probe
