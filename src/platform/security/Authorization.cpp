#include "platform/security/Authorization.h"

#include "platform/security/PolkitTools_p.h"

#include <cstring>
#include <memory>
#include <unordered_set>

struct AuthorizationOpaqueRef {
    // Set after polkit's first grant and not cleared again, so later requests on the same
    // reference skip the query.
    bool adminGranted = false;
};

namespace {

// The references handed out and not yet freed: a stale or foreign pointer is then
// refused instead of being read. One thread uses them (the entry point).
std::unordered_set<AuthorizationRef>& liveReferences()
{
    static std::unordered_set<AuthorizationRef> references;
    return references;
}

bool isLive(AuthorizationRef authorization)
{
    // The lookup compares addresses and does not dereference, so a pointer already freed can be
    // tested.
    return authorization && liveReferences().contains(authorization);
}

// A set with a count must have its items, and every item a name.
bool isValidSet(const AuthorizationItemSet* set)
{
    // Callers for whom the set is optional test for null themselves before calling.
    if (!set) return false;
    if (set->count > 0 && !set->items) return false;
    for (std::uint32_t index = 0; index < set->count; ++index)
        if (!set->items[index].name) return false;
    return true;
}

bool isAdminRight(const AuthorizationItem& item)
{
    // Needs a non-null name, so isValidSet must have passed first.
    return std::strcmp(item.name, kAuthorizationRightExecute) == 0;
}

}  // namespace

OSStatus AuthorizationCreate(const AuthorizationRights* rights, const AuthorizationEnvironment* environment,
                             AuthorizationFlags flags, AuthorizationRef* authorization)
{
    if (!authorization) return errAuthorizationInvalidPointer;
    *authorization = nullptr;
    if (rights && !isValidSet(rights)) return errAuthorizationInvalidSet;
    if (environment && !isValidSet(environment)) return errAuthorizationInvalidSet;

    auto reference = std::make_unique<AuthorizationOpaqueRef>();
    // Without extend-rights the given rights are validated but not asked for.
    if (rights && rights->count > 0 && (flags & kAuthorizationFlagExtendRights)) {
        // Listed for the length of this call, because AuthorizationCopyRights refuses an unlisted
        // reference. It is taken out again before the status is checked, so a failure leaves no
        // address of a deleted object behind.
        liveReferences().insert(reference.get());
        OSStatus status = AuthorizationCopyRights(reference.get(), rights, environment, flags, nullptr);
        liveReferences().erase(reference.get());
        if (status != errAuthorizationSuccess) return status;
    }
    // Inserted before release, so that if the insertion throws, the unique_ptr still deletes the
    // object.
    liveReferences().insert(reference.get());
    *authorization = reference.release();  // owned by the caller until AuthorizationFree
    return errAuthorizationSuccess;
}

OSStatus AuthorizationCopyRights(AuthorizationRef authorization, const AuthorizationRights* rights,
                                 const AuthorizationEnvironment* environment, AuthorizationFlags flags,
                                 AuthorizationRights** authorizedRights)
{
    if (!isLive(authorization)) return errAuthorizationInvalidRef;
    if (!isValidSet(rights)) return errAuthorizationInvalidSet;
    if (environment && !isValidSet(environment)) return errAuthorizationInvalidSet;
    if (authorizedRights) return errAuthorizationInvalidPointer;

    for (std::uint32_t index = 0; index < rights->count; ++index) {
        // polkit holds no rule for any other right.
        if (!isAdminRight(rights->items[index])) return errAuthorizationDenied;
        if (authorization->adminGranted) continue;
        // Without extend-rights only a right polkit already grants may be had, so
        // nobody is asked.
        bool mayAsk = (flags & kAuthorizationFlagExtendRights) && (flags & kAuthorizationFlagInteractionAllowed);
        // polkit keeps no authentication for the action: a password given to pkcheck
        // now would be asked again by pkexec. A right that needs one is then only
        // checked as obtainable, and the password is asked once, when it is used.
        const bool preAuthorize = mayAsk && (flags & kAuthorizationFlagPreAuthorize);
        OSStatus status = polkit::checkAuthorization(polkit::kPkcheckPath, polkit::kActionID, mayAsk && !preAuthorize);
        if (preAuthorize && status == errAuthorizationInteractionNotAllowed) continue;
        if (status != errAuthorizationSuccess) return status;
        authorization->adminGranted = true;
    }
    return errAuthorizationSuccess;
}

OSStatus AuthorizationExecuteWithPrivileges(AuthorizationRef authorization, const char* pathToTool,
                                            AuthorizationFlags, char* const* arguments,
                                            std::FILE** communicationsPipe)
{
    if (!isLive(authorization)) return errAuthorizationInvalidRef;
    if (!pathToTool || communicationsPipe) return errAuthorizationInvalidPointer;
    std::vector<std::string> toolArguments;
    // The list ends at its null entry, and a null list gives no arguments.
    for (char* const* argument = arguments; argument && *argument; ++argument) toolArguments.emplace_back(*argument);
    return polkit::startPrivileged(polkit::kPkexecPath, pathToTool, toolArguments);
}

OSStatus AuthorizationFree(AuthorizationRef authorization, AuthorizationFlags)
{
    if (!isLive(authorization)) return errAuthorizationInvalidRef;
    // Unlisted before deletion, so freeing the same pointer again returns
    // errAuthorizationInvalidRef.
    liveReferences().erase(authorization);
    std::unique_ptr<AuthorizationOpaqueRef> owned(authorization);
    return errAuthorizationSuccess;
}
