#pragma once
// Internal: the settings files of the file backends (kdeglobals, settings.ini, the
// xsettingsd file), read with a bound and replaced atomically.

#include <string>

// A keys file larger than this is not the user's setting but something hostile or
// broken: it is refused rather than read.
inline constexpr std::size_t kQVSettingsFileMaxLength = std::size_t{1} << 20;

enum class QVFileRead { read, missing, failed };

// The file's bytes into `bytes`; `missing` when there is no file; `failed` with
// `error` in words when it cannot be read, is not a regular file or is too large.
QVFileRead QVReadSettingsFile(const std::string& path, std::string& bytes, std::string& error);
// Replaces the file atomically, making its folder first where needed.
bool QVWriteSettingsFile(const std::string& path, const std::string& bytes, std::string& error);
// Removes the file; no file is success too.
bool QVRemoveSettingsFile(const std::string& path, std::string& error);
// $<variable> (none: null) when it holds an absolute path, else $HOME/<homeSubfolder>;
// empty when neither is known.
std::string QVUserFolder(const char* variable, const char* homeSubfolder);
