#include "app/QVRefusedStart.h"

#include "app/QVAlertTexts.h"
#include "app/QVTranslations.h"
#include "platform/ui/NSAlertPanel.h"

#include <cstdio>
#include <cstdlib>

namespace {

QVAlertTexts::RightsRefusal refusalOf(OSStatus status)
{
    switch (status) {
    case errAuthorizationInteractionNotAllowed: return QVAlertTexts::RightsRefusal::noAgent;
    case errAuthorizationCanceled: return QVAlertTexts::RightsRefusal::canceled;
    case errAuthorizationInternal: return QVAlertTexts::RightsRefusal::noService;
    // pkexec asked for the password and did not start the editor; it says no more.
    case errAuthorizationToolExecuteFailure: return QVAlertTexts::RightsRefusal::notGiven;
    default: return QVAlertTexts::RightsRefusal::denied;
    }
}

}  // namespace

int QVRefuseStart(OSStatus status)
{
    // Without a session bus, Qt's first look for one would have libdbus autolaunch a
    // bus daemon (dbus-launch) that outlives this alert; the alert needs none.
    (void)::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    QVInstallTranslations();
    const QVAlertTexts::RightsRefusal refusal = refusalOf(status);
    // Said before the alert, which waits for the user: a start from a terminal or a
    // launcher's log tells at once.
    (void)std::fprintf(stderr, "%s\n", QVAlertTexts::rightsRefusedLog(refusal).c_str());
    (void)std::fflush(stderr);
    using QVAlertTexts::text;
    NSRunAlertPanelWithDetail(text(QVAlertTexts::kNoAdminTitle), text(QVAlertTexts::kNoAdminMessage),
                              QVAlertTexts::rightsRefusedDetail(refusal), text(QVAlertTexts::kOK));
    return 1;
}
