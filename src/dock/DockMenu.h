#pragma once
// The Dock's context menu: "Open Trash Editor" and "Quit".

#include <QMenu>
#include <memory>
#include <string>

class QMessageBox;

// Where "Open Trash Editor" asks for an editor: the running session's request FIFO
// when the Dock runs in a session, else the editor installed beside the Dock. With
// neither the entry is disabled.
struct DockEditorRoute {
    std::string sessionRequests;  // the FIFO's path, or empty outside a session
    std::string installedEditor;  // the editor's fixed path; used when it is an executable file
};

class DockMenu : public QMenu {
    Q_OBJECT
public:
    explicit DockMenu(DockEditorRoute route, QWidget* parent = nullptr);
    ~DockMenu() override;

    QAction* openEditorAction() const { return openEditor_; }
    QAction* quitAction() const { return quit_; }
    // The alert shown when the last request for an editor failed, or null.
    QMessageBox* failureAlert() const { return failure_.get(); }

private:
    void updateEntries();
    void openEditor();
    void showFailure(const QString& reason);

    DockEditorRoute route_;
    QAction* openEditor_;  // children of the menu
    QAction* quit_;
    std::unique_ptr<QMessageBox> failure_;
};
