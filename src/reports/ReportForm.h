// SPDX-License-Identifier: MIT
#pragma once
// The parts of the main window a report works on: the caption, which holds the report file,
// the save dialog's settings and the document list.
#include <string>

#include "controls/FormModel.h"
#include "controls/ListView.h"
#include "controls/SaveDialogSettings.h"

struct ReportForm {
    controls::FormModel &Form;
    controls::SaveDialogSettings &SaveDialog;
    controls::ListView &ListViewFiles;
};

// The ten columns of the record; what the list shows after them is the window's own.
inline constexpr int ReportColumnCount = 10;

inline constexpr const char *UnnamedReportCaption = "Corvane Pennaroc - Unnamed";
inline constexpr const char *ReportCaptionPrefix = "Corvane Pennaroc - ";

// After a report is written the caption names its file.
inline void SetReportCaption(ReportForm &form, const std::string &path) {
    form.Form.SetCaption(ReportCaptionPrefix + path);
}
