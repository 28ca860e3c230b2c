#pragma once
// Writing the pipeline's result: the format follows OUTPUT's extension (.png, .tif or
// .tiff, .jpg or .jpeg, .webp, in any case); "-" writes to standard output in PNG or
// the format of --format, and so does a device or FIFO (/dev/stdout, a named pipe)
// whose name has no known extension. JPEG and WebP take --quality, TIFF
// --compression (deflate without it).

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "QVImageOptions.h"
#include "platform/imageio/CGImageEncoding.h"

#include <iosfwd>
#include <string>

enum class QVImageOutputFormat { png, tiff, jpeg, webp };

// The quality of JPEG and WebP output without --quality.
inline constexpr int kQVImageDefaultQuality = 90;

enum class QVImageOutputTarget {
    standardOutput,  // "-", /dev/stdout: the `out` stream
    stream,          // a device, FIFO or descriptor path: opened and written in place
    file,            // replaced whole or not at all
};

struct QVImageOutputPlan {
    QVImageOutputFormat format;
    int quality;
    CGImageTIFFCompression compression = CGImageTIFFCompression::deflate;
    QVImageOutputTarget target = QVImageOutputTarget::file;
};

// How OUTPUT is to be written. Throws QVImageUsageError for an unknown extension or
// --format or --compression name, --format with a file OUTPUT, --quality with PNG or
// TIFF output or --compression with other than TIFF: all of them are known before
// any file is read.
QVImageOutputPlan QVImagePlanOutput(const std::string& output, const QVImageOptions& options);

// Encodes the rep's bitmap and writes it whole (or not at all) to OUTPUT, or to `out`
// for "-". Empty on success, else why nothing was written ("no such folder",
// "permission denied", "is a folder", ...).
std::string QVImageWriteOutput(const QVImageBitmapRep& rep, const std::string& output, const QVImageOutputPlan& plan,
                               std::ostream& out);
