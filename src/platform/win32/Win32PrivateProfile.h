// SPDX-License-Identifier: MIT
#pragma once
// The private-profile functions of the platform itself (GetPrivateProfileStringW,
// GetPrivateProfileSectionW, WritePrivateProfileStringW), so their semantics are the
// platform's. A relative path is taken from the current folder (the platform would look in
// the Windows folder). Buffer sizes count UTF-16 units, as the platform's buffers do. A write
// that would not read back as written is refused (ReadsBackAsWritten) before the platform
// sees it.
#include "platform/PrivateProfile.h"

namespace platform {

class Win32PrivateProfile : public PrivateProfile {
  public:
    std::string GetString(const std::string &section, const std::string &key,
                          const std::string &def, std::size_t size,
                          const std::string &path) override;
    std::string GetSection(const std::string &section, std::size_t size,
                           const std::string &path) override;
    bool WriteString(const std::string &section, const std::optional<std::string> &key,
                     const std::optional<std::string> &value, const std::string &path) override;
};

} // namespace platform
