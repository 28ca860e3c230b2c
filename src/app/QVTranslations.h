#pragma once
// The editor's texts in the user's language (QLocale's reading of LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG; the locale need not be generated): its own catalogue,
// trash-editor_<language>.qm, from the installed translations folder or, in the build
// tree, from translations/ beside the executable; and Qt's own (qtbase_<language>.qm,
// the standard dialogs' buttons) where Qt's translations are installed. English, the
// source language, needs none. Also names the alerts' windows after the application.

#include <string>
#include <vector>

// Installs the translators into the running application (made here if there is none
// yet), once; later calls do nothing. The catalogue is looked for in `folders` in
// turn, by default QVTranslationFolders().
void QVInstallTranslations();
void QVInstallTranslations(const std::vector<std::string>& folders);
// The installed folder, then translations/ beside the executable.
std::vector<std::string> QVTranslationFolders();
// The language whose catalogue was loaded ("de", "fr"), or empty when the texts are the
// English source ones.
std::string QVLoadedLanguage();
