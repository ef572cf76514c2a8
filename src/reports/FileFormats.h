// SPDX-License-Identifier: MIT
#pragma once
// Module FileFormats: the report driver and its two writers.
#include "reports/ReportDriver.h"
#include "reports/SpreadsheetReport.h"
#include "reports/TextReport.h"
