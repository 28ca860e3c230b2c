// The entry point. With --desktop it edits the Trash of the user's own desktop, as the
// user. Otherwise it edits the Dock's: as the superuser it runs the application;
// started by anybody else it asks for administrator rights and starts a second copy of
// itself with them.
#include "app/QVAlertTexts.h"
#include "app/QVTargetChoice.h"
#include "app/QVVectorPicture.h"
#include "desktop/QVDesktopTarget.h"
#include "platform/foundation/NSProcess.h"
#include "platform/foundation/StepTrace.h"
#include "platform/security/Authorization.h"
#include "platform/ui/NSAlertPanel.h"
#include "platform/ui/NSApplication.h"
#include "platform/ui/NSBundle.h"

#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kDesktopOption = "--desktop";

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
    if (NSEffectiveUserID() != 0) {
        AuthorizationRef authorization = nullptr;
        OSStatus status = AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization);
        if (status != errAuthorizationSuccess) return status;

        AuthorizationItem right{kAuthorizationRightExecute, 0, nullptr, 0};
        AuthorizationRights rights{1, &right};
        AuthorizationFlags flags =
            kAuthorizationFlagInteractionAllowed | kAuthorizationFlagExtendRights | kAuthorizationFlagPreAuthorize;
        status = AuthorizationCopyRights(authorization, &rights, nullptr, flags, nullptr);
        if (status != errAuthorizationSuccess) {
            NSRunAlertPanel(QVAlertTexts::kNoAdminTitle, QVAlertTexts::kNoAdminMessage, QVAlertTexts::kOK);
            AuthorizationFree(authorization, kAuthorizationFlagDefaults);
            return 1;
        }

        // The kernel's path of this executable, not argv[0], which the caller chose.
        std::string executable = NSBundle::mainBundle().executablePath();
        char* const arguments[] = {nullptr};
        AuthorizationExecuteWithPrivileges(authorization, executable.c_str(), kAuthorizationFlagDefaults, arguments,
                                           nullptr);
        AuthorizationFree(authorization, kAuthorizationFlagDefaults);
        std::exit(0);
    }
    return runAsSuperuser(argc, argv);
}
