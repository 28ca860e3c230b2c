#pragma once
// Writing the pipeline's result: the format follows OUTPUT's extension (.png, .tif or
// .tiff, .jpg or .jpeg, .webp, in any case); "-" writes to standard output in PNG or
// the format of --format. JPEG and WebP take --quality.

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "QVImageOptions.h"

#include <iosfwd>
#include <string>

enum class QVImageOutputFormat { png, tiff, jpeg, webp };

// The quality of JPEG and WebP output without --quality.
inline constexpr int kQVImageDefaultQuality = 90;

struct QVImageOutputPlan {
    QVImageOutputFormat format;
    int quality;
};

// How OUTPUT is to be written. Throws QVImageUsageError for an unknown extension or
// --format name, --format with an OUTPUT other than "-", or --quality with PNG or
// TIFF output: all of them are known before any file is read.
QVImageOutputPlan QVImagePlanOutput(const std::string& output, const QVImageOptions& options);

// Encodes the rep's bitmap and writes it whole (or not at all) to OUTPUT, or to `out`
// for "-". Empty on success, else why nothing was written ("no such folder",
// "permission denied", "is a folder", ...).
std::string QVImageWriteOutput(const QVImageBitmapRep& rep, const std::string& output, const QVImageOutputPlan& plan,
                               std::ostream& out);
