#pragma once
// Reading pictures for the command line: a file's bytes (mapped, so that a header is
// read without reading the file), or standard input's for "-", and every failure as
// the words a user is told: "no such file", "permission denied", "is a folder",
// "not a picture", "unsupported format (GIF)", "damaged PNG", "too large: W × H
// exceeds the limit of 8192 × 8192 (67108864 pixels)", "standard input is empty".

#include "platform/appkit/NSImage.h"
#include "platform/imageio/CGImageHeader.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The encoded bytes of one input, or why there are none.
class QVImageInputBytes {
public:
    // `path`'s bytes; with `in` given, "-" means all of `in` instead of a file of
    // that name. Beyond kCGImageSourceMaxDataBytes only a prefix is read from `in`,
    // which the header reader then refuses as too large.
    static QVImageInputBytes read(const std::string& path, std::istream* in);

    QVImageInputBytes(const QVImageInputBytes&) = delete;
    QVImageInputBytes& operator=(const QVImageInputBytes&) = delete;
    QVImageInputBytes(QVImageInputBytes&& other) noexcept;
    QVImageInputBytes& operator=(QVImageInputBytes&&) = delete;
    ~QVImageInputBytes();

    // Empty when the bytes could be read.
    const std::string& error() const { return error_; }
    std::span<const std::uint8_t> bytes() const;

private:
    QVImageInputBytes() = default;
    std::string error_;
    std::vector<std::uint8_t> read_;  // standard input
    void* mapping_ = nullptr;          // a file, mapped read-only
    std::size_t mappedLength_ = 0;
};

// What the header says is wrong, in the user's words; empty for a readable header.
std::string QVImageHeaderProblem(const CGImageHeader& header);

// A decoded picture, or why there is none.
struct QVImagePicture {
    std::shared_ptr<NSImage> image;
    std::string error;
};
// Reads, checks the header, then decodes: a header that reads but data that does not
// decode is "damaged" in its format's name.
QVImagePicture QVImageReadPicture(const std::string& path, std::istream* in);
