// SPDX-License-Identifier: MIT
#pragma once
// The Qt view of frmMain: renders the form's control models and forwards the window's
// events to the form's entries. Layout values come from the form, in twips.
#include <QMainWindow>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "form/RememberedWindow.h"
#include "form/frmMain.h"
#include "gui/Twips.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QStatusBar;
class QTableView;
class ListViewModel;
class FilterBarWidget;

class MainWindow : public QMainWindow,
                   private controls::FormObserver,
                   private controls::ListViewObserver,
                   private controls::ComboBoxObserver,
                   private controls::StatusBarObserver,
                   private controls::MenuItemObserver {
    Q_OBJECT
  public:
    explicit MainWindow(frmMain &form, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Before the window shows: its frame and column widths as the user left them where they
    // fit the screens, the first ones otherwise; its dialogs' folders as last used.
    void Restore(const RememberedWindow &remembered);
    // What the next run restores: the window as it was when it closed, or as it is.
    RememberedWindow Remembered() const;
    const Twips &Scale() const { return twips_; }

  protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void BuildControls();
    void BuildMenus();
    QMenu *BuildMenu(const MenuNode &node, QWidget *parent);
    void AddItems(QMenu *menu, const MenuNode &node);
    void BindAction(const MenuNode &node, QAction *action);
    void ActionTriggered();
    void ApplyItem(const controls::MenuItem &item);

    RememberedWindow Current() const;
    TwipsRect ToTwips(const QRect &pixels) const;
    QRect ToPixels(const TwipsRect &twips) const;
    void FitPendingFrame();
    QMargins FrameMargins() const;
    void FormResized();
    void ApplyLayout();
    void ApplySelection();
    void ApplySortIndicator();
    void ForwardMouse(QEvent *event);

    void OnCaptionChanged() override;
    void OnPopupMenu(const std::string &menuName) override;
    void OnCloseRequested() override;
    void OnReset() override;
    void OnSelectionChanged() override; // from both the list and the drop-down
    void OnSortChanged() override;
    void OnLayoutChanged(const std::vector<int> &moved) override;
    void OnGridLinesChanged() override;
    void OnEntriesChanged() override;
    void OnEnabledChanged() override;
    void OnPanelChanged(int panel) override;
    void OnMenuItemChanged(const controls::MenuItem &item) override;

    frmMain &form_;
    Twips twips_;
    QWidget *client_ = nullptr;
    QFrame *frame1_ = nullptr;
    QLabel *label1_ = nullptr;
    QComboBox *combo1_ = nullptr;
    QWidget *pboxRight_ = nullptr;
    FilterBarWidget *filterBar_ = nullptr;
    QTableView *listViewFiles_ = nullptr;
    ListViewModel *listModel_ = nullptr;
    QStatusBar *statusBar1_ = nullptr;
    std::vector<QLabel *> panels_;
    QMenu *popupMenu_ = nullptr;
    std::map<const controls::MenuItem *, QAction *> actions_;
    std::vector<controls::MenuItem *> boundItems_;
    struct Binding {
        controls::MenuItem *Item = nullptr;
        void (frmMain::*Click)() = nullptr;
    };
    std::map<const QAction *, Binding> clicks_;
    bool syncingSelection_ = false;
    // Where the mouse event being forwarded happened, on the screen; a pop-up it asks for
    // shows there.
    std::optional<QPoint> mouseAt_;
    // The frame the window was placed in, until the window manager's frame is known: only
    // then can the inside be given the size that makes the frame this size.
    std::optional<QRect> pendingFrame_;
    // Taken while the window is still framed: once closed, its place is no longer known.
    std::optional<RememberedWindow> closedAs_;
};
