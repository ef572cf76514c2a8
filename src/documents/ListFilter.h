// SPDX-License-Identifier: MIT
#pragma once
// Which rows of the document list are shown: words that must all appear (in any letter case)
// in the holder, browser name, file name or path; checked out, available or both; and
// reservations older than some days. It hides rows; it never removes records.
#include <functional>
#include <string>
#include <vector>

#include "cad/Server.h"
#include "controls/ListView.h"

enum class ReservationChoice { All, CheckedOut, Available };

struct ListFilter {
    std::string Words;
    ReservationChoice Reservation = ReservationChoice::All;
    int MoreThanDays = 0; // checked out for more than this many days; 0: any age
    bool operator==(const ListFilter &) const = default;
};

class DocumentRowFilter : public controls::RowFilter {
  public:
    // now: the time each pass measures the reservations' age against.
    DocumentRowFilter(const ListFilter &filter, std::function<cad::DateTime()> now);

    void BeginPass() override;
    bool Shows(const controls::ListItem &row) const override;

  private:
    ListFilter filter_;
    std::vector<std::string> words_; // in lower case
    std::function<cad::DateTime()> now_;
    std::string before_; // the time tag a reservation must be older than
};
