// "Set New Trash" on the desktop target until a real Plank shows it: from just before
// writeSet until the first frame in which Plank's Trash item shows the new picture,
// read from the screen of a private Xvfb every few milliseconds. Two sessions, each
// with its own display, bus and folders: live (xfsettingsd, the xfconf backend; Plank
// follows the setting) and restart (no settings daemon, GTK's settings.ini; Plank is
// restarted). Usage: set_to_plank_bench [--runs N, default 11] [--shots DIR]

#include "desktop/QVDesktopTarget.h"
#include "desktop/dock/PlankSession.h"
#include "desktop/dock/QVPlankRestart.h"
#include "desktop/settings/QVDesktopDetection.h"
#include "trash/QVSimpleTrashIcon.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

namespace {

constexpr auto kPollPeriod = 3ms;
// A channel that moves less than this is the same picture (Plank draws alike each time).
constexpr int kChannelTolerance = 16;
// A frame shows a picture when at most this share of the region's pixels differ from it.
constexpr double kMatchingShare = 0.02;
// Between runs, as a person would not click twice within a redraw.
constexpr auto kPauseBetweenRuns = 300ms;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// A region of the screen, four bytes a pixel (the server's 24-bit depth: B, G, R, pad).
struct Frame {
    Rect rect;
    std::vector<std::uint8_t> pixels;
};

struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// Reads the root window of one display: what is on the screen, Plank's dock included.
class ScreenGrabber {
public:
    explicit ScreenGrabber(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection_.get())) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data;
        root_ = screen->root;
        screen_ = {0, 0, screen->width_in_pixels, screen->height_in_pixels};
    }
    bool connected() const { return root_ != 0; }
    Rect screen() const { return screen_; }

    std::optional<Frame> grab(const Rect& rect) const
    {
        const xcb_get_image_cookie_t cookie =
            xcb_get_image(connection_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(rect.x),
                          static_cast<int16_t>(rect.y), static_cast<uint16_t>(rect.width),
                          static_cast<uint16_t>(rect.height), ~0u);
        const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(connection_.get(), cookie, nullptr), &std::free);
        if (!reply) return std::nullopt;
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        const auto length = static_cast<std::size_t>(xcb_get_image_data_length(reply.get()));
        if (length != static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height) * 4)
            return std::nullopt;
        return Frame{rect, std::vector<std::uint8_t>(data, data + length)};
    }
    std::optional<Frame> grabScreen() const { return grab(screen_); }

private:
    std::unique_ptr<xcb_connection_t, XcbDisconnect> connection_;
    xcb_window_t root_ = 0;
    Rect screen_;
};

bool pixelDiffers(const std::uint8_t* a, const std::uint8_t* b)
{
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(int(a[channel]) - int(b[channel])) > kChannelTolerance) return true;
    return false;
}

double differingShare(const Frame& a, const Frame& b)
{
    const std::size_t count = a.pixels.size() / 4;
    if (count == 0 || a.pixels.size() != b.pixels.size()) return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < count; ++i) differing += pixelDiffers(&a.pixels[i * 4], &b.pixels[i * 4]);
    return static_cast<double>(differing) / static_cast<double>(count);
}

bool sameFrame(const Frame& a, const Frame& b) { return a.pixels == b.pixels; }

// The bounding box of the pixels that differ between two frames of the same region.
Rect changedBox(const Frame& a, const Frame& b)
{
    int left = a.rect.width, top = a.rect.height, right = -1, bottom = -1;
    for (int y = 0; y < a.rect.height; ++y)
        for (int x = 0; x < a.rect.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * a.rect.width + x) * 4;
            if (!pixelDiffers(&a.pixels[at], &b.pixels[at])) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return {};
    return {a.rect.x + left, a.rect.y + top, right - left + 1, bottom - top + 1};
}

Frame crop(const Frame& screen, const Rect& rect)
{
    Frame part{rect, {}};
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const auto row = screen.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * screen.rect.width + rect.x) * 4;
        part.pixels.insert(part.pixels.end(), row, row + static_cast<std::ptrdiff_t>(rect.width) * 4);
    }
    return part;
}

// The screen once it has changed from `from` (when given) and then held still for half a
// second; nothing when that did not happen within `limit`.
std::optional<Frame> settledScreen(const ScreenGrabber& grabber, const std::optional<Frame>& from,
                                   std::chrono::milliseconds limit = 15s)
{
    const auto end = Clock::now() + limit;
    std::optional<Frame> last;
    auto stillSince = Clock::now();
    bool changed = !from;
    while (Clock::now() < end) {
        std::optional<Frame> now = grabber.grabScreen();
        if (!now) return std::nullopt;
        if (!changed && !sameFrame(*now, *from)) changed = true;
        if (!last || !sameFrame(*now, *last)) stillSince = Clock::now();
        else if (changed && Clock::now() - stillSince >= 500ms) return now;
        last = std::move(now);
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

// The first moment the region shows `expected`, polled every kPollPeriod until `end`.
std::optional<Clock::time_point> firstFrameShowing(const ScreenGrabber& grabber, const Frame& expected,
                                                   Clock::time_point end)
{
    while (Clock::now() < end) {
        const std::optional<Frame> frame = grabber.grab(expected.rect);
        const auto taken = Clock::now();
        if (frame && differingShare(*frame, expected) <= kMatchingShare) return taken;
        std::this_thread::sleep_for(kPollPeriod);
    }
    return std::nullopt;
}

// Milliseconds each.
struct Sample {
    double writeSet = 0;  // writeSet's own time: theme written and setting switched
    double restart = 0;   // restartNecessaryServices's own time
    double total = 0;     // from just before writeSet to the first frame showing the new picture
};

struct Mode {
    const char* name;
    bool live;
    double targetMs;
};

// The picture pairs that alternate: Plank shows the empty Trash, so the second pair,
// whose "empty" picture is the full one, changes what shows.
struct Pairs {
    std::shared_ptr<QVSimpleTrashIcon> sets[2];
};

std::optional<Pairs> loadPairs()
{
    const std::string folder = std::string(QV_SOURCE_DIR) + "/src/app/Resources/";
    const auto full = NSImage::initWithContentsOfFile(folder + "trashfull@2x.png");
    const auto empty = NSImage::initWithContentsOfFile(folder + "trashempty@2x.png");
    Pairs pairs{{QVSimpleTrashIcon::trashWithFull(full, empty), QVSimpleTrashIcon::trashWithFull(empty, full)}};
    if (!pairs.sets[0] || !pairs.sets[1]) return std::nullopt;
    return pairs;
}

bool setNewTrash(QVDesktopTarget& target, const QVSimpleTrashIcon& set, Sample* sample = nullptr)
{
    const auto start = Clock::now();
    QVTrashFailure cause;
    if (!target.writeSet(set, cause)) {
        std::fprintf(stderr, "writeSet failed: %s\n", cause.message.c_str());
        return false;
    }
    const auto written = Clock::now();
    target.restartNecessaryServices();
    const auto restarted = Clock::now();
    // A set that went as it should leaves no notice; one that did not says why.
    const std::string notice = target.takeNotice();
    if (!notice.empty()) std::fprintf(stderr, "notice: %s\n", notice.c_str());
    if (sample) {
        sample->writeSet = Milliseconds(written - start).count();
        sample->restart = Milliseconds(restarted - written).count();
    }
    return true;
}

// Ends what the session's bus or its programs started and nobody else will end: the
// restarted Plank, then every process whose environment names our bus (the settings
// daemons and gvfs that the bus started), by pid.
void endSessionProcesses(PlankSession& session)
{
    const pid_t owner = session.ownerPid();
    if (owner > 0 && owner != session.plank().pid()) endProcess(owner);
    const std::string address = session.busAddress();
    if (address.empty()) return;
    std::vector<pid_t> ours;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
        if (pid <= 0 || pid == ::getpid() || pid == session.plank().pid()) continue;
        std::ifstream file(entry.path() / "environ", std::ios::binary);
        const std::string environment((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS=", "DBUS_STARTER_ADDRESS="}) {
            const std::string variable = std::string(name) + address;
            const std::size_t at = environment.find(variable);
            const bool whole = at != std::string::npos && (at == 0 || environment[at - 1] == '\0') &&
                               (at + variable.size() == environment.size() || environment[at + variable.size()] == '\0');
            if (whole) {
                ours.push_back(pid);
                break;
            }
        }
    }
    for (const pid_t pid : ours) endProcess(pid);
}

// Xvfb, the bus, xfsettingsd (live) and Plank, in the order a session starts them; the
// desktop as the target will see it.
std::optional<QVDesktop> startDesktop(PlankSession& session, const Mode& mode, ChildProcess& xfsettingsd)
{
    // gvfs: the Trash docklet takes its picture from trash:///'s icon.
    session.environment().set("GIO_USE_VFS", nullptr);
    session.environment().set("XDG_CURRENT_DESKTOP", nullptr);
    if (!session.startDisplay() || !session.startBus()) return std::nullopt;
    if (mode.live) {
        // Its first call to xfconf starts xfconfd through the bus.
        xfsettingsd = ChildProcess({"xfsettingsd", "--replace", "--disable-wm-check"}, environmentWith({}),
                                   session.folder() / "xfsettingsd.log");
        const auto end = Clock::now() + 20s;
        while (QVReadSessionFacts().xsettingsOwner != "xfsettingsd") {
            if (Clock::now() >= end) return std::nullopt;
            std::this_thread::sleep_for(20ms);
        }
    }
    if (!session.startPlank()) return std::nullopt;
    const QVDesktop desktop = QVDetectDesktop(QVReadSessionFacts());
    if (desktop.kind != (mode.live ? QVDesktopKind::xfce : QVDesktopKind::plain)) {
        std::fprintf(stderr, "%s: the desktop was detected as %s\n", mode.name, desktop.name.c_str());
        return std::nullopt;
    }
    return desktop;
}

// Two Sets, watched on the whole screen: where they differ is Plank's Trash item; the
// region as each pair shows it there.
struct Region {
    Rect rect;
    Frame shows[2];
};

std::optional<Region> findTrashRegion(const ScreenGrabber& grabber, QVDesktopTarget& target, const Pairs& pairs,
                                      PlankSession& session, bool live)
{
    const std::optional<Frame> before = settledScreen(grabber, std::nullopt);
    std::optional<Frame> after[2];
    for (int pair = 0; pair < 2; ++pair) {
        if (!before || !setNewTrash(target, *pairs.sets[pair])) return std::nullopt;
        // The first restart ends our own Plank: reap it, as its session would.
        if (pair == 0 && !live) session.plank().waitForExit(1s);
        after[pair] = settledScreen(grabber, pair == 0 ? before : after[0]);
        if (!after[pair]) {
            std::fprintf(stderr, "the screen did not change within 15 s of a Set (a blank picture?)\n");
            return std::nullopt;
        }
    }
    Region region;
    region.rect = changedBox(*after[0], *after[1]);
    if (region.rect.empty() || region.rect.width > 256 || region.rect.height > 256) {
        std::fprintf(stderr, "no Trash item found: %d x %d changed\n", region.rect.width, region.rect.height);
        return std::nullopt;
    }
    for (int pair = 0; pair < 2; ++pair) region.shows[pair] = crop(*after[pair], region.rect);
    return region;
}

// One Set, timed from just before writeSet until the first frame showing it.
std::optional<Sample> measureSet(const ScreenGrabber& grabber, QVDesktopTarget& target, const QVSimpleTrashIcon& set,
                                 const Frame& shows)
{
    const auto start = Clock::now();
    auto watch = std::async(std::launch::async, [&] { return firstFrameShowing(grabber, shows, start + 10s); });
    Sample sample;
    const bool set_ = setNewTrash(target, set, &sample);
    const std::optional<Clock::time_point> seen = watch.get();
    if (!set_) return std::nullopt;
    if (!seen) {
        std::fprintf(stderr, "the new picture did not show within 10 s\n");
        return std::nullopt;
    }
    sample.total = Milliseconds(*seen - start).count();
    return sample;
}

std::optional<std::vector<Sample>> runMode(const Mode& mode, const Pairs& pairs, int runs, const std::string& shots)
{
    PlankSession session;
    ChildProcess xfsettingsd;
    std::optional<std::vector<Sample>> samples;
    if (const std::optional<QVDesktop> desktop = startDesktop(session, mode, xfsettingsd)) {
        std::unique_ptr<QVIconThemeSetting> setting = QVIconThemeSettingFor(*desktop);
        std::printf("%s: %s, %s; display %s\n", mode.name, desktop->name.c_str(), setting->description().c_str(),
                    session.display().c_str());
        QVDesktopTarget target(*desktop, std::move(setting), QVDesktopPlacesOfThisUser(), nullptr,
                               [](std::string& error) { return QVPlankRestart::restart(error); });
        const ScreenGrabber grabber(session.display());
        const std::optional<Region> region =
            grabber.connected() ? findTrashRegion(grabber, target, pairs, session, mode.live) : std::nullopt;
        if (region) {
            std::printf("%s: Trash item at %d,%d, %d x %d; the pairs differ in %.0f %% of it\n", mode.name,
                        region->rect.x, region->rect.y, region->rect.width, region->rect.height,
                        100.0 * differingShare(region->shows[0], region->shows[1]));
            if (!shots.empty())
                (void)outputOf({"import", "-display", session.display(), "-window", "root",
                                shots + "/" + mode.name + ".png"});
            samples.emplace();
            // The second pair shows now: the runs start with the first.
            for (int run = 0; run < runs && samples; ++run) {
                const std::optional<Sample> sample =
                    measureSet(grabber, target, *pairs.sets[run % 2], region->shows[run % 2]);
                if (sample) samples->push_back(*sample);
                else samples.reset();
                std::this_thread::sleep_for(kPauseBetweenRuns);
            }
        }
    }
    if (!samples) std::fprintf(stderr, "%s: stopped (logs in %s)\n", mode.name, session.folder().path().c_str());
    endSessionProcesses(session);
    return samples;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const double position = fraction * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - static_cast<double>(below));
}

std::vector<double> column(const std::vector<Sample>& samples, double (*of)(const Sample&))
{
    std::vector<double> values;
    for (const Sample& sample : samples) values.push_back(of(sample));
    return values;
}

void printRow(const Mode& mode, const std::vector<Sample>& samples)
{
    const std::vector<double> total = column(samples, [](const Sample& s) { return s.total; });
    const std::vector<double> written = column(samples, [](const Sample& s) { return s.writeSet; });
    const std::vector<double> returned = column(samples, [](const Sample& s) { return s.writeSet + s.restart; });
    const double median = percentile(total, 0.5);
    std::printf("%-8s %7.1f %7.1f %7.1f %7.1f | %9.1f %9.1f %9.1f | <= %4.0f ms: %s\n", mode.name, median,
                percentile(total, 0.9), percentile(total, 0.0), percentile(total, 1.0), percentile(written, 0.5),
                percentile(returned, 0.5), median, mode.targetMs, median <= mode.targetMs ? "met" : "not met");
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 11;
    std::string shots;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--shots") == 0) shots = argv[i + 1];
    }
    const std::optional<Pairs> pairs = loadPairs();
    if (!pairs) {
        std::fprintf(stderr, "cannot read the Trash pictures of %s/src/app/Resources\n", QV_SOURCE_DIR);
        return 1;
    }
    const Mode modes[] = {{"live", true, 300}, {"restart", false, 1000}};
    std::vector<std::optional<std::vector<Sample>>> results;
    for (const Mode& mode : modes) results.push_back(runMode(mode, *pairs, runs, shots));
    std::printf("\nSet New Trash until Plank shows it, %d runs a mode, screen polled every %lld ms (ms)\n", runs,
                static_cast<long long>(kPollPeriod.count()));
    std::printf("%-8s %7s %7s %7s %7s | %9s %9s %9s | target (median)\n", "mode", "median", "p90", "min", "max",
                "writeSet", "restart", "frame");
    bool complete = true;
    for (std::size_t i = 0; i < std::size(modes); ++i) {
        if (results[i]) printRow(modes[i], *results[i]);
        else std::printf("%-8s did not complete\n", modes[i].name), complete = false;
    }
    std::printf("steps: median ms from just before writeSet until writeSet returned (theme written, setting "
                "switched), restartNecessaryServices returned, the first frame showed the new picture\n");
    return complete ? 0 : 1;
}
