// Cost per pixel of the library's whole-bitmap operations as the bitmap grows, from
// 256² to 8192², beside the memory-bandwidth bounds of the same bytes: a memcpy into
// memory already in use, one into memory just asked for, which pays the page faults a
// new bitmap pays too, and the free of a bitmap's memory, which an operation that
// replaces the bitmap pays for the old one. Each operation runs as a user calls it, on a rep just
// copied; the figure is the median of a few rounds.
//
//   taskset -c N build-bench/bench/QVImageBitmapRep/size_sweep_bench [LARGEST_SIDE [SMALLEST_SIDE [OPERATION]]]
//
// OPERATION (a part of a row's name) keeps only the rows that hold it, for profiling.

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/graphics/CGBitmapContext.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<QVImageBitmapRep> patternRep(std::int64_t side)
{
    auto rep = QVImageBitmapRep::initWithSize({side, side});
    auto* pixels = static_cast<std::uint8_t*>(CGBitmapContextGetData(rep->context()));
    for (std::int64_t y = 0; y < side; ++y)
        for (std::int64_t x = 0; x < side; ++x) {
            std::uint8_t* p = pixels + (y * side + x) * 4;
            const auto a = static_cast<std::uint8_t>(x + y < side / 8 ? 0 : 255 - (x * 3 ^ y) % 64);
            p[0] = a, p[1] = std::uint8_t((x * 7 + y) * a / 255), p[2] = std::uint8_t((y * 5) * a / 255),
            p[3] = std::uint8_t((x ^ y) * a / 255);
        }
    rep->setNeedsUpdate(true);
    return rep;
}

double medianMs(int rounds, const std::function<void()>& setup, const std::function<void()>& op)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        setup();
        const auto t0 = Clock::now();
        op();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Operation {
    const char* name;
    std::function<void(QVImageBitmapRep&, std::int64_t side)> run;
};

const Operation kOperations[] = {
    {"setSize to half", [](QVImageBitmapRep& r, std::int64_t s) { r.setSize({s / 2, s / 2}); }},
    {"cropTopEllipse", [](QVImageBitmapRep& r, std::int64_t s) {
         r.cropTopEllipse(CGRectMake(0, 0, double(s), double(s)));
     }},
    {"cropFrame (centre half)", [](QVImageBitmapRep& r, std::int64_t s) {
         r.cropFrame(CGRectMake(double(s / 4), double(s / 4), double(s / 2), double(s / 2)));
     }},
    {"rotate 45", [](QVImageBitmapRep& r, std::int64_t) { r.rotate(45); }},
    {"invertColors", [](QVImageBitmapRep& r, std::int64_t) { r.invertColors(); }},
    {"setBrightness", [](QVImageBitmapRep& r, std::int64_t) { r.setBrightness(1.2); }},
};

}  // namespace

int main(int argc, char** argv)
{
    const std::int64_t largest = argc > 1 ? std::atoll(argv[1]) : 8192;
    const std::int64_t smallest = argc > 2 ? std::atoll(argv[2]) : 256;
    const std::string only = argc > 3 ? argv[3] : "";
    const auto wanted = [&](const std::string& name) { return name.find(only) != std::string::npos; };
    std::map<std::string, std::map<std::int64_t, double>> nsPerPixel;
    std::vector<std::string> order;
    const auto note = [&](const std::string& name, std::int64_t side, double ms) {
        if (!wanted(name)) return;
        if (!nsPerPixel.count(name)) order.push_back(name);
        nsPerPixel[name][side] = ms * 1e6 / double(side * side);
    };
    for (std::int64_t side = smallest; side <= largest; side *= 2) {
        const int rounds = side >= 8192 ? 3 : side >= 2048 ? 7 : 15;
        const auto source = patternRep(side);
        const std::size_t bytes = std::size_t(side * side * 4);
        {
            std::vector<std::uint8_t> from(bytes, 7), to(bytes, 1);
            note("memcpy, memory in use", side, medianMs(rounds, [] {}, [&] {
                     std::memcpy(to.data(), from.data(), bytes);
                     asm volatile("" : : "r"(to.data()) : "memory");
                 }));
            // What an operation that replaces the bitmap pays to give the old one back.
            std::unique_ptr<std::uint8_t, decltype(&std::free)> old(nullptr, &std::free);
            note("free of a bitmap in use", side, medianMs(rounds, [&] {
                     old.reset(static_cast<std::uint8_t*>(std::malloc(bytes)));
                     std::memset(old.get(), 1, bytes);
                     asm volatile("" : : "r"(old.get()) : "memory");
                 }, [&] { old.reset(); }));
            note("memcpy, new memory", side, medianMs(rounds, [] {}, [&] {
                     std::unique_ptr<std::uint8_t, decltype(&std::free)> fresh(
                         static_cast<std::uint8_t*>(std::malloc(bytes)), &std::free);
                     std::memcpy(fresh.get(), from.data(), bytes);
                     asm volatile("" : : "r"(fresh.get()) : "memory");
                 }));
        }
        std::shared_ptr<QVImageBitmapRep> copy;
        if (wanted("copyWithZone")) note("copyWithZone", side, medianMs(rounds, [&] { copy.reset(); }, [&] { copy = source->copyWithZone(); }));
        // What an operation that replaces a copy's bitmap pays to give the old one back.
        if (wanted("free of a copy")) note("free of a copy", side, medianMs(rounds, [&] { copy = source->copyWithZone(); }, [&] { copy.reset(); }));
        for (const Operation& op : kOperations) {
            if (!wanted(op.name)) continue;
            std::shared_ptr<QVImageBitmapRep> rep;
            note(op.name, side, medianMs(rounds, [&] {
                     rep.reset();
                     rep = source->copyWithZone();
                 }, [&] { op.run(*rep, side); }));
        }
        std::fprintf(stderr, "%lld² done\n", static_cast<long long>(side));
    }
    std::printf("ns per pixel (and × the 1024² figure)\n\n| Operation |");
    for (std::int64_t side = smallest; side <= largest; side *= 2) std::printf(" %lld² |", static_cast<long long>(side));
    std::printf("\n|---|");
    for (std::int64_t side = smallest; side <= largest; side *= 2) std::printf("---:|");
    std::printf("\n");
    for (const std::string& name : order) {
        std::printf("| %s |", name.c_str());
        const double base = nsPerPixel[name].count(1024) ? nsPerPixel[name][1024] : 0;
        for (const auto& [side, ns] : nsPerPixel[name])
            std::printf(base > 0 ? " %.3f (%.2f) |" : " %.3f |", ns, ns / base);
        std::printf("\n");
    }
    return 0;
}
