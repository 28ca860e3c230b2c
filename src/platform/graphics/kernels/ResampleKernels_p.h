#pragma once
// The loops of the separable resampler, with Highway's runtime dispatch, beside plain
// scalar references that give the same bytes. Weights are 14-bit (kWeightOne =
// 16384), non-negative, and those of one output sum to at most kWeightOne, so that
// every sum stays below 2³¹. The first pass keeps 8 fraction bits, (Σ w·p + 32) >> 6,
// and the second rounds once, (Σ w·p + 2²¹) >> 22.

#include <cstddef>
#include <cstdint>
#include <vector>

// The taps of one axis along a row: output i reads `count` consecutive pixels from
// first[i] with weights[i·count …]; the arrays are borrowed. The weights are also held
// in pairs, in the layout the vector paths multiply by.
struct RowTaps {
    RowTaps(const std::int32_t* first, const std::int32_t* weights, std::size_t count, std::size_t outputs);
    const std::int32_t* first;
    const std::int32_t* weights;
    std::size_t count;
    std::size_t outputs;
    std::size_t pairs;  // (count + 1) / 2
    // Per output and pair p, four copies (one 128-bit block) of the word
    // weights[2p] | weights[2p + 1] << 16, 0 past count.
    std::vector<std::uint32_t> pairWeights;
    // Per output, four copies of 32768 · Σ weights: what word pixels, made signed, lose.
    std::vector<std::uint32_t> wordBias;
};

// Pixels of four bytes along a row of `rowPixels` → words (Σ w·p + 32) >> 6, 4 per output.
void rowTapsBytesToWords(const std::uint8_t* row, std::size_t rowPixels, const RowTaps& taps, std::uint16_t* out);
void rowTapsBytesToWordsScalar(const std::uint8_t* row, const RowTaps& taps, std::size_t begin, std::size_t end,
                               std::uint16_t* out);

// Pixels of four words along a row whose element 0 is column `firstColumn` → bytes
// (Σ w·p + 2²¹) >> 22, 4 per output.
void rowTapsWordsToBytes(const std::uint16_t* row, std::int32_t firstColumn, std::size_t rowPixels,
                         const RowTaps& taps, std::uint8_t* out);
void rowTapsWordsToBytesScalar(const std::uint16_t* row, std::int32_t firstColumn, const RowTaps& taps,
                               std::size_t begin, std::size_t end, std::uint8_t* out);

// Element k of `n` from `taps` whole rows: (Σ weights[t] · rows[t][k] + 32) >> 6.
void weightedRowsBytesToWords(const std::uint8_t* const* rows, const std::int32_t* weights, std::size_t taps,
                              std::size_t n, std::uint16_t* out);
void weightedRowsBytesToWordsScalar(const std::uint8_t* const* rows, const std::int32_t* weights, std::size_t taps,
                                    std::size_t begin, std::size_t end, std::uint16_t* out);

// Element k of `n` from `taps` whole rows of words: (Σ weights[t] · rows[t][k] + 2²¹) >> 22.
void weightedRowsWordsToBytes(const std::uint16_t* const* rows, const std::int32_t* weights, std::size_t taps,
                              std::size_t n, std::uint8_t* out);
void weightedRowsWordsToBytesScalar(const std::uint16_t* const* rows, const std::int32_t* weights, std::size_t taps,
                                    std::size_t begin, std::size_t end, std::uint8_t* out);
