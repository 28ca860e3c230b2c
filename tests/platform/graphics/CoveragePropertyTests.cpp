// Seeded random shapes through the public drawing calls, every pixel's coverage
// checked against a supersampled reference: fills, clips and turned picture draws of
// rectangles and ellipses, with vertices far outside the bitmap, edges a hair off
// horizontal or vertical, shapes thinner than a pixel, bitmaps of one pixel, one row
// or one column, and angles of any size.

#include "GraphicsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

namespace {
// The reference samples this many lines across each pixel row and measures each line's
// covered length exactly.
constexpr int kSubRows = 64;
// A sampled line misplaces an edge crossing a pixel by up to half a sub-row (1/128 of
// the pixel): two such edges, the byte rounding and the ellipse's 0.004-pixel chords.
constexpr double kTolerance = 0.03;
constexpr int kCases = 3000;

// Reproducible everywhere: the engine's output is fixed by the standard, the
// distributions below are written out rather than taken from the library.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    double unit() { return double(engine_() >> 11) * 0x1p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    double logUniform(double lo, double hi) { return lo * std::pow(hi / lo, unit()); }
    std::size_t below(std::size_t n) { return std::size_t(engine_() % n); }
    bool chance(double p) { return unit() < p; }

private:
    std::mt19937_64 engine_;
};

enum class Operation { FillRect, FillEllipse, ClipRect, ClipEllipse, DrawImage };
const char* const kOperationNames[] = {"fill rect", "fill ellipse", "clip rect", "clip ellipse", "draw image"};

bool isEllipse(Operation operation)
{
    return operation == Operation::FillEllipse || operation == Operation::ClipEllipse;
}

// The coordinates are turned, scaled and turned again (a shear) about `offset`.
struct Case {
    std::size_t width = 1, height = 1;
    CGPoint offset{};
    double degrees = 0, sx = 1, sy = 1, shearDegrees = 0;
    CGRect rect{};
    Operation operation = Operation::FillRect;
    std::size_t imageWidth = 1, imageHeight = 1;
};

std::string describe(int seed, const Case& c)
{
    std::ostringstream out;
    out.precision(17);
    out << "seed " << seed << ": " << kOperationNames[int(c.operation)] << " on " << c.width << "x" << c.height
        << ", offset " << c.offset.x << " " << c.offset.y << ", rotate " << c.degrees << "°, scale " << c.sx << " "
        << c.sy << ", rotate " << c.shearDegrees << "°, rect " << c.rect.origin.x << " " << c.rect.origin.y << " "
        << c.rect.size.width << " " << c.rect.size.height;
    return out.str();
}

double randomDegrees(Random& random)
{
    switch (random.below(6)) {
    case 0: return random.uniform(-1e6, 1e6);
    case 1: return random.chance(0.5) ? -700 : 1e6;
    case 2: return 90.0 * double(int(random.below(17)) - 8);
    case 3: return 90.0 * double(int(random.below(9)) - 4) + (random.chance(0.5) ? 1 : -1) * random.logUniform(1e-9, 1e-2);
    default: return random.uniform(0, 360);
    }
}

double randomScale(Random& random)
{
    const double scale = random.logUniform(0.05, 4);
    return random.chance(0.15) ? -scale : scale;
}

// One side of the shape: thinner than a pixel, ordinary, or reaching far outside.
double randomSide(Random& random, double span)
{
    switch (random.below(8)) {
    case 0:
    case 1: return random.logUniform(1e-3, 0.5);
    case 2: return random.logUniform(1e3, 1e5);
    default: return random.uniform(0.2, 1.5 * span);
    }
}

Case randomCase(Random& random)
{
    Case c;
    const std::size_t shape = random.below(6);
    c.width = shape == 0 || shape == 1 ? 1 : 1 + random.below(16);
    c.height = shape == 0 || shape == 2 ? 1 : 1 + random.below(16);
    const double w = double(c.width), h = double(c.height), span = w + h;
    c.offset = {random.uniform(-0.5 * w, 1.5 * w), random.uniform(-0.5 * h, 1.5 * h)};
    c.degrees = randomDegrees(random);
    if (random.chance(0.6)) c.sx = randomScale(random), c.sy = randomScale(random);
    if (random.chance(0.3)) c.shearDegrees = random.uniform(0, 360);
    c.rect.size = {randomSide(random, span), randomSide(random, span)};
    // The offset point lies anywhere across the shape or a little beside it, so that
    // even a shape far larger than the bitmap has its edges near it now and then.
    c.rect.origin = {-c.rect.size.width * random.unit() + random.uniform(-2, 2),
                     -c.rect.size.height * random.unit() + random.uniform(-2, 2)};
    c.operation = Operation(random.below(5));
    c.imageWidth = 1 + random.below(3), c.imageHeight = 1 + random.below(3);
    return c;
}

// The unit square [0, 1]² or the unit disc, through p = origin + s·u + t·v in device
// space (x right, y down from the top row).
struct DeviceShape {
    bool disc = false;
    CGPoint origin{}, u{}, v{};
};

DeviceShape deviceShape(const Case& c, const CGAffineTransform& ctm)
{
    const auto device = [&](CGPoint p) {
        const CGPoint q = CGPointApplyAffineTransform(p, ctm);
        return CGPoint{q.x, double(c.height) - q.y};
    };
    const auto vector = [&](double x, double y) { return CGPoint{ctm.a * x + ctm.c * y, -(ctm.b * x + ctm.d * y)}; };
    const CGRect& r = c.rect;
    if (!isEllipse(c.operation)) return {false, device(r.origin), vector(r.size.width, 0), vector(0, r.size.height)};
    const double rx = r.size.width / 2, ry = r.size.height / 2;
    return {true, device({r.origin.x + rx, r.origin.y + ry}), vector(rx, 0), vector(0, ry)};
}

// Where the line at height y meets the shape, [lo, hi]; lo > hi when it misses. The
// shape's own coordinates are q(x) = A + x·B along the line.
std::pair<double, double> crossing(const DeviceShape& s, double y)
{
    const double det = s.u.x * s.v.y - s.v.x * s.u.y;
    const double dy = y - s.origin.y;
    const double ax = (-s.v.y * s.origin.x - s.v.x * dy) / det, ay = (s.u.y * s.origin.x + s.u.x * dy) / det;
    const double bx = s.v.y / det, by = -s.u.y / det;
    if (s.disc) {
        const double a = bx * bx + by * by, b = 2 * (ax * bx + ay * by), c = ax * ax + ay * ay - 1;
        const double discriminant = b * b - 4 * a * c;
        if (discriminant < 0) return {1, 0};
        const double root = std::sqrt(discriminant);
        return {(-b - root) / (2 * a), (-b + root) / (2 * a)};
    }
    double lo = -std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto& [a, b] : {std::pair{ax, bx}, std::pair{ay, by}}) {
        if (b == 0) {
            if (a < 0 || a > 1) return {1, 0};
            continue;
        }
        const double p = -a / b, q = (1 - a) / b;
        lo = std::max(lo, std::min(p, q)), hi = std::min(hi, std::max(p, q));
    }
    return {lo, hi};
}

// The covered fraction of every pixel, row after row.
std::vector<double> referenceCoverage(const Case& c, const DeviceShape& shape)
{
    std::vector<double> coverage(c.width * c.height, 0.0);
    for (std::size_t j = 0; j < c.height; ++j)
        for (int k = 0; k < kSubRows; ++k) {
            const auto [lo, hi] = crossing(shape, double(j) + (k + 0.5) / kSubRows);
            if (!(lo < hi)) continue;
            for (std::size_t i = 0; i < c.width; ++i) {
                const double covered = std::min(hi, double(i + 1)) - std::max(lo, double(i));
                if (covered > 0) coverage[j * c.width + i] += covered / kSubRows;
            }
        }
    return coverage;
}

void transform(CGContextRef context, const Case& c)
{
    CGContextTranslateCTM(context, c.offset.x, c.offset.y);
    CGContextRotateCTM(context, c.degrees * std::numbers::pi / 180);
    CGContextScaleCTM(context, c.sx, c.sy);
    CGContextRotateCTM(context, c.shearDegrees * std::numbers::pi / 180);
}

// Draws the case in opaque black (or an opaque picture) on a transparent bitmap, whose
// alpha is then the coverage; gives the transform the shape was drawn with.
CGAffineTransform draw(const Bitmap& bitmap, const Case& c)
{
    CGContextRef context = bitmap.context();
    CGContextSaveGState(context);
    transform(context, c);
    const CGAffineTransform ctm = CGContextGetCTM(context);
    switch (c.operation) {
    case Operation::FillRect: CGContextFillRect(context, c.rect); break;
    case Operation::FillEllipse: CGContextFillEllipseInRect(context, c.rect); break;
    case Operation::ClipRect: CGContextAddRect(context, c.rect); break;
    case Operation::ClipEllipse: CGContextAddEllipseInRect(context, c.rect); break;
    case Operation::DrawImage: {
        const CFRef<CGImage> image = makeImage(c.imageWidth, c.imageHeight, [](auto, auto) { return Pixel{255, 255, 255, 255}; });
        CGContextDrawImage(context, c.rect, image.get());
        break;
    }
    }
    // The path is kept in device space: the clip made after the restore is the shape's.
    CGContextRestoreGState(context);
    if (c.operation == Operation::ClipRect || c.operation == Operation::ClipEllipse) {
        CGContextClip(context);
        CGContextFillRect(context, CGRectMake(0, 0, double(c.width), double(c.height)));
    }
    return ctm;
}

TEST(CoveragePropertyTest, RandomShapesCoverWhatASupersampledReferenceCovers)
{
    for (int seed = 0; seed < kCases; ++seed) {
        Random random(0x5eed0000u + std::uint64_t(seed));
        const Case c = randomCase(random);
        const Bitmap bitmap(c.width, c.height);
        const std::vector<double> expected = referenceCoverage(c, deviceShape(c, draw(bitmap, c)));
        for (std::size_t y = 0; y < c.height; ++y)
            for (std::size_t x = 0; x < c.width; ++x) {
                const double got = bitmap.at(x, y)[0] / 255.0, want = expected[y * c.width + x];
                ASSERT_NEAR(got, want, kTolerance) << "pixel (" << x << ", " << y << ") of " << describe(seed, c);
            }
    }
}
}  // namespace
