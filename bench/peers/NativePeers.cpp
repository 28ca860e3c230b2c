// The native peers of the comparison, on the same input files as the library:
// pixman in its own byte order, cairo, libvips (one thread, no operation cache),
// libpng's own coding, and the physical limits (memcpy, zlib and libdeflate).
// `peers_native DIR` prints one JSON line per measurement.

#include "PeerRun.h"

#include <cairo.h>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <lcms2.h>
#include <libdeflate.h>
#include <pixman.h>
#include <png.h>
#include <vips/vips.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <numbers>

using namespace peers;

namespace {
// The profile the Adobe RGB photo embeds (bench/peers/TaggedPhoto.h).
constexpr const char* kAdobeRGBProfileFile = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

// One peer's bitmap: tightly packed pixels of four bytes, so a row takes w * 4 bytes and the
// buffer holds w * h * 4. It owns its bytes; pixman, cairo and libvips only borrow them, so it
// must outlive any image or surface made over it.
struct Picture {
    Bytes bytes;  // the peer's own order
    long w = 0, h = 0;
};

using Op = std::function<Picture(const Picture&)>;
// Which channel order a Picture's bytes are in. The pixman and cairo rows use native, the libvips
// rows rgba, and the same value must go to load and measure, or the saved outputs have their
// channels swapped.
enum class Order { native, rgba };

// Brings a peer's output back to the A, R, G, B byte order of the input files, so that outputs of
// different peers can be compared byte for byte.
Bytes toARGB(const Picture& p, Order order)
{
    return order == Order::native ? nativeToARGB(p.bytes.data(), p.bytes.size()) : rgbaToARGB(p.bytes.data(), p.bytes.size());
}

// Reads a square picture from DIR/name.argb and converts it to the peer's order, outside any
// timing. The file is not checked against `side`: a wrong side gives a Picture whose w and h do
// not match its bytes.
Picture load(const std::string& dir, const std::string& name, long side, Order order)
{
    const Bytes argb = readFile(dir + "/" + name + ".argb");
    return {order == Order::native ? argbToNative(argb) : argbToRGBA(argb), side, side};
}

// Times `op` on the photo; for a judged row also keeps its photo and checkerboard
// outputs for the quality step.
void measure(const std::string& dir, const std::string& row, const std::string& peer, const std::string& setting,
             const Picture& photo, const Picture* checker, Order order, const Op& op)
{
    // Each round assigns over `out`, so after the timing it still holds the last round's result,
    // and the photo output is written without running the operation again.
    Picture out;
    report(row, peer, setting, medianMs([&] { out = op(photo); }));
    // A null checker marks a row that is timed but not judged, so nothing is written for it.
    if (!checker) return;
    writeFile(outputName(dir, row, peer, setting, "photo", out.w, out.h), toARGB(out, order).data(), out.bytes.size());
    // The checkerboard goes through the operation once, untimed, purely for its output file.
    const Picture c = op(*checker);
    writeFile(outputName(dir, row, peer, setting, "checker", c.w, c.h), toARGB(c, order).data(), c.bytes.size());
}

// ---- pixman, native a8r8g8b8 ----

pixman_image_t* pixmanOf(const Picture& p)
{
    // Wraps the picture's bytes without copying them, so the same helper serves for sources and
    // destinations. The const_cast is there because pixman takes a mutable pointer; a picture used
    // as a source is only read. The last argument is the row stride in bytes.
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, int(p.w), int(p.h),
                                    reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(p.bytes.data())), int(p.w * 4));
}

// Sets the affine part of the transform; the bottom row stays 0 0 1 from the identity. Pixman maps
// destination coordinates to source coordinates, so callers pass the inverse of the visible
// operation: shrinking 256 to 128 takes a scale of 2, not 0.5. Entries become 16.16 fixed point,
// so 4.096 is held as 268435 / 65536.
void setMatrix(pixman_image_t* image, double a, double b, double c, double d, double tx, double ty)
{
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(a), t.matrix[0][1] = pixman_double_to_fixed(b);
    t.matrix[0][2] = pixman_double_to_fixed(tx);
    t.matrix[1][0] = pixman_double_to_fixed(c), t.matrix[1][1] = pixman_double_to_fixed(d);
    t.matrix[1][2] = pixman_double_to_fixed(ty);
    pixman_image_set_transform(image, &t);
}

// The first word of the two box filters is the reconstruction kernel and the second the sampling
// kernel, as handed to pixman's separable convolution below.
enum class PixmanFilter { bilinear, boxBox, boxLanczos };

// Returns an operation that scales a square picture to `to` × `to`. The Op captures its settings
// by value, so it can outlive this call, and it makes the pixman images anew in each round, which
// puts that setup and the output buffer inside the timing.
Op pixmanScale(long to, PixmanFilter filter)
{
    return [to, filter](const Picture& in) {
        Picture out{Bytes(std::size_t(to * to) * 4), to, to};
        pixman_image_t* src = pixmanOf(in);
        pixman_image_t* dst = pixmanOf(out);
        // Source pixels per destination pixel: 4096 / 1000 = 4.096 for a reduction, 1000 / 4096 ≈
        // 0.244 for the enlargement. Only the width is used, so the input must be square.
        const double s = double(in.w) / double(to);
        setMatrix(src, s, 0, 0, s, 0, 0);
        if (filter == PixmanFilter::bilinear) {
            pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        } else {
            int n = 0;
            const pixman_kernel_t sample = filter == PixmanFilter::boxBox ? PIXMAN_KERNEL_BOX : PIXMAN_KERNEL_LANCZOS3;
            // Pixman builds the filter table for this scale and writes its length to `n`. The two
            // 4s are subsample bits, giving 2^4 = 16 filter phases in each direction. The table is
            // built inside the timed operation, so its cost counts in the row.
            pixman_fixed_t* params = pixman_filter_create_separable_convolution(
                &n, pixman_double_to_fixed(s), pixman_double_to_fixed(s), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, sample,
                sample, 4, 4);
            pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
            // Pixman keeps its own copy of the parameters, so the table can be freed as soon as
            // the filter is set.
            std::free(params);
        }
        // Repeats the edge pixels outwards. With pixman's default of no repeat, filter taps beyond
        // the border would read transparent pixels and fade the edges of the result.
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
        // SRC replaces the destination instead of blending with it, so what the output buffer held
        // before does not matter.
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, int(to), int(to));
        pixman_image_unref(src), pixman_image_unref(dst);
        return out;
    };
}

// Side of the square that holds a square turned by 45 degrees, its diagonal rounded up: 4096 ×
// 1.41421… = 5792.6, so 5793.
long rotatedSide(long side) { return long(std::ceil(double(side) * std::numbers::sqrt2)); }

// Rotates by 45 degrees about the centre into the enclosing square. No repeat mode is set, so
// destination pixels that map outside the source come out transparent, which gives the empty
// corners.
Picture pixmanRotate(const Picture& in)
{
    const long side = rotatedSide(in.w);
    Picture out{Bytes(std::size_t(side * side) * 4), side, side};
    pixman_image_t* src = pixmanOf(in);
    pixman_image_t* dst = pixmanOf(out);
    const double c = std::cos(std::numbers::pi / 4), s = std::sin(std::numbers::pi / 4);
    const double cd = double(side) / 2, cs = double(in.w) / 2;
    // The translation makes the destination's centre (cd, cd) land on the source's centre (cs,
    // cs). For 4096, cd is 2896.5 and cs is 2048: tx = 2048 - 4096.27 = -2048.27 and ty = 2048 - 0
    // = 2048. Destination (0, 0) then maps to (-2048.27, 2048), left of the source, and so is
    // transparent.
    setMatrix(src, c, s, -s, c, cs - (c * cd + s * cd), cs - (-s * cd + c * cd));
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, int(side), int(side));
    pixman_image_unref(src), pixman_image_unref(dst);
    return out;
}

// ---- cairo ----

// A source surface is only read, so it may borrow a constant picture's bytes.
cairo_surface_t* cairoOf(const Picture& p)
{
    // The surface uses the picture's memory directly. A stride of w * 4 meets cairo's alignment
    // for this format. Drawing on such a surface changes the Picture itself, which the fill and
    // draw rows in cairoRows do.
    return cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(p.bytes.data()), CAIRO_FORMAT_ARGB32, int(p.w), int(p.h), int(p.w * 4));
}

// The cairo counterpart of pixmanScale. Cairo's matrix goes from user space to the destination, so
// the factor here is to / in.w, for example 128 / 256 = 0.5, the reciprocal of the one pixman
// takes.
Op cairoScale(long to, cairo_filter_t filter)
{
    return [to, filter](const Picture& in) {
        Picture out{Bytes(std::size_t(to * to) * 4), to, to};
        cairo_surface_t* src = cairoOf(in);
        cairo_surface_t* dst = cairoOf(out);
        cairo_t* cr = cairo_create(dst);
        cairo_scale(cr, double(to) / double(in.w), double(to) / double(in.h));
        cairo_set_source_surface(cr, src, 0, 0);
        // Filter and extend belong to the pattern that cairo_set_source_surface has just made, not
        // to the context, so they must be set after it and would be lost if the source were set
        // again.
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Flushes any pending drawing to `out.bytes` before the surface goes and the buffer is
        // returned.
        cairo_surface_flush(dst);
        cairo_surface_destroy(src), cairo_surface_destroy(dst);
        return out;
    };
}

// The order of the rows matters: `src` and later `canvas` share memory with `photo` and
// `photo256`, and the last rows paint on them. Rows that need the original pictures, the scaled
// ones above all, must run before those.
void cairoRows(const std::string& dir)
{
    Picture photo = load(dir, "photo4096", 4096, Order::native);
    Picture checker = load(dir, "checker4096", 4096, Order::native);
    Picture photo256 = load(dir, "photo256", 256, Order::native);
    Picture checker256 = load(dir, "checker256", 256, Order::native);
    cairo_surface_t* src = cairoOf(photo);
    const auto scaled = [&](const std::string& row, Picture& p, Picture& c, long to, cairo_filter_t filter, const char* name) {
        const Op op = cairoScale(to, filter);
        measure(dir, row, "cairo", name, p, &c, Order::native, op);
    };
    scaled("reduce256to128", photo256, checker256, 128, CAIRO_FILTER_GOOD, "good");
    scaled("reduce256to128", photo256, checker256, 128, CAIRO_FILTER_BILINEAR, "bilinear");
    scaled("reduce4096to2048", photo, checker, 2048, CAIRO_FILTER_GOOD, "good");
    scaled("reduce4096to1000", photo, checker, 1000, CAIRO_FILTER_GOOD, "good");

    // This and the following rows go straight to report, so they are timed without writing
    // outputs. Creating and destroying the destination surface is part of each round.
    const long side = rotatedSide(4096);
    report("rotate45", "cairo", "bilinear", medianMs([&] {
               cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(side), int(side));
               cairo_t* cr = cairo_create(dst);
               // Cairo applies the latest transform to the coordinates first: the picture's centre
               // (2048, 2048) moves to the origin, is turned there, then moves to the centre of
               // the larger square at 2896.5. Swapping the calls would turn the picture about a
               // corner.
               cairo_translate(cr, double(side) / 2, double(side) / 2);
               cairo_rotate(cr, std::numbers::pi / 4);
               cairo_translate(cr, -2048, -2048);
               cairo_set_source_surface(cr, src, 0, 0);
               cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
               cairo_paint(cr);
               cairo_destroy(cr);
               cairo_surface_destroy(dst);
           }));
    report("cropEllipse4096", "cairo", "antialias default", medianMs([&] {
               cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4096, 4096);
               cairo_t* cr = cairo_create(dst);
               // The unit circle is drawn under a scale of 2048 to give the full-size ellipse.
               // Cairo's save and restore cover the transform but not the path, so the path keeps
               // its size while the picture is then painted unscaled. Pixels outside the clip stay
               // transparent, as a new image surface starts cleared.
               cairo_save(cr);
               cairo_translate(cr, 2048, 2048);
               cairo_scale(cr, 2048, 2048);
               cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
               cairo_restore(cr);
               cairo_clip(cr);
               cairo_set_source_surface(cr, src, 0, 0);
               cairo_paint(cr);
               cairo_destroy(cr);
               cairo_surface_destroy(dst);
           }));
    report("fillEllipse4096", "cairo", "antialias default", medianMs([&] {
               // Fills the ellipse directly on the photo's memory, so no surface is allocated in
               // the timing. The colour is opaque, so the inside comes out the same in each round,
               // but `photo` no longer holds the original afterwards.
               cairo_t* cr = cairo_create(src);
               cairo_save(cr);
               cairo_translate(cr, 2048, 2048);
               cairo_scale(cr, 2048, 2048);
               cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
               cairo_restore(cr);
               cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 1);
               cairo_fill(cr);
               cairo_destroy(cr);
               cairo_surface_flush(src);
           }));
    Picture icon = load(dir, "icon_full", 256, Order::native);
    cairo_surface_t* canvas = cairoOf(photo256);
    cairo_surface_t* iconSurface = cairoOf(icon);
    report("drawScaled256to128", "cairo", "good", medianMs([&] {
               cairo_t* cr = cairo_create(canvas);
               // Halved and moved by 64, the 256-pixel icon covers 64 to 192 in both directions,
               // the same 128 × 128 target as the library's row. No filter is set, so cairo's
               // default, GOOD, applies. The icon is blended over what earlier rounds left on the
               // canvas.
               cairo_translate(cr, 64, 64);
               cairo_scale(cr, 0.5, 0.5);
               cairo_set_source_surface(cr, iconSurface, 0, 0);
               cairo_paint(cr);
               cairo_destroy(cr);
               cairo_surface_flush(canvas);
           }));
    // The surfaces borrow the pictures' bytes, so they are released here while the pictures are
    // still alive.
    cairo_surface_destroy(iconSurface), cairo_surface_destroy(canvas), cairo_surface_destroy(src);
}

void pixmanRows(const std::string& dir)
{
    const Picture photo = load(dir, "photo4096", 4096, Order::native);
    const Picture checker = load(dir, "checker4096", 4096, Order::native);
    const Picture photo256 = load(dir, "photo256", 256, Order::native);
    const Picture checker256 = load(dir, "checker256", 256, Order::native);
    const Picture photo1000 = load(dir, "photo1000", 1000, Order::native);
    measure(dir, "reduce256to128", "pixman", "bilinear", photo256, &checker256, Order::native, pixmanScale(128, PixmanFilter::bilinear));
    measure(dir, "reduce256to128", "pixman", "box/box", photo256, &checker256, Order::native, pixmanScale(128, PixmanFilter::boxBox));
    measure(dir, "reduce256to128", "pixman", "box/lanczos3", photo256, &checker256, Order::native, pixmanScale(128, PixmanFilter::boxLanczos));
    measure(dir, "reduce4096to2048", "pixman", "bilinear", photo, &checker, Order::native, pixmanScale(2048, PixmanFilter::bilinear));
    measure(dir, "reduce4096to2048", "pixman", "box/box", photo, &checker, Order::native, pixmanScale(2048, PixmanFilter::boxBox));
    measure(dir, "reduce4096to1000", "pixman", "bilinear", photo, &checker, Order::native, pixmanScale(1000, PixmanFilter::bilinear));
    measure(dir, "reduce4096to1000", "pixman", "box/box", photo, &checker, Order::native, pixmanScale(1000, PixmanFilter::boxBox));
    measure(dir, "enlarge1000to4096", "pixman", "bilinear", photo1000, nullptr, Order::native, pixmanScale(4096, PixmanFilter::bilinear));
    measure(dir, "rotate45", "pixman", "bilinear", photo, nullptr, Order::native, pixmanRotate);
}

// ---- libvips ----

struct VipsOut {
    // Receives the output reference of a vips operation and drops it at the end of the scope, also
    // when vipsRun throws. It stays null if the operation fails before setting it, hence the test
    // in the destructor.
    VipsImage* image = nullptr;
    ~VipsOut() { if (image) g_object_unref(image); }
};

// Runs one vips operation from memory to memory. `op` follows the vips convention of returning
// nonzero on failure, which becomes an exception carrying the vips error text. The input must be
// four bands of one byte, as must the result for its bytes to fit a Picture.
Picture vipsRun(const Picture& in, const std::function<int(VipsImage*, VipsImage**)>& op)
{
    VipsImage* source = vips_image_new_from_memory(in.bytes.data(), in.bytes.size(), int(in.w), int(in.h), 4, VIPS_FORMAT_UCHAR);
    VipsOut out;
    if (op(source, &out.image)) throw std::runtime_error(vips_error_buffer());
    std::size_t size = 0;
    // Vips evaluates lazily: `op` has mostly just built a pipeline, and the pixels are computed
    // here. Without this call a row would time little more than the setup.
    void* memory = vips_image_write_to_memory(out.image, &size);
    // The size is read from the image because the operation decides it, as the rotation does. The
    // pixels are copied into `Bytes`, as the vips buffer has to go back through g_free.
    Picture result{Bytes(static_cast<std::uint8_t*>(memory), static_cast<std::uint8_t*>(memory) + size),
                   vips_image_get_width(out.image), vips_image_get_height(out.image)};
    g_free(memory);
    g_object_unref(source);
    return result;
}

Op vipsResize(double scale, VipsKernel kernel)
{
    return [=](const Picture& in) {
        return vipsRun(in, [=](VipsImage* s, VipsImage** o) { return vips_resize(s, o, scale, "kernel", kernel, nullptr); });
    };
}

void vipsRows(const std::string& dir)
{
    const Picture photo = load(dir, "photo4096", 4096, Order::rgba);
    const Picture checker = load(dir, "checker4096", 4096, Order::rgba);
    const Picture photo256 = load(dir, "photo256", 256, Order::rgba);
    const Picture checker256 = load(dir, "checker256", 256, Order::rgba);
    const Picture photo1000 = load(dir, "photo1000", 1000, Order::rgba);
    // Averages 2 × 2 blocks, the box counterpart of the resize kernels.
    const Op shrink2 = [](const Picture& in) {
        return vipsRun(in, [](VipsImage* s, VipsImage** o) { return vips_shrink(s, o, 2.0, 2.0, nullptr); });
    };
    measure(dir, "reduce256to128", "vips", "lanczos3", photo256, &checker256, Order::rgba, vipsResize(0.5, VIPS_KERNEL_LANCZOS3));
    measure(dir, "reduce256to128", "vips", "shrink (box)", photo256, &checker256, Order::rgba, shrink2);
    measure(dir, "reduce4096to2048", "vips", "lanczos3", photo, &checker, Order::rgba, vipsResize(0.5, VIPS_KERNEL_LANCZOS3));
    measure(dir, "reduce4096to2048", "vips", "linear", photo, &checker, Order::rgba, vipsResize(0.5, VIPS_KERNEL_LINEAR));
    measure(dir, "reduce4096to2048", "vips", "shrink (box)", photo, &checker, Order::rgba, shrink2);
    // The factor is written as a quotient so that 4096 × (1000 / 4096) comes to 1000; the
    // enlargements use 4.096 for 1000 to 4096.
    measure(dir, "reduce4096to1000", "vips", "lanczos3", photo, &checker, Order::rgba, vipsResize(1000.0 / 4096, VIPS_KERNEL_LANCZOS3));
    measure(dir, "reduce4096to1000", "vips", "linear", photo, &checker, Order::rgba, vipsResize(1000.0 / 4096, VIPS_KERNEL_LINEAR));
    measure(dir, "enlarge1000to4096", "vips", "lanczos3", photo1000, nullptr, Order::rgba, vipsResize(4.096, VIPS_KERNEL_LANCZOS3));
    measure(dir, "enlarge1000to4096", "vips", "linear", photo1000, nullptr, Order::rgba, vipsResize(4.096, VIPS_KERNEL_LINEAR));
    measure(dir, "rotate45", "vips", "bilinear", photo, nullptr, Order::rgba, [](const Picture& in) {
        return vipsRun(in, [](VipsImage* s, VipsImage** o) { return vips_rotate(s, o, 45.0, nullptr); });
    });
    measure(dir, "crop2048", "vips", "extract", photo, nullptr, Order::rgba, [](const Picture& in) {
        return vipsRun(in, [](VipsImage* s, VipsImage** o) { return vips_extract_area(s, o, 1024, 1024, 2048, 2048, nullptr); });
    });
    measure(dir, "invert4096", "vips", "all bands", photo, nullptr, Order::rgba, [](const Picture& in) {
        return vipsRun(in, [](VipsImage* s, VipsImage** o) { return vips_invert(s, o, nullptr); });
    });
    measure(dir, "quality4096", "vips", "lanczos3 down, linear up", photo, nullptr, Order::rgba, [](const Picture& in) {
        return vipsRun(in, [](VipsImage* s, VipsImage** o) {
            VipsImage* half = nullptr;
            // The first resize names no kernel and so takes the vips default, lanczos3. `half` can
            // be released as soon as the second resize is built, because the output holds its own
            // reference to it.
            if (vips_resize(s, &half, 0.5, nullptr)) return -1;
            const int r = vips_resize(half, o, 2.0, "kernel", VIPS_KERNEL_LINEAR, nullptr);
            g_object_unref(half);
            return r;
        });
    });
    const Bytes png = readFile(dir + "/photo256.png");
    report("decode256", "vips", "straight", medianMs([&] {
               VipsImage* image = vips_image_new_from_buffer(png.data(), png.size(), "", nullptr);
               std::size_t size = 0;
               g_free(vips_image_write_to_memory(image, &size));
               g_object_unref(image);
           }));
    // PNG stores colour not multiplied by alpha, so the icon is converted to straight RGBA
    // beforehand, outside the timing.
    Bytes straight = argbToStraightRGBA(readFile(dir + "/icon_full.argb"));
    long long bytes = 0;
    reportSized("encode256", "vips", "default (6)", [&] {
               VipsImage* image = vips_image_new_from_memory(straight.data(), straight.size(), 256, 256, 4, VIPS_FORMAT_UCHAR);
               void* buffer = nullptr;
               std::size_t length = 0;
               if (vips_pngsave_buffer(image, &buffer, &length, nullptr)) throw std::runtime_error(vips_error_buffer());
               bytes = (long long)length;
               g_free(buffer);
               g_object_unref(image);
           }, bytes);
}

// ---- libpng, zlib, libdeflate, memcpy ----

void codecRows(const std::string& dir)
{
    const Bytes png = readFile(dir + "/photo256.png");
    Bytes pixels(256 * 256 * 4);
    report("decode256", "libpng", "straight RGBA", medianMs([&] {
               png_image image{};
               image.version = PNG_IMAGE_VERSION;
               png_image_begin_read_from_memory(&image, png.data(), png.size());
               // Set between the two calls on purpose: begin fills in the file's own format, and
               // finish converts to whatever `format` holds by then. The row stride of 0 means
               // tightly packed rows, which `pixels` is sized for.
               image.format = PNG_FORMAT_RGBA;
               png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
               png_image_free(&image);
           }));
    const Bytes straight = argbToStraightRGBA(readFile(dir + "/icon_full.argb"));
    long long size = 0;
    // Twice the raw 262144 bytes, so output that does not compress still fits. The libpng, zlib
    // and libdeflate rows all write into this one buffer.
    Bytes out(straight.size() * 2);
    reportSized("encode256", "libpng", "defaults", [&] {
               png_image image{};
               image.version = PNG_IMAGE_VERSION;
               image.width = 256, image.height = 256, image.format = PNG_FORMAT_RGBA;
               // Carries the capacity in and the written size out, so it must be reset in each
               // round; the zlib row's `length` works the same way.
               png_alloc_size_t length = out.size();
               png_image_write_to_memory(&image, out.data(), &length, 0, straight.data(), 0, nullptr);
               size = (long long)length;
           }, size);
    long long zsize = 0;
    for (int level : {1, 6}) {
        reportSized("encode256", "zlib", "deflate " + std::to_string(level) + ", raw pixels", [&] {
                   uLongf length = uLongf(out.size());
                   compress2(out.data(), &length, straight.data(), uLong(straight.size()), level);
                   zsize = (long long)length;
               }, zsize);
    }
    for (int level : {1, 6}) {
        // The compressor is made once per level and reused, so its allocation is not in the
        // figure.
        libdeflate_compressor* c = libdeflate_alloc_compressor(level);
        long long dsize = 0;
        reportSized("encode256", "libdeflate", "level " + std::to_string(level) + ", raw pixels", [&] {
                   dsize = (long long)libdeflate_zlib_compress(c, straight.data(), straight.size(), out.data(), out.size());
               }, dsize);
        libdeflate_free_compressor(c);
    }
    // libjpeg-turbo's own decode of the photo into a buffer of its own, four bytes a
    // pixel in the library's memory order (opaque, so premultiplied alike).
    const Bytes jpeg = readFile(dir + "/photo18mp.jpg");
    report("photoJPEG", "libjpeg-turbo", "ARGB", medianMs([&] {
               jpeg_decompress_struct cinfo{};
               jpeg_error_mgr jerr{};
               cinfo.err = jpeg_std_error(&jerr);
               jpeg_create_decompress(&cinfo);
               jpeg_mem_src(&cinfo, jpeg.data(), (unsigned long)jpeg.size());
               jpeg_read_header(&cinfo, TRUE);
               // Must come after jpeg_read_header, which sets the default output colour space, and
               // before jpeg_start_decompress, which fixes the output format and makes
               // output_width and output_height valid.
               cinfo.out_color_space = JCS_EXT_ARGB;
               jpeg_start_decompress(&cinfo);
               const std::size_t stride = std::size_t(cinfo.output_width) * 4;
               // Left uninitialised so that the timing does not include clearing memory that the
               // decoder overwrites anyway.
               auto argb = std::make_unique_for_overwrite<std::uint8_t[]>(stride * cinfo.output_height);
               while (cinfo.output_scanline < cinfo.output_height) {
                   JSAMPROW row = argb.get() + std::size_t(cinfo.output_scanline) * stride;
                   jpeg_read_scanlines(&cinfo, &row, 1);
               }
               jpeg_finish_decompress(&cinfo);
               jpeg_destroy_decompress(&cinfo);
               // Tells the compiler that the buffer may be read here, so it cannot drop the writes
               // as unused.
               asm volatile("" : : "r"(argb.get()) : "memory");
           }));
    for (long mib : {64, 16}) {
        // Both buffers are filled or cleared beforehand, so their pages are already in place when
        // the copy is timed. 64 MiB is exactly the size of a 4096 × 4096 picture at four bytes a
        // pixel, and 16 MiB that of a 2048 × 2048 one.
        Bytes from(std::size_t(mib) << 20, 7), to(std::size_t(mib) << 20);
        report(mib == 64 ? "memcpy64MiB" : "memcpy16MiB", "memcpy", "", medianMs([&] {
                   std::memcpy(to.data(), from.data(), from.size());
                   asm volatile("" : : "r"(to.data()) : "memory");
               }));
    }
}

// The Adobe RGB photo decoded and converted to sRGB (perceptual, black-point
// compensation) as a user of each engine would do it, one thread, the transform made
// once beforehand as an application converting many pictures keeps it.
void colourRows(const std::string& dir)
{
    const Bytes jpeg = readFile(dir + "/photo4096adobe.jpg");
    const Bytes icc = readFile(kAdobeRGBProfileFile);
    cmsHPROFILE adobe = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
    cmsHPROFILE sRGB = cmsCreate_sRGBProfile();
    // lcms2's own engine on libjpeg-turbo's rows, each converted as it comes, in place;
    // also without black-point compensation, which changes nothing here (both blacks
    // are zero) but may leave lcms2 a faster pipeline.
    for (const auto& [alpha, compensated] : {std::pair{false, true}, std::pair{true, true}, std::pair{false, false}}) {
        // The same format serves for input and output, which lets a row be converted in place. In
        // the ARGB case lcms2 treats alpha as an extra channel and leaves it alone, so the opaque
        // value the decoder wrote stays.
        const cmsUInt32Number format = alpha ? TYPE_ARGB_8 : TYPE_RGB_8;
        cmsHTRANSFORM transform = cmsCreateTransform(adobe, format, sRGB, format, INTENT_PERCEPTUAL,
                                                     compensated ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0);
        const std::string setting = std::string("cmsDoTransform, libjpeg-turbo ") + (alpha ? "ARGB" : "RGB") +
                                    (compensated ? "" : ", no black-point compensation");
        report("decodeAdobeRGB4096", "lcms2", setting, medianMs([&] {
                   jpeg_decompress_struct cinfo{};
                   jpeg_error_mgr jerr{};
                   cinfo.err = jpeg_std_error(&jerr);
                   jpeg_create_decompress(&cinfo);
                   jpeg_mem_src(&cinfo, jpeg.data(), (unsigned long)jpeg.size());
                   jpeg_read_header(&cinfo, TRUE);
                   cinfo.out_color_space = alpha ? JCS_EXT_ARGB : JCS_RGB;
                   jpeg_start_decompress(&cinfo);
                   const std::size_t stride = std::size_t(cinfo.output_width) * (alpha ? 4 : 3);
                   auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(stride * cinfo.output_height);
                   while (cinfo.output_scanline < cinfo.output_height) {
                       JSAMPROW row = pixels.get() + std::size_t(cinfo.output_scanline) * stride;
                       jpeg_read_scanlines(&cinfo, &row, 1);
                       cmsDoTransform(transform, row, row, cinfo.output_width);
                   }
                   jpeg_finish_decompress(&cinfo);
                   jpeg_destroy_decompress(&cinfo);
                   asm volatile("" : : "r"(pixels.get()) : "memory");
               }));
        cmsDeleteTransform(transform);
    }
    cmsCloseProfile(adobe);
    cmsCloseProfile(sRGB);
    // libvips: the embedded profile to sRGB, evaluated into memory (nothing written).
    report("decodeAdobeRGB4096", "vips", "icc_transform srgb, perceptual, embedded", medianMs([&] {
               VipsImage* image = vips_image_new_from_buffer(jpeg.data(), jpeg.size(), "", nullptr);
               VipsImage* converted = nullptr;
               if (!image || vips_icc_transform(image, &converted, "srgb", "intent", VIPS_INTENT_PERCEPTUAL,
                                                "embedded", TRUE, "black_point_compensation", TRUE, nullptr))
                   throw std::runtime_error(vips_error_buffer());
               std::size_t size = 0;
               // Opening and icc_transform only set up the pipeline; writing to memory makes vips
               // decode and convert the whole picture. The result is discarded at once.
               g_free(vips_image_write_to_memory(converted, &size));
               g_object_unref(converted);
               g_object_unref(image);
           }));
}

}  // namespace

int main(int argc, char** argv)
{
    // Accepts DIR alone, or DIR followed by exactly "colour"; anything else prints the usage and
    // returns 2. DIR must already hold the files that `peers_ours inputs` writes.
    if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "colour")) {
        std::cerr << "usage: peers_native DIR [colour]   (colour: the colour rows alone)\n";
        return 2;
    }
    if (VIPS_INIT(argv[0])) return 1;
    // One worker thread, so that vips is compared on the same footing as the single-threaded
    // peers.
    vips_concurrency_set(1);
    // With the operation cache on, a repeated round with the same input could be answered from the
    // earlier result instead of being computed.
    vips_cache_set_max(0);
    const std::string dir = argv[1];
    if (argc == 3) {
        colourRows(dir);
        vips_shutdown();
        return 0;
    }
    codecRows(dir);
    pixmanRows(dir);
    cairoRows(dir);
    vipsRows(dir);
    colourRows(dir);
    vips_shutdown();
    return 0;
}
