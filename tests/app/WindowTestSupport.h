#pragma once
// The main window without its launch, and the open dialog answered as a user would:
// by typing a path into its file name field.

#include "app/QVMainWindow.h"
#include "platform/appkit/NSImage.h"
#include "platform/ui/NSImageView.h"

#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct SeenOpenDialog {
    QString title;
    QString directory;
    QStringList nameFilters;
    bool qtsOwn = false;  // Qt's own dialog, not the desktop's
};

// Answers each open dialog in turn with the next answer: a path typed into the file
// name field and Return, or "<Escape>". A dialog beyond the answers is cancelled.
class OpenDialogAnswerer : public QObject {
public:
    explicit OpenDialogAnswerer(QStringList answers);
    const std::vector<SeenOpenDialog>& seen() const { return seen_; }

private:
    void poll();

    QStringList answers_;
    std::vector<SeenOpenDialog> seen_;
    QTimer timer_;
};

// A PNG file of a pattern picture; its path.
std::string writePicture(const std::string& path, std::size_t width, std::size_t height, std::uint8_t seed);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    NSImageView* well(const char* name) const;
    QString text(const char* label) const;
    QString status() const;
    QWidget* window() const { return interface_.window.get(); }

    NSMainInterface interface_;
};
