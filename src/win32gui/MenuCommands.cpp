// SPDX-License-Identifier: MIT
#include "win32gui/MenuCommands.h"

#include <string>

#include "win32gui/Shortcut.h"
#include "win32gui/ShownText.h"

namespace {

// Below the ids the child windows use, above those of the system menu.
constexpr UINT FirstCommand = 1000;

} // namespace

// Each entry is appended with an empty text, which Bind then fills in through Apply. The
// accelerator table comes last, when the bar's and the pop-up's items have all added their
// shortcuts; without shortcuts it stays null, as a table cannot be empty.
MenuCommands::MenuCommands(frmMain &form) : form_(form), nextCommand_(FirstCommand) {
    bar_ = CreateMenu();
    UINT position = 0;
    for (const MenuNode &node : form_.MenuBar()) {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(bar_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu), L"");
        Bind(node, bar_, position++, true);
        AddItems(menu, node, false);
    }
    // The pop-up's own item is never shown in a menu, so only its items are bound.
    popup_ = CreatePopupMenu();
    AddItems(popup_, form_.PopupMenu(), false);
    accelerators_ = accels_.empty()
                        ? nullptr
                        : CreateAcceleratorTableW(accels_.data(), static_cast<int>(accels_.size()));
}

// The form's items must still exist here, as they are asked to drop this observer. A bar attached
// to a window is destroyed along with that window, so it is deleted here only if AttachTo never
// ran; the pop-up belongs to no window.
MenuCommands::~MenuCommands() {
    for (controls::MenuItem *item : observed_)
        item->RemoveObserver(this);
    if (accelerators_)
        DestroyAcceleratorTable(accelerators_);
    DestroyMenu(popup_);
    if (!window_)
        DestroyMenu(bar_);
}

void MenuCommands::AttachTo(HWND window) {
    window_ = window;
    SetMenu(window_, bar_);
}

// Positions must count separators too, because Apply addresses entries by position: in item,
// separator, item the last one is at 2.
void MenuCommands::AddItems(HMENU menu, const MenuNode &node, bool inBar) {
    UINT position = 0;
    for (const MenuNode &child : node.Children) {
        if (!child.Children.empty()) {
            HMENU sub = CreatePopupMenu();
            AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), L"");
            Bind(child, menu, position++, inBar);
            AddItems(sub, child, false);
        } else if (child.Item->IsSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            ++position;
        } else {
            // An item without a Click still takes a number but gets no binding, so Run returns
            // false for it.
            const UINT command = nextCommand_++;
            AppendMenuW(menu, MF_STRING, command, L"");
            commands_[child.Item] = command;
            if (child.Click)
                bindings_[command] = Binding{child.Item, child.Click};
            // The accelerator carries the item's own command id, so key and menu choice reach Run
            // alike.
            if (std::optional<ACCEL> accel =
                    AcceleratorOf(child.Item->Shortcut(), static_cast<WORD>(command)))
                accels_.push_back(*accel);
            Bind(child, menu, position++, inBar);
        }
    }
}

void MenuCommands::Bind(const MenuNode &node, HMENU menu, UINT position, bool inBar) {
    // The place has to be stored before Apply, whose lookup throws for an unknown item.
    places_[node.Item] = Place{menu, position, inBar};
    node.Item->AddObserver(this);
    observed_.push_back(node.Item);
    Apply(*node.Item);
}

// 0 stands for no command, as the numbering starts at 1000.
UINT MenuCommands::CommandOf(const controls::MenuItem &item) const {
    const auto found = commands_.find(&item);
    return found == commands_.end() ? 0 : found->second;
}

bool MenuCommands::Run(UINT command) {
    const auto found = bindings_.find(command);
    if (found == bindings_.end())
        return false;
    // Copied before the entry runs: a search lets other commands in meanwhile.
    const Binding binding = found->second;
    (form_.*binding.Click)();
    return true;
}

// Rewrites text and state together from the item. The tab sets the shortcut apart in its own
// column.
void MenuCommands::Apply(const controls::MenuItem &item) {
    const Place &place = places_.at(&item);
    std::wstring text = ShownText(item.Caption());
    if (!item.Shortcut().empty())
        text += L"\t" + ShownText(item.Shortcut());
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_STRING;
    info.fState = (item.Enabled() ? MFS_ENABLED : MFS_DISABLED) |
                  (item.Checked() ? MFS_CHECKED : MFS_UNCHECKED);
    info.dwTypeData = text.data();
    SetMenuItemInfoW(place.Menu, place.Position, TRUE, &info);
    // A changed bar is not redrawn by itself. Before AttachTo there is no window to draw.
    if (place.InBar && window_)
        DrawMenuBar(window_);
}

void MenuCommands::OnMenuItemChanged(const controls::MenuItem &item) {
    Apply(item);
}
