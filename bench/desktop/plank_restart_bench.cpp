// QVPlankRestart::restart end to end, N times over, on a private Xvfb and session bus
// with a real Plank showing the Trash docklet: from the request to quit until a new
// Plank owns net.launchpad.plank. Usage: plank_restart_bench [runs, default 20].

#include "desktop/dock/PlankSession.h"
#include "desktop/dock/QVPlankRestart.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double percentile(const std::vector<double>& sorted, double fraction)
{
    const double position = fraction * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (position - static_cast<double>(below));
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    PlankSession session;
    if (!session.startDisplay() || !session.startBus() || !session.startPlank()) {
        std::fprintf(stderr, "cannot start Xvfb, a session bus or Plank (logs in %s)\n",
                     session.folder().path().c_str());
        return 1;
    }
    std::vector<double> milliseconds;
    for (int run = 0; run < runs; ++run) {
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        const QVPlankRestart::Result result = QVPlankRestart::restart(error);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (result != QVPlankRestart::Result::restarted) {
            std::fprintf(stderr, "run %d: not restarted: %s\n", run + 1, error.c_str());
            return 1;
        }
        milliseconds.push_back(took.count());
        // The first run's Plank is our child: reap it, as a session would.
        if (run == 0) session.plank().waitForExit(std::chrono::seconds(1));
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("plank restart, %d runs (ms): median %.1f  p10 %.1f  p90 %.1f  min %.1f  max %.1f\n", runs,
                percentile(milliseconds, 0.5), percentile(milliseconds, 0.1), percentile(milliseconds, 0.9),
                milliseconds.front(), milliseconds.back());
    return 0;
}
