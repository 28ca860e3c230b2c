// The entry point: as the superuser it runs the application; started by anybody else
// it asks for administrator rights and starts a second copy of itself with them.
#include "app/QVAlertTexts.h"
#include "platform/foundation/NSProcess.h"
#include "platform/security/Authorization.h"
#include "platform/ui/NSAlertPanel.h"
#include "platform/ui/NSApplication.h"
#include "platform/ui/NSBundle.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    NSApplicationScope scope;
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
    return NSApplicationMain(argc, argv);
}
