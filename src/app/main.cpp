// The entry point. With --desktop it edits the Trash of the user's own desktop, as the
// user. Otherwise it edits the Dock's: as the superuser, or as the owner of the Dock's
// folders (in the user's own view), it runs the application; started by anybody else
// it asks for administrator rights and starts a second copy of itself with them.
#include "app/QVAppDelegate.h"
#include "app/QVDockPresence.h"
#include "app/QVSingleInstance.h"
#include "app/QVRefusedStart.h"
#include "app/QVSuperuserBuses.h"
#include "app/QVTargetChoice.h"
#include "app/QVVectorPicture.h"
#include "desktop/QVDesktopTarget.h"
#include "platform/foundation/NSProcess.h"
#include "platform/foundation/StepTrace.h"
#include "platform/security/Authorization.h"
#include "platform/ui/NSApplication.h"
#include "platform/ui/NSBundle.h"

#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kDesktopOption = "--desktop";
// The well-known names of the two kinds of editor on the user's session bus, after
// their menu entries.
constexpr const char* kDesktopBusName = "org.trasheditor.TrashEditor";
constexpr const char* kDockSessionBusName = "org.trasheditor.TrashEditor.DockSession";

// The variables through which Qt would load code or read files that the caller chose:
// plugin folders, platform, theme, style and input-method plugins, fonts.
constexpr const char* kQtPluginVariables[] = {
    "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_QPA_PLATFORMTHEME", "QT_QPA_GENERIC_PLUGINS",
    "QT_STYLE_OVERRIDE", "QT_IM_MODULE", "QT_QPA_FONTDIR", "QT_XCB_GL_INTEGRATION", "QT_QPA_EGLFS_INTEGRATION",
    "QT_WAYLAND_SHELL_INTEGRATION", "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "QT_WAYLAND_DECORATION",
    "QT_WAYLAND_RECONNECT", "QT_DEBUG_PLUGINS"};
// The platforms the editor runs on; any other name would be a plugin to look for.
constexpr std::string_view kQtPlatforms[] = {"xcb", "wayland", "offscreen"};

// As the superuser the editor takes nothing from its caller that could choose code for
// it to run: the Qt application is made from the program's name alone.
int runAsSuperuser(int argc, char** argv)
{
    if (argc > 1) {
        (void)std::fprintf(stderr, "trash-editor: as the superuser the editor takes no arguments\n");
        return 2;
    }
    for (const char* variable : kQtPluginVariables) ::unsetenv(variable);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    bool known = false;
    for (std::string_view name : kQtPlatforms) known = known || (platform && name == platform);
    if (platform && !known) ::unsetenv("QT_QPA_PLATFORM");
    QVDisableCallerBuses();
    if (!QVDockIsPresent()) return QVReportNoDock();
    char* arguments[] = {argv[0], nullptr};
    int count = 1;
    return NSApplicationMain(count, arguments);
}

int runOnThisDesktop(char* program)
{
    // The desktop's Trash is the user's own: its files, its setting, its dock.
    if (NSEffectiveUserID() == 0) {
        (void)std::fprintf(stderr, "trash-editor: --desktop changes your own desktop's Trash; run it as yourself, "
                                   "not as the superuser\n");
        return 2;
    }
    QVChooseTrashTarget([] { return QVMakeDesktopTarget(QVRenderVectorPicture); });
    char* arguments[] = {program, nullptr};
    int count = 1;
    QVSingleInstance instance(kDesktopBusName, count, arguments);
    if (instance.handedOver()) return 0;
    return NSApplicationMain(count, arguments);
}

// True when the Dock's folders are this user's own and writable: inside the user's
// view, whose /System and /Users are folders of the user's root. Nothing to ask
// rights for there, and nothing gained by it outside: the editor can write only what
// its user can.
bool ownsTheDock()
{
    for (const std::string& path : {QVAppDelegate::dockResourcesPath(), std::string("/Users/Shared")}) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != NSEffectiveUserID() ||
            ::euidaccess(path.c_str(), W_OK) != 0)
            return false;
    }
    return true;
}

int runAsOwnerOfTheDock(int argc, char** argv)
{
    if (argc > 1) {
        (void)std::fprintf(stderr, "usage: trash-editor [--desktop]\n");
        return 2;
    }
    char* arguments[] = {argv[0], nullptr};
    int count = 1;
    QVSingleInstance instance(kDockSessionBusName, count, arguments);
    if (instance.handedOver()) return 0;
    return NSApplicationMain(count, arguments);
}

}  // namespace

int main(int argc, char** argv)
{
    traceStep("main");
    NSApplicationScope scope;
    if (argc >= 2 && argv[1] == kDesktopOption) {
        if (argc > 2) {
            (void)std::fprintf(stderr, "usage: trash-editor [--desktop]\n");
            return 2;
        }
        return runOnThisDesktop(argv[0]);
    }
    if (NSEffectiveUserID() != 0 && ownsTheDock()) return runAsOwnerOfTheDock(argc, argv);
    if (NSEffectiveUserID() != 0) {
        // Nobody is asked for a password to edit a Dock that is not there.
        if (!QVDockIsPresent()) return QVReportNoDock();
        QVAvoidAutolaunchedBus();
        AuthorizationRef authorization = nullptr;
        OSStatus status = AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization);
        if (status != errAuthorizationSuccess) return status;

        AuthorizationItem right{kAuthorizationRightExecute, 0, nullptr, 0};
        AuthorizationRights rights{1, &right};
        AuthorizationFlags flags =
            kAuthorizationFlagInteractionAllowed | kAuthorizationFlagExtendRights | kAuthorizationFlagPreAuthorize;
        status = AuthorizationCopyRights(authorization, &rights, nullptr, flags, nullptr);
        if (status != errAuthorizationSuccess) {
            AuthorizationFree(authorization, kAuthorizationFlagDefaults);
            return QVRefuseStart(status);
        }

        // The kernel's path of this executable, not argv[0], which the caller chose.
        std::string executable = NSBundle::mainBundle().executablePath();
        char* const arguments[] = {nullptr};
        // pkexec asks for the password here, the only time it is asked.
        status = AuthorizationExecuteWithPrivileges(authorization, executable.c_str(), kAuthorizationFlagDefaults,
                                                    arguments, nullptr);
        AuthorizationFree(authorization, kAuthorizationFlagDefaults);
        if (status != errAuthorizationSuccess) return QVRefuseStart(status);
        std::exit(0);
    }
    return runAsSuperuser(argc, argv);
}
