// SPDX-License-Identifier: MIT
#pragma once
// A release record as an automation object.
#include "cad/Server.h"
#include "standin/com/AutomationObject.h"

namespace cad {

class AutomationReleaseRecord : public AutomationObject<IReleaseRecord> {
  public:
    AutomationReleaseRecord(ReleaseRecord record, std::shared_ptr<TypeLibrary> types)
        : AutomationObject(std::move(types)), record_(std::move(record)) {}

    HRESULT STDMETHODCALLTYPE get_MajorNumber(long *value) override;
    HRESULT STDMETHODCALLTYPE get_ReleaseText(BSTR *value) override;

  private:
    ReleaseRecord record_;
};

} // namespace cad
