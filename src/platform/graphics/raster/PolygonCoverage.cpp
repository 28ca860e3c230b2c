// Exact-area antialiasing: every polygon edge adds, row by row, the signed area it
// closes off to an accumulation buffer whose running sum along a row is the covered
// fraction of each pixel. The work is one pass over the edges plus one over the pixels
// the edges touch; the runs between edges are constant and are filled as runs. (pixman's
// trapezoid rasteriser, used before, took 500 ms for a 4096-pixel ellipse: each triangle
// of the fan was scanned over every row it spans.)

#include "platform/graphics/raster/CoverageMask_p.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {
// Rows accumulated at a time: the buffer of a band stays in the cache.
constexpr std::int64_t kBand = 32;

using Span = std::pair<std::int64_t, std::int64_t>;  // first and last cell, inclusive
}  // namespace

// Its cells are all zero between uses: each use clears the cells it touched.
struct CoverageRasterizer::Band {
    std::int64_t capacity = 0;  // the widest row the cells hold
    std::int64_t width = 0;     // pixels of the current use; a row has two more cells
    std::vector<double> cells;
    std::vector<std::vector<Span>> touched;  // the cells each row's edges touched

    explicit Band(std::int64_t w)
        : capacity(w), width(w), cells(std::size_t(kBand * (w + 2)), 0.0), touched(kBand)
    {
    }
    double* row(std::int64_t y)
    {
        assert(0 <= y && y < kBand && width <= capacity);
        return cells.data() + y * (width + 2);
    }
    void touch(std::int64_t y, std::int64_t a, std::int64_t b)
    {
        std::vector<Span>& spans = touched[std::size_t(y)];
        // Consecutive pieces of one edge touch neighbouring cells: extend the last span.
        if (!spans.empty() && a <= spans.back().second + 1 && b >= spans.back().first - 1)
            spans.back() = {std::min(a, spans.back().first), std::max(b, spans.back().second)};
        else
            spans.emplace_back(a, b);
    }
};

namespace {
using Band = CoverageRasterizer::Band;

// One edge piece with 0 ≤ x ≤ width and 0 ≤ y ≤ kBand, band coordinates. Each row's
// x comes from the piece's own ends and is held between them, never stepped on from
// the row above, where rounding would carry it past 0 or width: the cells written then
// lie in [floor(min x), ceil(max x) + 1], which is inside the row's width + 2 cells.
void addLine(Band& band, double x0, double y0, double x1, double y1)
{
    assert(0 <= std::min(x0, x1) && std::max(x0, x1) <= double(band.width));
    assert(0 <= std::min(y0, y1) && std::max(y0, y1) <= double(kBand));
    if (y0 == y1) return;
    double dir = 1;
    if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1), dir = -1;
    const double xMin = std::min(x0, x1), xMax = std::max(x0, x1);
    // Infinite only for a piece thinner than any row boundary it could cross: then
    // only its last row is reached, which takes x1 itself.
    const double dxdy = (x1 - x0) / (y1 - y0);
    double x = x0;
    const auto rowEnd = std::min<std::int64_t>(kBand, std::int64_t(std::ceil(y1)));
    for (auto y = std::int64_t(std::floor(y0)); y < rowEnd; ++y) {
        const double bottom = std::min(double(y + 1), y1);
        const double dy = bottom - std::max(double(y), y0);
        const double xnext = bottom == y1 ? x1 : std::clamp(x0 + dxdy * (bottom - y0), xMin, xMax);
        const double d = dy * dir;
        const double lo = std::min(x, xnext), hi = std::max(x, xnext);
        const double loFloor = std::floor(lo);
        const auto loI = std::int64_t(loFloor), hiI = std::int64_t(std::ceil(hi));
        assert(0 <= y && y < kBand && 0 <= loI && loI <= hiI && hiI <= band.width);
        double* a = band.row(y);
        if (hiI <= loI + 1) {
            // Within one pixel column: the trapezoid's area splits at its mean x.
            const double mid = 0.5 * (x + xnext) - loFloor;
            a[loI] += d - d * mid;
            a[loI + 1] += d * mid;
            band.touch(y, loI, loI + 1);
        } else {
            const double s = 1 / (hi - lo), loF = lo - loFloor, hiF = hi - double(hiI) + 1;
            const double a0 = 0.5 * s * (1 - loF) * (1 - loF), am = 0.5 * s * hiF * hiF;
            a[loI] += d * a0;
            if (hiI == loI + 2) {
                a[loI + 1] += d * (1 - a0 - am);
            } else {
                const double a1 = s * (1.5 - loF);
                a[loI + 1] += d * (a1 - a0);
                for (std::int64_t i = loI + 2; i < hiI - 1; ++i) a[i] += d * s;
                const double a2 = a1 + double(hiI - loI - 3) * s;
                a[hiI - 1] += d * (1 - a2 - am);
            }
            a[hiI] += d * am;
            band.touch(y, loI, hiI);
        }
        x = xnext;
    }
}

// Where v lies from `from` to `to` (v between them, from ≠ to), in [0, 1]. Ends so far
// apart that their difference overflows are halved first.
double fraction(double v, double from, double to)
{
    double t = (v - from) / (to - from);
    if (!std::isfinite(to - from)) t = (0.5 * v - 0.5 * from) / (0.5 * to - 0.5 * from);
    return t > 0 ? std::min(t, 1.0) : 0.0;
}

// A weighted mean of the ends: finite for any finite ends, unlike p + t·(q − p).
double between(double p, double q, double t)
{
    return p * (1 - t) + q * t;
}

// The part of the edge (a, b) inside the band's rows [0, kBand], then cut at x = 0 and
// x = width: what lies left of the area still covers everything right of it, so it is
// kept as a vertical piece on the left border; what lies right of it covers nothing.
// The ends may lie anywhere (finite); every piece handed on lies inside the band.
void addEdge(Band& band, CGPoint a, CGPoint b)
{
    const double w = double(band.width);
    const double ya = std::clamp(a.y, 0.0, double(kBand)), yb = std::clamp(b.y, 0.0, double(kBand));
    if (ya == yb) return;
    const auto xAt = [&](double y) { return std::clamp(between(a.x, b.x, fraction(y, a.y, b.y)), 0.0, w); };
    double ts[4] = {ya, yb, ya, ya};
    int n = 2;
    for (double border : {0.0, w}) {
        if ((a.x < border && border < b.x) || (b.x < border && border < a.x)) {
            const double y = between(a.y, b.y, fraction(border, a.x, b.x));
            if (std::min(ya, yb) < y && y < std::max(ya, yb)) ts[n++] = y;
        }
    }
    // At most four: sorted in place along the edge's direction.
    const auto before = [&](double p, double q) { return (ya < yb) ? p < q : p > q; };
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && before(ts[j], ts[j - 1]); --j) std::swap(ts[j], ts[j - 1]);
    for (int i = 0; i + 1 < n; ++i) {
        const double y0 = ts[i], y1 = ts[i + 1];
        addLine(band, xAt(y0), y0, xAt(y1), y1);
    }
}

std::uint8_t coverageByte(double winding)
{
    return static_cast<std::uint8_t>(std::lround(std::min(1.0, std::abs(winding)) * 255));
}

void addSaturating(std::uint8_t* p, std::uint8_t value)
{
    *p = static_cast<std::uint8_t>(std::min(255, *p + value));
}

// Between the cells the edges touched the running sum is constant: runs of it are
// filled, and only the touched cells are summed and cleared.
void fillRun(std::uint8_t* out, std::int64_t count, std::uint8_t value)
{
    if (value == 255) std::memset(out, 255, std::size_t(count));
    else if (value) for (std::int64_t x = 0; x < count; ++x) addSaturating(out + x, value);
}

// How coverage goes into the mask: added to what earlier polygons left (saturating),
// or, for a shape of one polygon, written over whatever the bytes held, every byte of
// each row written, so that no mask is cleared first.
enum class Into { Add, Overwrite };

// A fully covered run shorter than this is written into the mask all the same: a fill
// gains nothing from taking it apart.
constexpr std::int64_t kShortestSolidRun = 32;

// Turns the band's cells into coverage, puts it in the mask rows and clears the cells.
// A mask with solid runs (only ever overwritten) keeps each row's longest fully
// covered run out of its bytes.
void resolveBand(Band& band, CoverageMask& mask, std::int64_t firstRow, std::int64_t rows, Into into)
{
    const bool over = into == Into::Overwrite;
    assert(over || mask.solid.empty());
    for (std::int64_t y = 0; y < rows; ++y) {
        std::vector<Span>& spans = band.touched[std::size_t(y)];
        std::uint8_t* out = mask.bits.data() + (firstRow + y) * mask.stride;
        if (spans.empty()) {
            if (over) std::memset(out, 0, std::size_t(mask.stride));
            continue;
        }
        std::sort(spans.begin(), spans.end());
        ColumnSpan* solid = mask.solid.empty() ? nullptr : &mask.solid[std::size_t(firstRow + y)];
        const auto run = [&](std::int64_t from, std::int64_t count, std::uint8_t value) {
            if (solid && value == 255 && count >= kShortestSolidRun && count > solid->end - solid->begin) {
                std::memset(out + solid->begin, 255, std::size_t(solid->end - solid->begin));
                *solid = {from, from + count};
            } else if (over) {
                std::memset(out + from, value, std::size_t(count));
            } else {
                fillRun(out + from, count, value);
            }
        };
        double* a = band.row(y);
        double sum = 0;
        std::int64_t x = 0;  // cells before x are done
        for (const Span& span : spans) {
            const std::int64_t from = std::max(span.first, x), last = std::min(span.second, band.width - 1);
            if (from > last) continue;
            run(x, from - x, coverageByte(sum));
            for (std::int64_t i = from; i <= last; ++i) {
                sum += a[i];
                if (over) out[i] = coverageByte(sum);
                else addSaturating(out + i, coverageByte(sum));
            }
            x = last + 1;
        }
        run(x, band.width - x, coverageByte(sum));
        if (over) std::memset(out + band.width, 0, std::size_t(mask.stride - band.width));
        for (const Span& span : spans) std::fill(a + span.first, a + span.second + 1, 0.0);
        spans.clear();
    }
}

// Calls add(i) once for each edge i of `polygon` that crosses rows [r0, r1) of the
// shape's limit (and perhaps for others), in the polygon's order.
template <class Add>
void forEdgesCrossing(const ShapeEdges::Polygon& polygon, const IntRect& limit, std::int64_t r0, std::int64_t r1,
                      const Add& add)
{
    if (polygon.everyEdge) {
        for (std::size_t i = 0, n = polygon.points->size(); i < n; ++i) add(i);
        return;
    }
    r0 = std::max(r0, limit.y0), r1 = std::min(r1, limit.y1);
    if (r0 >= r1) return;
    // At most two filing bands: the rows asked for are a band's, kBand of them at most.
    const auto bandCount = std::int64_t(polygon.starts.size()) - 1;
    const std::int64_t k0 = std::max<std::int64_t>((r0 - limit.y0) / kBand - polygon.firstBand, 0);
    const std::int64_t k1 = std::min<std::int64_t>((r1 - 1 - limit.y0) / kBand - polygon.firstBand, bandCount - 1);
    if (k0 > k1) return;
    assert(k1 - k0 <= 1);
    const auto filed = [&](std::int64_t k) { return polygon.edges.data() + polygon.starts[std::size_t(k)]; };
    const std::uint32_t *a = filed(k0), *aEnd = filed(k0 + 1), *b = filed(k1), *bEnd = filed(k1 + 1);
    if (k1 == k0) b = bEnd;
    // Both lists run in the polygon's order: merged, an edge filed in both comes once.
    while (a != aEnd || b != bEnd) {
        if (b == bEnd || (a != aEnd && *a < *b)) add(*a++);
        else if (a == aEnd || *b < *a) add(*b++);
        else add(*a++), ++b;
    }
}

void addPolygonCoverage(Band& band, CoverageMask& mask, const ShapeEdges::Polygon& polygon, const IntRect& limit,
                        Into into)
{
    assert(polygon.usable || into == Into::Add);
    if (!polygon.usable || mask.area.empty()) return;
    const DevicePolygon& points = *polygon.points;
    // Rows are counted in doubles until clamped: a vertex far off converts to no integer.
    const double height = double(mask.area.height()), y0 = double(mask.area.y0);
    const auto first = std::int64_t(std::clamp(std::floor(polygon.top) - y0, 0.0, height));
    const auto end = std::int64_t(std::clamp(std::ceil(polygon.bottom) - y0, 0.0, height));
    band.width = mask.area.width();
    if (into == Into::Overwrite) {
        // The rows above and below the polygon's.
        std::memset(mask.bits.data(), 0, std::size_t(first * mask.stride));
        std::memset(mask.bits.data() + end * mask.stride, 0, std::size_t((mask.area.height() - end) * mask.stride));
    }
    for (std::int64_t b0 = first; b0 < end; b0 += kBand) {
        const double oy = double(mask.area.y0 + b0), ox = double(mask.area.x0);
        forEdgesCrossing(polygon, limit, mask.area.y0 + b0, mask.area.y0 + b0 + kBand, [&](std::size_t i) {
            const CGPoint p = points[i], q = points[i + 1 < points.size() ? i + 1 : 0];
            if (std::max(p.y, q.y) <= oy || std::min(p.y, q.y) >= oy + double(kBand)) return;
            addEdge(band, {p.x - ox, p.y - oy}, {q.x - ox, q.y - oy});
        });
        resolveBand(band, mask, b0, std::min(kBand, end - b0), into);
    }
    // Rows of the last band beyond the mask may hold cells of edges cut at its bottom.
    for (std::int64_t y = 0; y < kBand; ++y) {
        for (const Span& span : band.touched[std::size_t(y)])
            std::fill(band.row(y) + span.first, band.row(y) + span.second + 1, 0.0);
        band.touched[std::size_t(y)].clear();
    }
}
}  // namespace

ShapeEdges::ShapeEdges(const std::vector<DevicePolygon>& polygons, const IntRect& limit) : limit_(limit)
{
    const double top = double(limit.y0), bottom = double(limit.y1);
    // The rows of the limit that [lo, hi] crosses, as filing bands [k0, k1] from the
    // limit's top; false when it crosses none (a level edge crosses none).
    const auto bandsOf = [&](double lo, double hi, std::int64_t& k0, std::int64_t& k1) {
        if (limit.empty() || !(lo < hi) || hi <= top || lo >= bottom) return false;
        const auto firstRow = std::int64_t(std::floor(std::max(lo, top)));
        const auto lastRow = std::int64_t(std::ceil(std::min(hi, bottom))) - 1;
        k0 = (firstRow - limit.y0) / kBand, k1 = (lastRow - limit.y0) / kBand;
        return true;
    };
    polygons_.reserve(polygons.size());
    for (const DevicePolygon& points : polygons) {
        Polygon& polygon = polygons_.emplace_back();
        polygon.points = &points;
        // A vertex that is not a number (or is infinite) leaves the shape enclosing nothing.
        polygon.usable = points.size() >= 3 && std::all_of(points.begin(), points.end(), [](CGPoint p) {
            return std::isfinite(p.x) && std::isfinite(p.y);
        });
        if (!polygon.usable) continue;
        polygon.top = std::numeric_limits<double>::infinity(), polygon.bottom = -polygon.top;
        for (CGPoint p : points)
            polygon.top = std::min(polygon.top, p.y), polygon.bottom = std::max(polygon.bottom, p.y);
        std::int64_t firstBand = 0, lastBand = -1;
        if (!bandsOf(polygon.top, polygon.bottom, firstBand, lastBand)) {
            polygon.starts.assign(1, 0);  // no band of the limit to file in
            continue;
        }
        polygon.firstBand = firstBand;
        // Counted first, then filed in place. A shape of many tall edges would file
        // each in many bands; beyond a few filings an edge, walking them all is cheaper.
        const std::size_t n = points.size();
        // Filings are counted in 32 bits.
        const std::size_t most = std::min<std::size_t>(std::max<std::size_t>(std::size_t(1) << 16, 8 * n),
                                                       std::numeric_limits<std::uint32_t>::max());
        const auto edgeBands = [&](std::size_t i, std::int64_t& k0, std::int64_t& k1) {
            const CGPoint p = points[i], q = points[i + 1 < n ? i + 1 : 0];
            if (!bandsOf(std::min(p.y, q.y), std::max(p.y, q.y), k0, k1)) return false;
            k0 -= firstBand, k1 -= firstBand;
            return true;
        };
        polygon.starts.assign(std::size_t(lastBand - firstBand) + 2, 0);
        std::size_t total = 0;
        std::int64_t k0 = 0, k1 = 0;
        for (std::size_t i = 0; i < n && total <= most; ++i) {
            if (!edgeBands(i, k0, k1)) continue;
            for (std::int64_t k = k0; k <= k1; ++k) ++polygon.starts[std::size_t(k) + 1];
            total += std::size_t(k1 - k0 + 1);
        }
        if (total > most || n > std::numeric_limits<std::uint32_t>::max()) {
            polygon.everyEdge = true;
            polygon.starts.clear();
            continue;
        }
        for (std::size_t k = 1; k < polygon.starts.size(); ++k) polygon.starts[k] += polygon.starts[k - 1];
        polygon.edges.resize(total);
        std::vector<std::uint32_t> next(polygon.starts.begin(), polygon.starts.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            if (!edgeBands(i, k0, k1)) continue;
            for (std::int64_t k = k0; k <= k1; ++k) polygon.edges[next[std::size_t(k)]++] = std::uint32_t(i);
        }
    }
}

namespace {
// The cells of the thread's last band, kept for the next rasterizer: clearing them
// cost a small draw more than its shape did. Bands beyond this many cells go.
constexpr std::size_t kKeptCells = std::size_t(1) << 18;

std::unique_ptr<Band>& threadBand()
{
    thread_local std::unique_ptr<Band> band;
    return band;
}
}  // namespace

CoverageRasterizer::CoverageRasterizer(std::int64_t width)
{
    width = std::max<std::int64_t>(width, 1);
    std::unique_ptr<Band>& kept = threadBand();
    if (kept && kept->capacity >= width) band_ = std::move(kept);
    else band_ = std::make_unique<Band>(width);
}

CoverageRasterizer::~CoverageRasterizer()
{
    // Its cells are all zero again here: each use clears what it touched.
    std::unique_ptr<Band>& kept = threadBand();
    if (band_->cells.size() <= kKeptCells && (!kept || kept->capacity < band_->capacity)) kept = std::move(band_);
}

CoverageMask CoverageRasterizer::rasterize(const std::vector<DevicePolygon>& polygons, const IntRect& area)
{
    CoverageMask mask;
    rasterize(polygons, area, mask);
    return mask;
}

void CoverageRasterizer::rasterize(const std::vector<DevicePolygon>& polygons, const IntRect& area, CoverageMask& mask)
{
    rasterize(ShapeEdges(polygons, area), area, mask);
}

void CoverageRasterizer::rasterize(const ShapeEdges& shape, const IntRect& area, CoverageMask& mask, SolidRuns solid)
{
    mask.solid.clear();
    if (area.empty()) {
        mask.area = {}, mask.stride = 0, mask.bits.clear();
        return;
    }
    assert(intersect(area, shape.limit()).width() == area.width() &&
           intersect(area, shape.limit()).height() == area.height());
    mask.area = area;
    mask.stride = maskStride(area.width());
    const auto bytes = static_cast<std::size_t>(mask.stride * area.height());
    if (area.width() > band_->capacity) *band_ = Band(area.width());
    const std::vector<ShapeEdges::Polygon>& polygons = shape.polygons();
    // One polygon writes every byte itself; a mask used again is then not cleared first.
    if (polygons.size() == 1 && polygons[0].usable) {
        mask.bits.resize(bytes);
        if (solid == SolidRuns::apart) mask.solid.assign(std::size_t(area.height()), ColumnSpan{});
        addPolygonCoverage(*band_, mask, polygons[0], shape.limit(), Into::Overwrite);
        return;
    }
    mask.bits.assign(bytes, 0);
    for (const ShapeEdges::Polygon& polygon : polygons)
        addPolygonCoverage(*band_, mask, polygon, shape.limit(), Into::Add);
}
