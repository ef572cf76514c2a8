// SPDX-License-Identifier: MIT
#pragma once
// The Qt item model over a ListView model: it shows the list's shown rows, applies the list's
// notices and never changes the list. Check boxes are shown but not user-checkable, so Qt
// never toggles them. A reorder or a filter moves Qt's persistent indexes with their rows, so
// the current and the selected rows stay the same documents.
#include <QAbstractTableModel>

#include "controls/ListView.h"

class ListViewModel : public QAbstractTableModel, private controls::ListViewObserver {
    Q_OBJECT
  public:
    explicit ListViewModel(controls::ListView &list, QObject *parent = nullptr);
    ~ListViewModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // A notice of the list is being applied: what Qt's selection does meanwhile is Qt's own
    // bookkeeping, not the user's choice, and the list's selection is already right.
    bool Applying() const { return applying_ > 0; }

  private:
    void OnReset() override;
    void OnRowsRemoved(int first, int count) override;
    void OnRowChanged(int row) override;
    void OnCheckChanged(int row) override;
    void OnLayoutAboutToChange() override;
    void OnLayoutChanged(const std::vector<int> &moved) override;

    controls::ListView &list_;
    // The rows Qt knows of; a removal notice arrives after the list has changed.
    int rows_ = 0;
    int applying_ = 0;
};
