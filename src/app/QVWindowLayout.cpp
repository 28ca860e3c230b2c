#include "app/QVWindowLayout.h"

#include "app/QVWindowTexts.h"
#include "ui_QVMainWindow.h"

#include <QFontMetrics>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace {

// The widest of the columns' contents: every column gets it, so that a longer button
// title or caption in one panel cannot make that panel's columns wider.
int commonColumnWidth(const Ui::QVMainWindow& ui)
{
    int width = 0;
    for (QWidget* cell : std::initializer_list<QWidget*>{
             ui.currentLabel, ui.backupLabel, ui.currentImage, ui.backupImage, ui.makeBackupButton, ui.restoreButton,
             ui.fullLabel, ui.emptyLabel, ui.fullImage, ui.emptyImage, ui.defaultPicturesButton, ui.setIconButton})
        width = std::max(width, cell->sizeHint().width());
    for (QLabel* caption : {ui.fullCaption, ui.emptyCaption})
        width = std::max(width, caption->fontMetrics().horizontalAdvance(QVWindowTexts::widestCaption()) +
                                    2 * caption->margin() + 2);
    return width;
}

}  // namespace

void QVLayOutMainWindow(QMainWindow& window, Ui::QVMainWindow& ui)
{
    for (NSImageView* well : {ui.currentImage, ui.backupImage, ui.fullImage, ui.emptyImage})
        well->setFixedSize(well->sizeForPictureArea(kWellPictureArea));
    ui.dockGrid->setAlignment(ui.currentImage, Qt::AlignCenter);
    ui.dockGrid->setAlignment(ui.backupImage, Qt::AlignCenter);
    ui.newGrid->setAlignment(ui.fullImage, Qt::AlignCenter);
    ui.newGrid->setAlignment(ui.emptyImage, Qt::AlignCenter);

    // A caption's length must not widen its column; the column makes room for the
    // widest one expected.
    for (QLabel* caption : {ui.fullCaption, ui.emptyCaption})
        caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    const int column = commonColumnWidth(ui);
    for (QGridLayout* grid : {ui.dockGrid, ui.newGrid})
        for (int c = 0; c < 2; ++c) {
            grid->setColumnMinimumWidth(c, column);
            grid->setColumnStretch(c, 1);
        }
    // The Dock's panel has no captions: a space as high keeps its buttons level with
    // those of the New Trash panel.
    // (A widget, not a spacer item: the grid puts its spacing around widgets only.)
    auto space = std::make_unique<QWidget>();
    space->setObjectName(QStringLiteral("dockCaptionSpace"));
    space->setFixedHeight(ui.fullCaption->sizeHint().height());
    ui.dockGrid->addWidget(space.release(), 2, 0, 1, 2);  // the group owns what its layout holds

    // A group's title wider than its columns would widen that group alone.
    const int group = std::max(ui.dockGroup->minimumSizeHint().width(), ui.newGroup->minimumSizeHint().width());
    ui.dockGroup->setMinimumWidth(group);
    ui.newGroup->setMinimumWidth(group);
    ui.columns->setStretch(ui.columns->indexOf(ui.dockGroup), 0);
    ui.columns->setStretch(ui.columns->indexOf(ui.newGroup), 0);

    window.setMinimumSize(window.minimumSizeHint());
    window.resize(window.sizeHint().expandedTo(window.minimumSize()));
}
