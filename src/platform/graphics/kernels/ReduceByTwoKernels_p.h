#pragma once
// The sums of the exact 2:1 reduction (taps 1, 3, 3, 1 on each axis), with Highway's
// runtime dispatch, beside plain scalar references that give the same bytes. Each
// source row is summed along the row once; four such rows then give an output row.

#include <cstddef>
#include <cstdint>

// Output pixel i of `count` from the pixels 2i … 2i + 3 of `pixels` (four bytes each):
// p0 + 3·(p1 + p2) + p3 per channel, at most 255 · 8. Reads pixels 0 … 2·count + 1;
// with readAhead (for a picture larger than the caches) it also prefetches the bytes
// 4 KiB past those it reads.
void reduceRowSums(const std::uint8_t* pixels, std::size_t count, std::uint16_t* out, bool readAhead);
void reduceRowSumsScalar(const std::uint8_t* pixels, std::size_t begin, std::size_t end, std::uint16_t* out);

// Word k of four rows of row sums → (s0[k] + 3·(s1[k] + s2[k]) + s3[k] + 32) >> 6,
// for k < words.
void reduceColumnSums(const std::uint16_t* s0, const std::uint16_t* s1, const std::uint16_t* s2,
                      const std::uint16_t* s3, std::size_t words, std::uint8_t* out);
void reduceColumnSumsScalar(const std::uint16_t* s0, const std::uint16_t* s1, const std::uint16_t* s2,
                            const std::uint16_t* s3, std::size_t begin, std::size_t end, std::uint8_t* out);

// Two output rows from their four new source rows, a and the three after it (`stride`
// bytes apart), and the row sums s0 and s1 of the two before them: the rows' `count`
// pixels go to out0 and out1, and the row sums of the last two source rows replace s0
// and s1, for the next pair.
void reduceFourRows(const std::uint8_t* a, std::size_t stride, std::uint16_t* s0, std::uint16_t* s1,
                    std::size_t count, std::uint8_t* out0, std::uint8_t* out1);
void reduceFourRowsScalar(const std::uint8_t* a, std::size_t stride, std::uint16_t* s0, std::uint16_t* s1,
                          std::size_t begin, std::size_t end, std::uint8_t* out0, std::uint8_t* out1);
