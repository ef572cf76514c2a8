// SPDX-License-Identifier: MIT
#pragma once
// The referenced documents of a document as an automation collection: its enumerator gives
// each as a document object, an empty member as Nothing.
#include <vector>

#include "cad/Server.h"
#include "standin/com/AutomationObject.h"

namespace cad {

using DocumentList = std::vector<std::shared_ptr<ServerDocument>>;

class AutomationDocuments : public AutomationObject<IDocumentCollection> {
  public:
    AutomationDocuments(DocumentList documents, std::shared_ptr<TypeLibrary> types)
        : AutomationObject(std::move(types)),
          documents_(std::make_shared<const DocumentList>(std::move(documents))) {}

    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown **value) override;

  private:
    std::shared_ptr<const DocumentList> documents_;
};

} // namespace cad
