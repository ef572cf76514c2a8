// SPDX-License-Identifier: MIT
#include "form/WindowStates.h"

#include <optional>

#include "form/frmMain.h"

namespace {

// An empty optional means "leave as it is", which differs from false, "disable". The caption has
// no such third case: false leaves it alone.
struct StateRow {
    std::optional<bool> Save; // "&Save" and "Save &As..."
    std::optional<bool> StopSearch;
    std::optional<bool> Open;
    std::optional<bool> Combo;
    bool UnnamedCaption;
};

constexpr const char *UnnamedCaption = "Corvane Pennaroc - Unnamed";

// The values follow the field order of StateRow, so reordering the fields changes the table.
// SearchEnded, for example, enables both save commands, disables stop and the combo, and doesn't
// touch "Open".
StateRow RowOf(WindowState state) {
    switch (state) {
    case WindowState::StartUp:
    case WindowState::New:
        return {false, false, true, true, true};
    case WindowState::SearchStarted:
        return {true, true, std::nullopt, false, true};
    case WindowState::SearchEnded:
        return {true, false, std::nullopt, false, false};
    case WindowState::Opened:
        return {true, std::nullopt, false, false, false};
    }
    // A value outside the enumeration gives an empty row, and ApplyWindowState then changes
    // nothing.
    return {};
}

} // namespace

void ApplyWindowState(frmMain &form, WindowState state) {
    const StateRow row = RowOf(state);
    if (row.Save) {
        form.mnuSave.SetEnabled(*row.Save);
        form.mnuSaveAs.SetEnabled(*row.Save);
    }
    if (row.StopSearch) {
        form.mnuStopDocumentsSearch.SetEnabled(*row.StopSearch);
    }
    if (row.Open) {
        form.mnuOpen.SetEnabled(*row.Open);
    }
    if (row.Combo) {
        form.Combo1.SetEnabled(*row.Combo);
    }
    if (row.UnnamedCaption) {
        form.Form.SetCaption(UnnamedCaption);
    }
}
