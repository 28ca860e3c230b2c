#pragma once
// PNG's row filters for 8-bit RGBA (4 bytes a pixel) and the choice among them.

#include <cstddef>
#include <cstdint>

namespace imageio {

enum class PNGFilter : std::uint8_t { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

// A set of filters, one bit per filter type (bit 0 for none, ... bit 4 for Paeth).
using PNGFilterSet = unsigned;
constexpr PNGFilterSet pngFilterBit(PNGFilter f) { return 1u << static_cast<unsigned>(f); }
constexpr PNGFilterSet kAllPNGFilters = 0x1f;

// Filters the `count` bytes of `row` against `previous` (the row above, unfiltered;
// all zeros for the first row) into `out`: the filter's type byte, then `count` bytes.
// Where `filters` holds more than one filter, the one whose output has the least sum
// of absolute values (bytes read as signed) is taken: the usual estimate of what
// deflate will make of the row; `scratch` (`count` bytes) holds the candidates. An
// empty set means none.
void filterPNGRow(PNGFilterSet filters, const std::uint8_t* row, const std::uint8_t* previous, std::size_t count,
                  std::uint8_t* out, std::uint8_t* scratch);

}  // namespace imageio
