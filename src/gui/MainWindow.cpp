// SPDX-License-Identifier: MIT
#include "gui/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelection>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>

#include "gui/FilterBarWidget.h"
#include "gui/ListViewModel.h"
#include "gui/QtText.h"

using controls::Control;
using controls::MenuItem;
using controls::PanelAutoSize;
using controls::SortOrder;

namespace {

// Renders the form's control models in Qt widgets and passes the window's events to the form's
// entries. The models have the last word: a user's action goes to the form or a model, and
// observer notices bring the outcome back to the widgets. Geometry travels in twips: FormResized
// writes the window's size into the form's model, the form places its controls, and ApplyLayout
// sets the widgets in pixels. The constructor builds widgets and menus before it observes the
// models, because the notice handlers use those widgets.
MouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return MouseButton::Left;
    }
}

} // namespace

MainWindow::MainWindow(frmMain &form, QWidget *parent)
    : QMainWindow(parent), form_(form), twips_(*this) {
    setObjectName("frmMain");
    setWindowIcon(QIcon(":/pennaroc/pennaroc.png"));
    BuildControls();
    BuildMenus();

    form_.Form.AddObserver(this);
    // ListViewModel has registered with the list earlier, in BuildControls. ApplySelection makes
    // its indexes through that model, so the model must have taken in a notice before the window
    // acts on it.
    form_.ListViewFiles.AddObserver(this);
    form_.Combo1.AddObserver(this);
    form_.StatusBar1.AddObserver(this);

    // The handlers are called directly once, to bring the new widgets to the state the models
    // already have.
    OnCaptionChanged();
    OnEntriesChanged();
    OnEnabledChanged();
    OnGridLinesChanged();
    OnSortChanged();
    for (int panel = 1; panel <= form_.StatusBar1.PanelCount(); ++panel) {
        OnPanelChanged(panel);
    }
}

MainWindow::~MainWindow() {
    // The child widgets die later, in the base class's destructor, and the filter bar and the list
    // model unregister themselves only then. The form must therefore still exist after this body
    // has run.
    for (MenuItem *item : boundItems_) {
        item->RemoveObserver(this);
    }
    form_.StatusBar1.RemoveObserver(this);
    form_.Combo1.RemoveObserver(this);
    form_.ListViewFiles.RemoveObserver(this);
    form_.Form.RemoveObserver(this);
}

void MainWindow::BuildControls() {
    // The controls get no Qt layout: the form computes their places and ApplyLayout sets them.
    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    setCentralWidget(client_);

    frame1_ = new QFrame(client_);
    frame1_->setObjectName("Frame1");
    frame1_->setFrameShape(QFrame::NoFrame);
    frame1_->setAutoFillBackground(true);
    QPalette framePalette = frame1_->palette();
    framePalette.setColor(QPalette::Window, framePalette.color(QPalette::Dark));
    frame1_->setPalette(framePalette);

    label1_ = new QLabel(ShownText(form_.Label1.Caption), frame1_);
    label1_->setObjectName("Label1");
    QFont labelFont("MS Sans Serif");
    labelFont.setPointSizeF(7.8);
    labelFont.setBold(true);
    label1_->setFont(labelFont);
    QPalette labelPalette = label1_->palette();
    labelPalette.setColor(QPalette::WindowText, labelPalette.color(QPalette::Base));
    label1_->setPalette(labelPalette);
    const Control &label = form_.Label1;
    label1_->setGeometry(twips_.ToPixelsX(label.Left), twips_.ToPixelsY(label.Top),
                         twips_.ToPixelsX(label.Width), twips_.ToPixelsY(label.Height));

    combo1_ = new QComboBox(frame1_);
    combo1_->setObjectName("Combo1");
    combo1_->setEditable(false);
    // The height of a combo box follows from its font and style, so here the widget informs the
    // model, in time for the form's first layout.
    form_.Combo1.Height = twips_.FromPixelsY(combo1_->sizeHint().height());
    // Qt emits activated only for a choice by the user. Setting the index from OnSelectionChanged
    // or OnEntriesChanged therefore does not come back to the model as a new choice.
    connect(combo1_, &QComboBox::activated, this,
            [this](int index) { form_.Combo1.SetListIndex(index); });

    pboxRight_ = new QWidget(frame1_);
    pboxRight_->setObjectName("PBoxRight");
    filterBar_ = new FilterBarWidget(form_, pboxRight_);
    form_.FilterBar1.Height = twips_.FromPixelsY(filterBar_->sizeHint().height());
    // Showing or hiding the bar does not resize the client area, so the resize path is run for it
    // explicitly.
    connect(filterBar_, &FilterBarWidget::VisibleChanged, this, &MainWindow::FormResized);

    listViewFiles_ = new QTableView(pboxRight_);
    listViewFiles_->setObjectName("ListViewFiles");
    listModel_ = new ListViewModel(form_.ListViewFiles, listViewFiles_);
    listViewFiles_->setModel(listModel_);
    listViewFiles_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listViewFiles_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listViewFiles_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listViewFiles_->setWordWrap(false);
    listViewFiles_->setTabKeyNavigation(false);
    listViewFiles_->verticalHeader()->hide();
    listViewFiles_->verticalHeader()->setDefaultSectionSize(listViewFiles_->fontMetrics().height() +
                                                            6);
    QHeaderView *header = listViewFiles_->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    const auto &columns = form_.ListViewFiles.ColumnHeaders();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        header->resizeSection(static_cast<int>(column), twips_.ToPixelsX(columns[column].Width));
    }
    // Qt counts sections from 0 and the form counts columns from 1, so a click on the first header
    // arrives as column 1.
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int section) { form_.ListViewFiles_ColumnClick(section + 1); });
    connect(listViewFiles_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Only the user's own selection goes on to the list. Dropped are the echo of
        // ApplySelection, marked by syncingSelection_, and what Qt does to the selection while a
        // notice of the list is applied.
        if (syncingSelection_ || listModel_->Applying()) {
            return;
        }
        std::vector<int> rows;
        for (const QModelIndex &index : listViewFiles_->selectionModel()->selectedRows()) {
            // The list selects by its own rows, which under a filter differ from the shown
            // positions. Qt's row 4 is shown position 5, and ShownRow(5) gives the list's row.
            rows.push_back(form_.ListViewFiles.ShownRow(index.row() + 1));
        }
        // While the flag is up, OnSelectionChanged does not write the list's selection back over
        // the one Qt has just made.
        syncingSelection_ = true;
        form_.ListViewFiles.SetSelectedRows(rows);
        syncingSelection_ = false;
    });
    // A scroll area receives its mouse events at the viewport, and indexAt expects viewport
    // coordinates too, so the filter belongs there and not on the table itself.
    listViewFiles_->viewport()->installEventFilter(this);

    statusBar1_ = new QStatusBar(client_);
    statusBar1_->setObjectName("StatusBar1");
    for (int panel = 1; panel <= form_.StatusBar1.PanelCount(); ++panel) {
        auto *label = new QLabel(statusBar1_);
        label->setObjectName(QString("StatusBar1Panel%1").arg(panel));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        // Each panel stretches up to its own width: a fixed panel then gives way to the
        // panels after it instead of running under them.
        statusBar1_->addWidget(label, 1);
        panels_.push_back(label);
    }
    // Only now, so that a resize finds every widget.
    client_->installEventFilter(this);
}

void MainWindow::BuildMenus() {
    for (const MenuNode &node : form_.MenuBar()) {
        menuBar()->addMenu(BuildMenu(node, menuBar()));
    }
    // The pop-up's own item is never shown in a menu bar, so only its items are bound.
    const MenuNode &popup = form_.PopupMenu();
    popupMenu_ = new QMenu(ShownText(popup.Item->Caption()), this);
    popupMenu_->setObjectName(ShownText(popup.Item->Name()));
    AddItems(popupMenu_, popup);
}

QMenu *MainWindow::BuildMenu(const MenuNode &node, QWidget *parent) {
    auto *menu = new QMenu(ShownText(node.Item->Caption()), parent);
    menu->setObjectName(ShownText(node.Item->Name()));
    // The title of a menu is an action as well. Binding it lets the model rename, disable or hide
    // the whole menu.
    BindAction(node, menu->menuAction());
    AddItems(menu, node);
    return menu;
}

void MainWindow::AddItems(QMenu *menu, const MenuNode &node) {
    for (const MenuNode &child : node.Children) {
        if (!child.Children.empty()) {
            menu->addMenu(BuildMenu(child, menu));
            continue;
        }
        // The action starts without a text, because BindAction ends in ApplyItem, which fills in
        // the caption.
        BindAction(child,
                   child.Item->IsSeparator() ? menu->addSeparator() : menu->addAction(QString()));
    }
}

void MainWindow::BindAction(const MenuNode &node, QAction *action) {
    MenuItem &item = *node.Item;
    action->setObjectName(ShownText(item.Name()));
    if (!item.Shortcut().empty()) {
        action->setShortcut(QKeySequence(ShownText(item.Shortcut())));
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (node.Click) {
        clicks_[action] = Binding{&item, node.Click};
        connect(action, &QAction::triggered, this, &MainWindow::ActionTriggered);
    }
    // Must be entered before the item is observed and applied, since ApplyItem looks the action up
    // here and at() throws for an unknown item.
    actions_[&item] = action;
    boundItems_.push_back(&item);
    item.AddObserver(this);
    ApplyItem(item);
}

// Works only as a slot: sender() names the action that fired, and clicks_ leads from it to the
// form's entry.
void MainWindow::ActionTriggered() {
    // Copied before the entry runs: a search pumps events, and other actions fire meanwhile.
    const Binding binding = clicks_.at(qobject_cast<QAction *>(sender()));
    (form_.*binding.Click)();
    // A checkable action ticks itself; the menu model has the last word.
    ApplyItem(*binding.Item);
}

void MainWindow::ApplyItem(const MenuItem &item) {
    QAction *action = actions_.at(&item);
    if (!item.IsSeparator()) {
        action->setText(ShownText(item.Caption()));
    }
    action->setEnabled(item.Enabled());
    action->setVisible(item.Visible());
    // Checkable follows the tick itself, so an unticked item appears as a plain entry without an
    // empty box.
    action->setCheckable(item.Checked());
    action->setChecked(item.Checked());
}

// Gives PlaceWindow the free area of each screen and the columns' first widths, then applies its
// answer. The frame can be met only roughly before the window is shown, so it is also kept in
// pendingFrame_ until the real margins are known.
void MainWindow::Restore(const RememberedWindow &remembered) {
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QScreen *pointerScreen = QGuiApplication::screenAt(QCursor::pos());
    if (!pointerScreen) {
        pointerScreen = QGuiApplication::primaryScreen();
    }
    std::vector<TwipsRect> areas;
    // Stays 0, the first area, when no screen in the list is the pointer's.
    std::size_t pointer = 0;
    for (const QScreen *screen : screens) {
        if (screen == pointerScreen) {
            pointer = areas.size();
        }
        areas.push_back(ToTwips(screen->availableGeometry()));
    }
    std::vector<int> firstWidths;
    for (const auto &column : form_.ListViewFiles.ColumnHeaders()) {
        // Taken from the model's headers, not from the header view, whose sections the user can
        // resize.
        firstWidths.push_back(column.Width);
    }
    const WindowPlacement placement = PlaceWindow(remembered, areas, pointer, firstWidths);

    QHeaderView *header = listViewFiles_->horizontalHeader();
    for (std::size_t column = 0; column < placement.ColumnWidths.size(); ++column) {
        header->resizeSection(static_cast<int>(column),
                              twips_.ToPixelsX(placement.ColumnWidths[column]));
    }
    const QRect frame = ToPixels(placement.Frame);
    // Qt places the frame at a position given before the window exists; its size is the
    // inside's until the window manager has framed the window.
    resize(frame.size());
    move(frame.topLeft());
    pendingFrame_ = frame;
    // Does nothing yet for a hidden or unframed window; event() then tries again as the window is
    // shown, moved or resized.
    FitPendingFrame();

    form_.SaveDialog.LastFolder = remembered.SaveFolder;
    form_.LastSearchFolder = remembered.SearchFolder;
}

RememberedWindow MainWindow::Remembered() const {
    // After a close the answer is the snapshot taken in closeEvent, so later changes to the window
    // or the form no longer affect it.
    return closedAs_ ? *closedAs_ : Current();
}

RememberedWindow MainWindow::Current() const {
    RememberedWindow remembered;
    // A maximised window keeps the frame it comes back to.
    remembered.Frame = ToTwips(normalGeometry().marginsAdded(FrameMargins()));
    const QHeaderView *header = listViewFiles_->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        remembered.ColumnWidths.push_back(twips_.FromPixelsX(header->sectionSize(column)));
    }
    remembered.SaveFolder = form_.SaveDialog.LastFolder;
    remembered.SearchFolder = form_.LastSearchFolder;
    return remembered;
}

TwipsRect MainWindow::ToTwips(const QRect &pixels) const {
    return {twips_.FromPixelsX(pixels.left()), twips_.FromPixelsY(pixels.top()),
            twips_.FromPixelsX(pixels.width()), twips_.FromPixelsY(pixels.height())};
}

QRect MainWindow::ToPixels(const TwipsRect &twips) const {
    return {twips_.ToPixelsX(twips.Left), twips_.ToPixelsY(twips.Top),
            twips_.ToPixelsX(twips.Width), twips_.ToPixelsY(twips.Height)};
}

QMargins MainWindow::FrameMargins() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    // QRect's right and bottom are the last pixel inside, in both rectangles, so the differences
    // are exact: an outer right of 703 and an inner right of 699 give a margin of 4.
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void MainWindow::FitPendingFrame() {
    const QMargins margins = FrameMargins();
    // Margins of zero are taken to mean that the window manager has not framed the window yet, so
    // the frame stays pending.
    if (!pendingFrame_ || !isVisible() || margins.isNull()) {
        return;
    }
    const QRect frame = *pendingFrame_;
    // Cleared before the window is resized and moved, because those events come back through
    // event() and would start the fitting again. A maximised or full-screen window drops the
    // pending frame without using it.
    pendingFrame_.reset();
    if (!isMaximized() && !isFullScreen()) {
        // The size set by resize leaves out the frame, while move places the frame itself. A frame
        // of 800 by 600 with margins of 4 left, 30 top, 4 right and 4 bottom needs an inside of
        // 792 by 566.
        resize(frame.size().shrunkBy(margins));
        move(frame.topLeft());
    }
}

bool MainWindow::event(QEvent *event) {
    // The base class goes first, so that the geometry read below already reflects this event.
    const bool handled = QMainWindow::event(event);
    // The window manager tells its frame by moving the window into it.
    if (pendingFrame_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                          event->type() == QEvent::Show)) {
        FitPendingFrame();
    }
    return handled;
}

void MainWindow::FormResized() {
    auto &model = form_.Form;
    model.Minimised = isMinimized();
    // A minimised window has no useful size, so the model keeps the last real one. The form is
    // still told, and finds the state in Minimised.
    if (!model.Minimised) {
        const QRect outer = frameGeometry();
        model.Left = twips_.FromPixelsX(outer.left());
        model.Top = twips_.FromPixelsY(outer.top());
        model.Width = twips_.FromPixelsX(outer.width());
        model.Height = twips_.FromPixelsY(outer.height());
        // Width and Height describe the whole frame, ScaleWidth and ScaleHeight the client area
        // inside it. They are separate measurements, and all must be written before Form_Resize
        // runs.
        model.ScaleWidth = twips_.FromPixelsX(client_->width());
        model.ScaleHeight = twips_.FromPixelsY(client_->height());
    }
    form_.Form_Resize();
    if (!model.Minimised) {
        ApplyLayout();
    }
}

void MainWindow::ApplyLayout() {
    auto place = [this](QWidget *widget, const Control &control, int height) {
        widget->setGeometry(twips_.ToPixelsX(control.Left), twips_.ToPixelsY(control.Top),
                            twips_.ToPixelsX(control.Width), height);
    };
    place(frame1_, form_.Frame1, twips_.ToPixelsY(form_.Frame1.Height));
    // The combo box takes its hinted height in pixels, which spares it the rounding of a trip
    // through twips.
    place(combo1_, form_.Combo1, combo1_->sizeHint().height());
    place(pboxRight_, form_.PBoxRight, twips_.ToPixelsY(form_.PBoxRight.Height));
    place(filterBar_, form_.FilterBar1, twips_.ToPixelsY(form_.FilterBar1.Height));
    place(listViewFiles_, form_.ListViewFiles, twips_.ToPixelsY(form_.ListViewFiles.Height));
    const int barHeight = twips_.ToPixelsY(form_.StatusBar1.Height);
    // Anchored to the lower edge in pixels, so rounding leaves no gap: with a client height of 500
    // and a bar of 25, it begins at 475.
    statusBar1_->setGeometry(0, client_->height() - barHeight, client_->width(), barHeight);
}

void MainWindow::ApplySelection() {
    // One range per run of selected rows, and the old selection cleared first: Qt compares an
    // old and a new selection range against range, which for scattered rows is quadratic.
    QItemSelection selection;
    const auto &list = form_.ListViewFiles;
    const int last = listModel_->columnCount() - 1;
    const auto selected = [&list](int position) {
        return list.ListItems(list.ShownRow(position)).Selected;
    };
    // With shown positions 2, 3 and 5 selected, this makes two ranges in Qt's count: rows 1 to 2
    // and row 4 alone. The inner loop stops at the last row of a run, and the outer one goes on
    // from there.
    for (int position = 1; position <= list.ShownCount(); ++position) {
        if (!selected(position)) {
            continue;
        }
        const int first = position;
        while (position < list.ShownCount() && selected(position + 1)) {
            ++position;
        }
        selection.select(listModel_->index(first - 1, 0), listModel_->index(position - 1, last));
    }
    // Clearing and selecting each emit selectionChanged. Without the flag, the clearing alone
    // would come back as a user's choice and empty the list's selection.
    syncingSelection_ = true;
    QItemSelectionModel *model = listViewFiles_->selectionModel();
    // An equal selection is left alone, which avoids needless signals and repainting.
    if (model->selection() != selection) {
        model->clearSelection();
        model->select(selection, QItemSelectionModel::Select);
    }
    syncingSelection_ = false;
}

void MainWindow::ApplySortIndicator() {
    const auto &list = form_.ListViewFiles;
    QHeaderView *header = listViewFiles_->horizontalHeader();
    header->setSortIndicatorShown(list.Sorted());
    // SortKey is passed on unchanged as Qt's section, so it counts from 0, unlike the column
    // number given to ListViewFiles_ColumnClick. The arrow only displays the order; the rows
    // already come sorted from the list.
    header->setSortIndicator(list.SortKey(), list.Order() == SortOrder::Ascending
                                                 ? Qt::AscendingOrder
                                                 : Qt::DescendingOrder);
}

void MainWindow::ForwardMouse(QEvent *event) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint at = mouse->position().toPoint();
    const int x = twips_.FromPixelsX(at.x());
    const int y = twips_.FromPixelsY(at.y());
    // Buttons other than the right and the middle one reach the form as Left.
    const MouseButton button = ButtonOf(mouse->button());
    // Kept while the form's entry runs, so that a pop-up menu it asks for opens where the button
    // event happened, even if the pointer has moved on since.
    mouseAt_ = mouse->globalPosition().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
        form_.ListViewFiles_MouseDown(button, x, y);
    } else {
        const QModelIndex hit = listViewFiles_->indexAt(at);
        // Below the last row there is no valid index, and the form gets 0. A hit on Qt's row 6 is
        // reported as 7.
        form_.ListViewFiles_MouseUp(button, x, y, hit.isValid() ? hit.row() + 1 : 0);
    }
    // From here on a pop-up request falls back to the pointer's current position.
    mouseAt_.reset();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        FormResized();
    } else if (watched == listViewFiles_->viewport() &&
               (event->type() == QEvent::MouseButtonPress ||
                event->type() == QEvent::MouseButtonRelease)) {
        // The form sees a press before the table does, so the selection is still the old one at
        // that moment. The event is not consumed and then reaches the table as usual.
        ForwardMouse(event);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // Minimising and restoring need not resize the client area, so the change of state itself also
    // triggers the layout.
    if (event->type() == QEvent::WindowStateChange) {
        FormResized();
    }
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // A refused close leaves the window open. Once the search has ended, the form can ask again
    // through OnCloseRequested, which leads back here.
    if (!form_.Form_QueryUnload()) {
        event->ignore();
        return;
    }
    form_.Form_Unload();
    // Taken after Form_Unload, so that folders changed by that entry are included, and before the
    // accepted event hides the window whose frame is measured.
    closedAs_ = Current();
    event->accept();
}

void MainWindow::OnCaptionChanged() {
    setWindowTitle(ShownText(form_.Form.Caption()));
}

void MainWindow::OnPopupMenu(const std::string &menuName) {
    if (menuName == form_.PopupMenu().Item->Name()) {
        // popup returns at once instead of waiting for a choice, so the form's mouse entry
        // finishes while the menu is still open.
        popupMenu_->popup(mouseAt_.value_or(QCursor::pos()));
    }
}

void MainWindow::OnCloseRequested() {
    close();
}

void MainWindow::OnReset() {
    // Qt drops its selection when a model is reset, so it is rebuilt here from the list's.
    ApplySelection();
}

void MainWindow::OnSelectionChanged() {
    // The list and the combo box both report through this one method, and nothing tells which of
    // them called, so both widgets are brought up to date.
    if (!syncingSelection_) {
        ApplySelection();
    }
    combo1_->setCurrentIndex(form_.Combo1.ListIndex());
}

void MainWindow::OnSortChanged() {
    ApplySortIndicator();
    ApplySelection();
}

void MainWindow::OnLayoutChanged(const std::vector<int> & /*moved*/) {
    ApplySelection();
}

void MainWindow::OnGridLinesChanged() {
    listViewFiles_->setShowGrid(form_.ListViewFiles.GridLines());
}

void MainWindow::OnEntriesChanged() {
    // Clearing and refilling would otherwise signal passing index changes that nobody chose.
    const QSignalBlocker blocker(combo1_);
    combo1_->clear();
    for (int index = 0; index < form_.Combo1.ListCount(); ++index) {
        combo1_->addItem(ShownText(form_.Combo1.List(index)));
    }
    // Set after the loop, because Qt makes the first entry added to an empty combo box the current
    // one.
    combo1_->setCurrentIndex(form_.Combo1.ListIndex());
}

void MainWindow::OnEnabledChanged() {
    combo1_->setEnabled(form_.Combo1.Enabled());
}

void MainWindow::OnPanelChanged(int panel) {
    const auto &model = form_.StatusBar1.Panels(panel);
    // Panels count from 1 and the vector from 0; at() throws for a panel that has no label.
    QLabel *label = panels_.at(static_cast<std::size_t>(panel - 1));
    label->setText(ShownText(model.Text));
    label->setVisible(!model.Text.empty()); // an empty panel would show as a bare frame
    if (model.AutoSize == PanelAutoSize::Contents) {
        // No wider than its text: the layout reads the text's width when it next runs, not at
        // every change (a search changes it per folder, and measuring it each time doubled
        // the search's cost in the window).
        label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        // Lifts the limit that the other branch sets, in case the panel had a fixed width before.
        label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        // Its text claims no room, so it is clipped where the next panel begins.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setMaximumWidth(twips_.ToPixelsX(model.Width));
    }
}

void MainWindow::OnMenuItemChanged(const MenuItem &item) {
    ApplyItem(item);
}
