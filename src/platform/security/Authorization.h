#pragma once
// Administrator rights and the privileged relaunch, on polkit: rights are asked of
// polkit (pkcheck) for the editor's own action, and the privileged copy is started
// with pkexec.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

using OSStatus = std::int32_t;
using AuthorizationFlags = std::uint32_t;

inline constexpr OSStatus errAuthorizationSuccess = 0;
inline constexpr OSStatus errAuthorizationInvalidSet = -60001;
inline constexpr OSStatus errAuthorizationInvalidRef = -60002;
inline constexpr OSStatus errAuthorizationInvalidPointer = -60004;
inline constexpr OSStatus errAuthorizationDenied = -60005;
inline constexpr OSStatus errAuthorizationCanceled = -60006;
inline constexpr OSStatus errAuthorizationInteractionNotAllowed = -60007;
inline constexpr OSStatus errAuthorizationInternal = -60008;  // also: no authorisation service
inline constexpr OSStatus errAuthorizationToolExecuteFailure = -60031;

inline constexpr AuthorizationFlags kAuthorizationFlagDefaults = 0;
inline constexpr AuthorizationFlags kAuthorizationFlagInteractionAllowed = 1;
inline constexpr AuthorizationFlags kAuthorizationFlagExtendRights = 2;
inline constexpr AuthorizationFlags kAuthorizationFlagPartialRights = 4;
inline constexpr AuthorizationFlags kAuthorizationFlagDestroyRights = 8;
inline constexpr AuthorizationFlags kAuthorizationFlagPreAuthorize = 16;

inline constexpr const char* kAuthorizationRightExecute = "system.privilege.admin";

struct AuthorizationItem {
    const char* name;
    std::size_t valueLength;
    void* value;
    std::uint32_t flags;
};

struct AuthorizationItemSet {
    std::uint32_t count;
    AuthorizationItem* items;
};
using AuthorizationRights = AuthorizationItemSet;
using AuthorizationEnvironment = AuthorizationItemSet;

struct AuthorizationOpaqueRef;
using AuthorizationRef = AuthorizationOpaqueRef*;

// A new reference, holding no rights unless `rights` are given with extend-rights
// (then they are asked for as by AuthorizationCopyRights). Free it with
// AuthorizationFree, or hold it in an AuthorizationHolder.
OSStatus AuthorizationCreate(const AuthorizationRights* rights, const AuthorizationEnvironment* environment,
                             AuthorizationFlags flags, AuthorizationRef* authorization);
// Asks for the rights; only kAuthorizationRightExecute is known (any other is
// denied). It is asked of polkit for the editor's own action; with interaction
// allowed and extend-rights polkit may ask for an administrator's password. With
// pre-authorize as well, nobody is asked now: polkit keeps no authentication for the
// action, so a right that needs a password counts as granted here and the password is
// asked once, by AuthorizationExecuteWithPrivileges (pkexec), which fails when it is
// refused.
// Statuses: 0 granted, errAuthorizationDenied refused, errAuthorizationCanceled
// dismissed by the user, errAuthorizationInteractionNotAllowed a password was needed
// but could not be asked for (no agent), errAuthorizationInternal no polkit service.
// `authorizedRights` must be null (no record is kept).
OSStatus AuthorizationCopyRights(AuthorizationRef authorization, const AuthorizationRights* rights,
                                 const AuthorizationEnvironment* environment, AuthorizationFlags flags,
                                 AuthorizationRights** authorizedRights);
// Starts `pathToTool` (an absolute path) with `arguments` (a null-terminated list;
// null is an empty one) as the superuser through pkexec, a child of this process,
// and returns once pkexec has started it (0) or refused (errAuthorizationToolExecuteFailure:
// no service, no agent, a wrong or dismissed password, or the tool could not start),
// never waiting for the tool. polkit authorises pkexec's parent, so this process must
// be the one that obtained the right and must live until this returns; a caller that
// ends right after (the entry point) leaves the tool to be reaped by the system.
// `communicationsPipe` must be null.
OSStatus AuthorizationExecuteWithPrivileges(AuthorizationRef authorization, const char* pathToTool,
                                            AuthorizationFlags options, char* const* arguments,
                                            std::FILE** communicationsPipe);
// Frees the reference.
OSStatus AuthorizationFree(AuthorizationRef authorization, AuthorizationFlags flags);

struct AuthorizationFreer {
    void operator()(AuthorizationRef authorization) const { AuthorizationFree(authorization, kAuthorizationFlagDefaults); }
};
// Owns a reference from AuthorizationCreate.
using AuthorizationHolder = std::unique_ptr<AuthorizationOpaqueRef, AuthorizationFreer>;
