#pragma once
// Premultiplied compositing of rows in the library's byte order (A, R, G, B in memory),
// with Highway's runtime dispatch, beside plain scalar references that give the same
// bytes. pixman has no fast paths for this order: its general path took four times as
// long as a plain loop on opaque pictures.
//
// Every product of a byte by a weight rounds as pixman's does (exact x · a / 255 to the
// nearest), and sums saturate at 255, so that a pixel whose colour bytes exceed its
// alpha (not validly premultiplied) cannot carry into a neighbouring channel. A
// coverage byte (`mask`) of 255 is full coverage, 0 none.

#include <array>
#include <cstddef>
#include <cstdint>

// Source-over of `count` pixels: dst = src·m + dst·(1 − alpha(src·m)). `mask` may be
// null: full coverage.
void overRow(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count);
void overRowScalar(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count);

// Source-over onto transparent black, which only the covered pixels change: dst =
// src·m where m > 0. The caller knows `dst` is transparent black; the result equals
// overRow's there.
void coverRow(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count);
void coverRowScalar(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count);

// How the pixels a fill covers fully with an opaque colour are stored. Streamed stores
// go around the cache, sparing the read of every line before it is written; they suit
// a fill larger than the cache, whose pixels would not stay in it anyway, and must be
// followed by finishStreamedStores before other threads read the pixels.
enum class Stores { Cached, Streamed };

// overRow with a source of one premultiplied colour (A, R, G, B). The bytes are the
// same for either kind of stores.
void fillRow(const std::array<std::uint8_t, 4>& colour, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count,
             Stores stores = Stores::Cached);
void fillRowScalar(const std::array<std::uint8_t, 4>& colour, const std::uint8_t* mask, std::uint8_t* dst,
                   std::size_t count);
// fillRow with full coverage of every pixel, and no mask: the same bytes.
void fillSolidRow(const std::array<std::uint8_t, 4>& colour, std::uint8_t* dst, std::size_t count,
                  Stores stores = Stores::Cached);
void fillSolidRowScalar(const std::array<std::uint8_t, 4>& colour, std::uint8_t* dst, std::size_t count);
// A store fence: the streamed stores so far are ordered before every later store.
void finishStreamedStores();

// Keeps dst · (1 − m): clearing to transparent black through coverage.
void clearRow(const std::uint8_t* mask, std::uint8_t* dst, std::size_t count);
void clearRowScalar(const std::uint8_t* mask, std::uint8_t* dst, std::size_t count);

// Whether `count` pixels are all transparent black (every byte zero). Stops at the
// first block with a byte set, so a row holding a picture costs a few loads; only a
// fresh canvas is read to the end.
bool isTransparentBlackRow(const std::uint8_t* row, std::size_t count);
bool isTransparentBlackRowScalar(const std::uint8_t* row, std::size_t count);

// coverage · other for `count` coverage bytes, in place: two masks intersected.
void multiplyCoverageRow(std::uint8_t* coverage, const std::uint8_t* other, std::size_t count);
void multiplyCoverageRowScalar(std::uint8_t* coverage, const std::uint8_t* other, std::size_t count);
