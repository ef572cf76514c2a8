// SPDX-License-Identifier: MIT
#pragma once
// The spreadsheet application of the platform, reached by OLE automation: found by its ProgID,
// every object driven through IDispatch by name (late binding, so any application that answers
// these names serves). The COM apartment of the calling thread is held while any object lives.
//
// Cell texts go in as typed-in text, except that a text the application would take as a
// formula (beginning "=", "+", "@", or "-" not followed by a number) or whose leading
// apostrophe it would drop is written with a leading apostrophe, so it stays the text it is.
// An application that this object started is quit when it goes without Quit.
#include <memory>
#include <string>

#include "platform/Spreadsheet.h"

namespace platform {

class AutomationSpreadsheet : public SpreadsheetAutomation {
  public:
    explicit AutomationSpreadsheet(std::string progId);
    // The running application (GetActiveObject); fails when none runs or none is registered.
    std::shared_ptr<SpreadsheetApplication> Attach() override;
    // A new application (CoCreateInstance, out of process or in).
    std::shared_ptr<SpreadsheetApplication> Create() override;

  private:
    std::string progId_;
};

// The typed-in text that the application keeps as the text itself.
std::string LiteralCellText(const std::string &text);

} // namespace platform
