#pragma once
// The Dock's texts in the user's language: its own catalogue "Dock_<language>.qm", from
// the first of the given folders that has one, and Qt's own for the buttons of its
// message boxes.

#include <QCoreApplication>
#include <string>
#include <vector>

// Where the Dock looks: the translations folder in its own bundle's Contents folder
// `contents` (the copy in the user's root; beside Resources, which holds the Trash
// pictures alone), then the installed bundle's, whose path is fixed when it is built,
// for a root laid out before its catalogues existed.
std::vector<std::string> dockTranslationFolders(const std::string& contents);

// Installs the translators into `application`, which owns them; returns the language
// of the Dock's own catalogue, or an empty string when none matched.
QString installDockTranslations(QCoreApplication& application, const std::vector<std::string>& folders);
