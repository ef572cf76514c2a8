// SPDX-License-Identifier: MIT
#pragma once
// The document list as a comctl32 list view in report style over the form's list model: the
// control asks for the texts and check boxes of the rows it paints (owner data), so a list of
// any length costs only its visible rows. Its selection and the model's are kept the same
// both ways; header clicks and mouse clicks go to the form's entries.
#include <vector>

#include "form/frmMain.h"
#include "win32gui/PixelScale.h"
#include "win32gui/Win32Gui.h"

class DocumentListView : private controls::ListViewObserver {
  public:
    DocumentListView(frmMain &form, HWND parent, int id, const PixelScale &scale);
    ~DocumentListView() override;
    DocumentListView(const DocumentListView &) = delete;
    DocumentListView &operator=(const DocumentListView &) = delete;

    HWND Handle() const { return list_; }
    // A notification of the control to its parent.
    LRESULT Notify(const NMHDR &header);
    // In twips, column 0 first.
    std::vector<int> ColumnWidths() const;
    void SetColumnWidths(const std::vector<int> &twips);

  private:
    void GetDisplayInfo(NMLVDISPINFOW &info);
    void ReadSelection();
    void ApplySelection();
    void ApplyCount();
    void ApplySortIndicator();
    void Click(MouseButton button, POINT at);

    void OnReset() override;
    void OnRowsRemoved(int first, int count) override;
    void OnRowChanged(int row) override;
    void OnCheckChanged(int row) override;
    void OnSelectionChanged() override;
    void OnLayoutChanged(const std::vector<int> &moved) override;
    void OnSortChanged() override;
    void OnGridLinesChanged() override;

    frmMain &form_;
    const PixelScale &scale_;
    HWND list_ = nullptr;
    // The control's own changes of the selection, while the model's are being applied to it.
    bool applying_ = false;
    bool reading_ = false;
    std::wstring text_; // the text last handed to the control, alive until its next request
};
