/*
 * Reads and changes one xfconf property through blocking D-Bus calls to xfconfd. Every operation
 * goes through call(), which opens a connection of its own, waits for the reply and closes it
 * again, so no bus state is kept between calls. Reads ask whether the property exists before
 * fetching it, which keeps "not set" apart from a failed call. Writing checks the name first, and
 * restoring combines a reset, a read and, where needed, a write.
 */
#include "desktop/settings/QVXfconfIconTheme.h"

#include "desktop/settings/QVSessionBus_p.h"
#include "desktop/settings/QVThemeName.h"

namespace {

constexpr const char* kService = "org.xfce.Xfconf";
constexpr const char* kPath = "/org/xfce/Xfconf";
constexpr const char* kInterface = "org.xfce.Xfconf";
// The limit holds for each call, not for an operation: restore can make four calls and so wait
// about 40 seconds for replies.
constexpr int kTimeoutMs = 10000;

// One call to xfconfd; its reply, or null with `error` in words. `parameters` is
// floating and consumed.
QVGVariant call(const char* method, GVariant* parameters, const GVariantType* replyType, std::string& error)
{
    // Takes ownership of the floating reference at once, so the parameters are released even when
    // the bus cannot be opened. The call below then adds a reference of its own instead of
    // consuming this one.
    const QVGVariant sunk(g_variant_ref_sink(parameters));
    const QVSessionBus bus = QVOpenSessionBus(error);
    if (!bus) return nullptr;
    GError* raw = nullptr;
    // With a reply type given, GIO turns a reply of another type into an error, so callers can
    // unpack without checking the shape. A null type accepts any reply.
    QVGVariant reply(g_dbus_connection_call_sync(bus.get(), kService, kPath, kInterface, method, sunk.get(),
                                                 replyType, G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, &raw));
    const QVGError failed(raw);
    if (!reply) {
        // Drops the "GDBus.Error:..." prefix that GIO puts before a remote error, leaving the
        // readable message.
        if (failed) g_dbus_error_strip_remote_error(failed.get());
        error = std::string("xfconf ") + method + " failed: " + (failed ? failed->message : "no reply");
    }
    return reply;
}

// Has three outcomes: true, false, or nothing when the call failed and `error` says why. Callers
// must test the optional before the bool in it.
std::optional<bool> propertyExists(std::string& error)
{
    const QVGVariant reply = call("PropertyExists", g_variant_new("(ss)", QVXfconfIconTheme::kChannel,
                                                                  QVXfconfIconTheme::kProperty),
                                  G_VARIANT_TYPE("(b)"), error);
    if (!reply) return {};
    // The "b" format writes a gboolean, which is as wide as an int; a C++ bool would be too small
    // for it.
    gboolean exists = FALSE;
    g_variant_get(reply.get(), "(b)", &exists);
    return exists != FALSE;
}

// The user's value; nothing with `error` when it is not a string.
std::optional<std::string> userValue(std::string& error)
{
    const QVGVariant reply = call("GetProperty", g_variant_new("(ss)", QVXfconfIconTheme::kChannel,
                                                               QVXfconfIconTheme::kProperty),
                                  G_VARIANT_TYPE("(v)"), error);
    if (!reply) return {};
    // Two layers come off: child 0 of the "(v)" tuple is the variant box, and the value inside it
    // has the property's real type.
    const QVGVariant value(g_variant_get_child_value(reply.get(), 0));
    const QVGVariant inner(g_variant_get_variant(value.get()));
    if (!g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_STRING)) {
        error = std::string("xfconf ") + QVXfconfIconTheme::kProperty + " does not hold a string";
        return {};
    }
    return std::string(g_variant_get_string(inner.get(), nullptr));
}

bool setValue(const std::string& theme, std::string& error)
{
    // g_variant_new_string requires valid UTF-8, and restore comes here with a saved value that
    // has not passed QVThemeNameProblem. Given the length, this check also refuses an embedded
    // NUL, at which c_str() would cut the name short.
    if (!g_utf8_validate(theme.data(), static_cast<gssize>(theme.size()), nullptr)) {
        error = "the theme name is not valid UTF-8";
        return false;
    }
    // The reply carries nothing of use; that there is one at all means success.
    return call("SetProperty",
                g_variant_new("(ssv)", QVXfconfIconTheme::kChannel, QVXfconfIconTheme::kProperty,
                              g_variant_new_string(theme.c_str())),
                nullptr, error) != nullptr;
}

}  // namespace

std::string QVXfconfIconTheme::description() const { return std::string("xfconf ") + kChannel + " " + kProperty; }

std::optional<std::string> QVXfconfIconTheme::currentTheme(std::string& error)
{
    const std::optional<bool> exists = propertyExists(error);
    if (!exists) return {};
    // With no value in the channel, the answer is GTK's default and not an error.
    if (!*exists) return std::string(kQVGtkDefaultIconTheme);
    return userValue(error);
}

std::optional<QVSettingSnapshot> QVXfconfIconTheme::snapshot(std::string& error)
{
    const std::optional<bool> exists = propertyExists(error);
    if (!exists) return {};
    if (!*exists) return QVSettingSnapshot{};
    const std::optional<std::string> value = userValue(error);
    if (!value) return {};
    return QVSettingSnapshot{true, *value};
}

bool QVXfconfIconTheme::setTheme(const std::string& theme, std::string& error)
{
    error = QVThemeNameProblem(theme);
    return error.empty() && setValue(theme, error);
}

bool QVXfconfIconTheme::restore(const QVSettingSnapshot& snapshot, std::string& error)
{
    // The user's value goes, so that the channel's default applies again instead of a
    // copy of it. xfconfd counts the system's defaults (/etc/xdg) as present too, so a
    // saved value may be that default: only a value the reset did not bring back is
    // set again.
    if (!call("ResetProperty", g_variant_new("(ssb)", kChannel, kProperty, FALSE), nullptr, error)) return false;
    if (!snapshot.present) return true;
    // `this->` is needed because the parameter hides the method of the same name.
    const std::optional<QVSettingSnapshot> now = this->snapshot(error);
    if (!now) return false;
    // With "A" saved and "A" as the system's default, the reset alone brings "A" back and nothing
    // is written. If the reset leaves "B", or no value, the snapshots differ and "A" is set.
    return *now == snapshot || setValue(snapshot.value, error);
}
