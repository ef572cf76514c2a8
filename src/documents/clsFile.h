// SPDX-License-Identifier: MIT
#pragma once
// One document of the list: ten display texts in the order of the list's columns, and the
// reservation time as the server gave it (for sorting and the reservation's age).
#include <optional>
#include <string>
#include <vector>

#include "cad/Server.h"

class clsFiles;

class clsFile {
  public:
    clsFile() = default;
    // A record belongs to the collections that hold it; a copy would not be known to them.
    clsFile(const clsFile &) = delete;
    clsFile &operator=(const clsFile &) = delete;

    const std::string &CheckedOutBy() const { return checkedOutBy_; }
    void SetCheckedOutBy(const std::string &text) { checkedOutBy_ = text; }
    const std::string &CheckedOutTime() const { return checkedOutTime_; }
    void SetCheckedOutTime(const std::string &text) { checkedOutTime_ = text; }
    // nullopt when nobody holds the document.
    const std::optional<cad::DateTime> &CheckedOutSince() const { return checkedOutSince_; }
    void SetCheckedOutSince(const std::optional<cad::DateTime> &time) { checkedOutSince_ = time; }
    const std::string &CheckedOutVersion() const { return checkedOutVersion_; }
    void SetCheckedOutVersion(const std::string &text) { checkedOutVersion_ = text; }
    const std::string &Dirty() const { return dirty_; }
    void SetDirty(const std::string &text) { dirty_ = text; }
    const std::string &HealthStatus() const { return healthStatus_; }
    void SetHealthStatus(const std::string &text) { healthStatus_ = text; }
    const std::string &VersionCreated() const { return versionCreated_; }
    void SetVersionCreated(const std::string &text) { versionCreated_ = text; }
    const std::string &VersionLastSaved() const { return versionLastSaved_; }
    void SetVersionLastSaved(const std::string &text) { versionLastSaved_ = text; }
    const std::string &BrowserName() const { return browserName_; }
    void SetBrowserName(const std::string &text) { browserName_ = text; }
    const std::string &FileName() const { return fileName_; }
    void SetFileName(const std::string &text);
    const std::string &FilePath() const { return filePath_; }
    void SetFilePath(const std::string &text);

  private:
    friend class clsFiles;

    // The collections that index this record by FileName and FilePath.
    std::vector<clsFiles *> holders_;

    std::string checkedOutBy_;
    std::string checkedOutTime_;
    std::optional<cad::DateTime> checkedOutSince_;
    std::string checkedOutVersion_;
    std::string dirty_;
    std::string healthStatus_;
    std::string versionCreated_;
    std::string versionLastSaved_;
    std::string browserName_;
    std::string fileName_;
    std::string filePath_;
};
