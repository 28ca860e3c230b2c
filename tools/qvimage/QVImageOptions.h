#pragma once
// The options of the `qvimage` command line. They may stand anywhere on the line,
// before or after the words they change; "--" ends them, so that a file whose name
// starts with "--" can still be named. A single "-" is a word (standard input or
// output), and so is a negative number ("rotate -90").
//
// Of the one-letter words only -h, -v and -V are options.
//
//   -h, --help           the usage text
//   -V, --version        the program's version
//   -v, --verbose        what was done, and how long it took, on standard error
//   --debug              a precondition failure names the operation and source line
//   --quality N          JPEG and WebP OUTPUT quality, 0 to 100
//   --compression C      TIFF OUTPUT compression: none, deflate or lzw
//   --format F           the format of an OUTPUT of "-" or a device: png, tiff, jpeg or webp

#include <optional>
#include <span>
#include <string>
#include <vector>

struct QVImageOptions {
    bool help = false;
    bool version = false;
    bool debug = false;
    bool verbose = false;
    std::optional<int> quality;
    std::optional<std::string> compression;  // as given; checked against OUTPUT
    std::optional<std::string> format;  // as given; checked against OUTPUT
};

// The options of `words`; the other words, in order, go to `operands`. Throws
// QVImageUsageError for an unknown option, or a missing or malformed value.
QVImageOptions QVImageExtractOptions(std::span<const std::string> words, std::vector<std::string>& operands);
