#pragma once
// What every native peer program shares: timing by median, one JSON line per
// measurement on standard output, and the raw picture files of the inputs and of the
// outputs whose quality is judged afterwards.
//
// Raw picture files hold 8-bit premultiplied pixels in the memory order A, R, G, B,
// top row first, with no header; their names carry the size ("photo4096.argb" is
// 4096 × 4096, outputs are "<row>.<peer>.<setting>.<input>.<w>x<h>.argb").

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace peers {

using Bytes = std::vector<std::uint8_t>;

inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline double median(std::vector<double>& times)
{
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// Median wall time in milliseconds of `op`, with `setup` run untimed before each
// round: at least 5 rounds (3 for slow ones), until a second has been spent in `op` or
// two have passed in all. A shared machine here slows everything by up to half for
// spells of a few tenths of a second, so a short call is timed over seconds, not over
// a fixed number of rounds that one such spell can hold whole.
inline double medianMs(const std::function<void()>& op, const std::function<void()>& setup = {})
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    double spent = 0;
    if (setup) setup();
    op();  // warm caches and lazy initialisation
    const auto start = Clock::now();
    while (true) {
        if (setup) setup();
        const auto t0 = Clock::now();
        op();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        times.push_back(ms);
        spent += ms;
        const std::size_t least = times.front() > 300 ? 3 : 5;
        const double passed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (times.size() >= least && (spent > 1000 || passed > 2000)) break;
    }
    return median(times);
}

// Median wall times of `a` and of `b`, run in turn for `rounds` rounds each, so that a
// ratio of the two sees the same load on a shared machine.
inline std::pair<double, double> pairedMedianMs(const std::function<void()>& a, const std::function<void()>& b,
                                                std::size_t rounds = 15)
{
    using Clock = std::chrono::steady_clock;
    auto time = [](const std::function<void()>& op) {
        const auto t0 = Clock::now();
        op();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    a(), b();  // warm caches and lazy initialisation
    std::vector<double> timesA, timesB;
    for (std::size_t i = 0; i < rounds; ++i) timesA.push_back(time(a)), timesB.push_back(time(b));
    return {median(timesA), median(timesB)};
}

// One measurement. `bytes` is the output size where it matters (encoders), else -1.
inline void report(const std::string& row, const std::string& peer, const std::string& setting, double ms,
                   long long bytes = -1, const std::string& extra = {})
{
    std::printf("{\"row\": \"%s\", \"peer\": \"%s\", \"setting\": \"%s\", \"ms\": %.6f, \"bytes\": %lld%s%s}\n",
                row.c_str(), peer.c_str(), setting.c_str(), ms, bytes, extra.empty() ? "" : ", ", extra.c_str());
    std::fflush(stdout);
}

// Times `op` and then reports it with the output size that `bytes` reads afterwards.
inline void reportSized(const std::string& row, const std::string& peer, const std::string& setting,
                        const std::function<void()>& op, const long long& bytes)
{
    const double ms = medianMs(op);
    report(row, peer, setting, ms, bytes);
}

// Settings may hold any text; in a file name they keep letters and digits only.
inline std::string outputName(const std::string& dir, const std::string& row, const std::string& peer,
                              std::string setting, const std::string& input, long w, long h)
{
    for (char& c : setting)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return dir + "/out/" + row + "." + peer + "." + setting + "." + input + "." + std::to_string(w) + "x" +
           std::to_string(h) + ".argb";
}

// Library order (A, R, G, B bytes) to and from the order pixman and cairo use natively
// on a little-endian machine (B, G, R, A bytes), and to R, G, B, A.
inline Bytes argbToNative(const Bytes& argb)
{
    Bytes out(argb.size());
    for (std::size_t i = 0; i < argb.size(); i += 4)
        out[i] = argb[i + 3], out[i + 1] = argb[i + 2], out[i + 2] = argb[i + 1], out[i + 3] = argb[i];
    return out;
}
inline Bytes nativeToARGB(const std::uint8_t* native, std::size_t size)
{
    Bytes out(size);
    for (std::size_t i = 0; i < size; i += 4)
        out[i] = native[i + 3], out[i + 1] = native[i + 2], out[i + 2] = native[i + 1], out[i + 3] = native[i];
    return out;
}
inline Bytes argbToRGBA(const Bytes& argb)
{
    Bytes out(argb.size());
    for (std::size_t i = 0; i < argb.size(); i += 4)
        out[i] = argb[i + 1], out[i + 1] = argb[i + 2], out[i + 2] = argb[i + 3], out[i + 3] = argb[i];
    return out;
}
inline Bytes rgbaToARGB(const std::uint8_t* rgba, std::size_t size)
{
    Bytes out(size);
    for (std::size_t i = 0; i < size; i += 4)
        out[i] = rgba[i + 3], out[i + 1] = rgba[i], out[i + 2] = rgba[i + 1], out[i + 3] = rgba[i + 2];
    return out;
}
// Straight (not premultiplied) R, G, B, A from premultiplied A, R, G, B, rounded.
inline Bytes argbToStraightRGBA(const Bytes& argb)
{
    Bytes out(argb.size());
    for (std::size_t i = 0; i < argb.size(); i += 4) {
        const unsigned a = argb[i];
        for (int c = 0; c < 3; ++c)
            out[i + std::size_t(c)] = std::uint8_t(a ? std::min(255u, (argb[i + 1 + std::size_t(c)] * 255u + a / 2) / a) : 0);
        out[i + 3] = std::uint8_t(a);
    }
    return out;
}

}  // namespace peers
