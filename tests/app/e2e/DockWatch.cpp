/*
 * Finds Dock processes through /proc and compares a Dock's own drawing of its window with expected
 * pictures. grabDock requests the drawing with SIGUSR1 and loads it from the agreed file.
 * iconDifference and reflectionDifference pass it to largestDifference, each with its own area,
 * row count and background.
 */
#include "DockWatch.h"

#include "support/ChildProcess.h"
#include "dock/DockLayout.h"
#include "platform/foundation/TemporaryFolder.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

bool catchesSIGUSR1(pid_t pid)
{
    std::istringstream status(readText("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        // SigCgt is a hexadecimal mask in which signal n has bit n - 1: with SIGUSR1 as 10, a mask
        // of 200 shifted right by 9 leaves 1.
        return (std::stoull(line.substr(7), nullptr, 16) >> (SIGUSR1 - 1)) & 1;
    }
    return false;
}

// `picture` (null: nothing) over an opaque `background`, channel by channel, compared
// with the grab over the first `rows` rows of `area`.
int largestDifference(const QImage& grab, const QImage& picture, DockRect area, int rows, unsigned background)
{
    // Two channels differ by at most 255, so 256 marks a size that does not fit, as with a null
    // grab.
    if (grab.width() != kDockWindowWidth || grab.height() != kDockWindowHeight) return 256;
    const QImage drawn = grab.convertToFormat(QImage::Format_ARGB32);
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!picture.isNull() && (source.width() != area.width || source.height() != area.height)) return 256;
    int largest = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < area.width; ++x) {
            const QRgb over = picture.isNull() ? 0u : source.pixel(x, y);
            const QRgb seen = drawn.pixel(area.x + x, area.y + y);
            const int left = 255 - qAlpha(over);
            // The picture is premultiplied, so only the background's share is added; 127 rounds
            // the division to the nearest. Alpha 128 and red 100 over red 60 give 100 + (60 * 127
            // + 127) / 255 = 130.
            const int expected[] = {qRed(over) + (qRed(background) * left + 127) / 255,
                                    qGreen(over) + (qGreen(background) * left + 127) / 255,
                                    qBlue(over) + (qBlue(background) * left + 127) / 255};
            const int actual[] = {qRed(seen), qGreen(seen), qBlue(seen)};
            for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(expected[c] - actual[c]));
        }
    return largest;
}

}  // namespace

std::set<pid_t> dockProcesses()
{
    std::set<pid_t> ids;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        // Skips the entries of /proc that are no processes; std::stoi below relies on a name of
        // digits.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (readText(entry.path().string() + "/comm") == "Dock\n") ids.insert(static_cast<pid_t>(std::stoi(name)));
    }
    return ids;
}

std::string processState(pid_t pid)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    std::istringstream status(readText(folder + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("State:", 0) == 0)
            return "process " + std::to_string(pid) + " " + line + ", waiting in " + readText(folder + "/wchan");
    return "process " + std::to_string(pid) + " is gone";
}

// Removes an earlier grab first, so that a file at `grabPath` is the answer to this signal.
QImage grabDock(pid_t pid, const std::string& grabPath)
{
    ::unlink(grabPath.c_str());
    // Until the Dock catches SIGUSR1 the signal would end it.
    if (!eventually([&] { return catchesSIGUSR1(pid); }, 10s)) return {};
    if (::kill(pid, SIGUSR1) != 0) return {};
    if (!eventually([&] { return std::filesystem::exists(grabPath); }, 10s)) return {};
    return QImage(QString::fromStdString(grabPath), "PNG");
}

int iconDifference(const QImage& grab, const QImage& picture)
{
    return largestDifference(grab, picture, kDockIconRect, kDockIconRect.height, kDockBackgroundColor);
}

int reflectionDifference(const QImage& grab, const QImage& picture)
{
    // The picture must fill the whole reflection area, but only its top kDockFloorRect.height rows
    // are compared.
    return largestDifference(grab, picture, kDockReflectionRect, kDockFloorRect.height, kDockFloorColor);
}
