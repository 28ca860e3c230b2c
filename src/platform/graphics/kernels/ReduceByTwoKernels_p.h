#pragma once
// The sums of the exact 2:1 reduction (taps 1, 3, 3, 1 on each axis), with Highway's
// runtime dispatch, beside plain scalar references that give the same bytes.

#include <cstddef>
#include <cstdint>

// Byte k of four rows → r0[k] + 3·(r1[k] + r2[k]) + r3[k], for k < bytes.
void reduceVerticalSums(const std::uint8_t* r0, const std::uint8_t* r1, const std::uint8_t* r2, const std::uint8_t* r3,
                        std::size_t bytes, std::uint16_t* out);
void reduceVerticalSumsScalar(const std::uint8_t* r0, const std::uint8_t* r1, const std::uint8_t* r2,
                              const std::uint8_t* r3, std::size_t begin, std::size_t end, std::uint16_t* out);

// Output pixel i of `count` from the pixels 2i … 2i + 3 of `sums` (four words each):
// (s0 + 3·(s1 + s2) + s3 + 32) >> 6 per channel. Reads pixels 0 … 2·count + 1.
void reduceInnerSums(const std::uint16_t* sums, std::size_t count, std::uint8_t* out);
void reduceInnerSumsScalar(const std::uint16_t* sums, std::size_t begin, std::size_t end, std::uint8_t* out);
