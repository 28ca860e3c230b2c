/*
 * Reads and writes one string key of a GSettings schema that is named at construction. Each read
 * or write opens the settings anew through openSettings, which turns a missing schema or key into
 * words. Writes must then pass canStore, which refuses storage that would not last, and end in
 * finishWrite, which reports a locked key or waits until the change is handed over. A snapshot
 * keeps apart a value the user set and the schema's default, so that a restore can reset the key
 * instead of pinning the default.
 */
#include "desktop/settings/QVGSettingsIconTheme.h"

#include "desktop/settings/QVSessionBus_p.h"
#include "desktop/settings/QVThemeName.h"

#include <cstring>

namespace {

// Lookups in GSettings return counted references; these deleters let unique_ptr drop them on every
// early return.
struct SchemaUnref {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
struct SchemaKeyUnref {
    void operator()(GSettingsSchemaKey* key) const { g_settings_schema_key_unref(key); }
};

// The settings of the schema, checked before GSettings sees them: g_settings_new
// aborts the process on a schema or key it does not know.
QVGObject<GSettings> openSettings(const std::string& schemaId, std::string& error)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();  // not ours to free
    // TRUE also searches the parent sources, so a schema installed system-wide is found behind one
    // in the user's folder. The source itself is null when no schemas are installed at all.
    std::unique_ptr<GSettingsSchema, SchemaUnref> schema(
        source ? g_settings_schema_source_lookup(source, schemaId.c_str(), TRUE) : nullptr);
    if (!schema) {
        error = "the GSettings schema " + schemaId + " is not installed";
        return nullptr;
    }
    // This check has to come before g_settings_schema_get_key, which treats an unknown key as a
    // programming error.
    if (!g_settings_schema_has_key(schema.get(), QVGSettingsIconTheme::kKey)) {
        error = "the GSettings schema " + schemaId + " has no key " + QVGSettingsIconTheme::kKey;
        return nullptr;
    }
    const std::unique_ptr<GSettingsSchemaKey, SchemaKeyUnref> key(
        g_settings_schema_get_key(schema.get(), QVGSettingsIconTheme::kKey));
    // g_settings_get_string and g_settings_set_string are only valid on a key of type string, so
    // another type is turned away here.
    if (!g_variant_type_equal(g_settings_schema_key_get_value_type(key.get()), G_VARIANT_TYPE_STRING)) {
        error = "the key " + schemaId + " " + QVGSettingsIconTheme::kKey + " does not hold a string";
        return nullptr;
    }
    // The two nulls choose the default backend and the path the schema itself declares.
    return QVGObject<GSettings>(g_settings_new_full(schema.get(), nullptr, nullptr));
}

// Writes through dconf go over the session bus, which dconf would autolaunch; the
// memory backend, GSettings' last resort, keeps nothing past our exit.
bool canStore(GSettings* settings, std::string& error)
{
    GSettingsBackend* backend = nullptr;
    // g_object_get hands over a new reference to the backend, which `held` releases.
    g_object_get(settings, "backend", &backend, nullptr);
    const QVGObject<GSettingsBackend> held(backend);
    // The backend is known by its type name because dconf's type comes from a module loaded at run
    // time, with no symbol to compare against.
    const char* type = backend ? G_OBJECT_TYPE_NAME(backend) : "";
    if (std::strcmp(type, "GMemorySettingsBackend") == 0) {
        error = "GSettings has no storage here (is dconf installed?): a change would not last";
        return false;
    }
    if (std::strcmp(type, "DConfSettingsBackend") == 0) error = QVSessionBusAddressProblem();
    // `error` must be empty on entry: for a backend other than these two nothing is written to it,
    // and its emptiness is the answer.
    return error.empty();
}

bool finishWrite(gboolean written, const std::string& schemaId, std::string& error)
{
    if (!written) {
        error = "the key " + schemaId + " " + QVGSettingsIconTheme::kKey + " is locked";
        return false;
    }
    // GSettings writes are asynchronous; without this wait a program that exits soon after could
    // lose the change.
    g_settings_sync();
    return true;
}

}  // namespace

QVGSettingsIconTheme::QVGSettingsIconTheme(std::string schemaId, std::string id)
    : schemaId_(std::move(schemaId)), id_(std::move(id))
{
}

std::string QVGSettingsIconTheme::description() const { return "gsettings " + schemaId_ + " " + kKey; }

std::optional<std::string> QVGSettingsIconTheme::currentTheme(std::string& error)
{
    const QVGObject<GSettings> settings = openSettings(schemaId_, error);
    if (!settings) return {};
    gchar* value = g_settings_get_string(settings.get(), kKey);
    std::string theme(value);
    g_free(value);
    return theme;
}

std::optional<QVSettingSnapshot> QVGSettingsIconTheme::snapshot(std::string& error)
{
    const QVGObject<GSettings> settings = openSettings(schemaId_, error);
    if (!settings) return {};
    // Unlike g_settings_get_string, this does not fall back to the schema's default: null means
    // the user never set the key.
    const QVGVariant user(g_settings_get_user_value(settings.get(), kKey));
    // An empty snapshot is a success with `present` false, whereas the empty optional above means
    // the settings could not be opened.
    if (!user) return QVSettingSnapshot{};
    return QVSettingSnapshot{true, g_variant_get_string(user.get(), nullptr)};
}

bool QVGSettingsIconTheme::setTheme(const std::string& theme, std::string& error)
{
    error = QVThemeNameProblem(theme);
    if (!error.empty()) return false;
    const QVGObject<GSettings> settings = openSettings(schemaId_, error);
    if (!settings || !canStore(settings.get(), error)) return false;
    return finishWrite(g_settings_set_string(settings.get(), kKey, theme.c_str()), schemaId_, error);
}

bool QVGSettingsIconTheme::restore(const QVSettingSnapshot& snapshot, std::string& error)
{
    // The user's own value goes back as it was; GVariant only needs it to be UTF-8.
    if (snapshot.present && !g_utf8_validate(snapshot.value.data(), static_cast<gssize>(snapshot.value.size()), nullptr)) {
        error = "the saved theme name is not valid UTF-8";
        return false;
    }
    const QVGObject<GSettings> settings = openSettings(schemaId_, error);
    if (!settings || !canStore(settings.get(), error)) return false;
    if (snapshot.present)
        return finishWrite(g_settings_set_string(settings.get(), kKey, snapshot.value.c_str()), schemaId_, error);
    // A reset returns no result to check, hence the TRUE passed on; the call to finishWrite is
    // still needed for its sync.
    g_settings_reset(settings.get(), kKey);
    return finishWrite(TRUE, schemaId_, error);
}
