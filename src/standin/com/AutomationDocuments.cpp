// SPDX-License-Identifier: MIT
#include "standin/com/AutomationDocuments.h"

#include <algorithm>
#include <new>

#include "standin/com/AutomationDocument.h"

namespace cad {

namespace {

// Walks a document list for automation clients, wrapping each document only when Next reaches it.
// The collection, its enumerators and their clones share one constant list, while every enumerator
// has its own position, so they move independently and may outlive the collection.
class DocumentEnumerator : public UnknownObject<IEnumVARIANT> {
  public:
    DocumentEnumerator(std::shared_ptr<const DocumentList> documents,
                       std::shared_ptr<TypeLibrary> types, std::size_t next = 0)
        : documents_(std::move(documents)), types_(std::move(types)), next_(next) {}

    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT *members, ULONG *fetched) override {
        if (!members)
            return E_POINTER;
        ULONG given = 0;
        try {
            // Stops at the request or at the end of the list, whichever is first: with three
            // documents, next_ at 2 and wanted 2, one member is given and the result is S_FALSE.
            for (; given < wanted && next_ < documents_->size(); ++given, ++next_) {
                VARIANT &member = members[given];
                ::VariantInit(&member);
                member.vt = VT_DISPATCH;
                const std::shared_ptr<ServerDocument> &document = (*documents_)[next_];
                // A null dispatch pointer is how automation sees Nothing, so a missing reference
                // still takes its place in the sequence.
                member.pdispVal = document ? new AutomationDocument(document, types_) : nullptr;
            }
        } catch (...) {
            // The caller gets a failure result, so the objects completed in this call are released
            // here.
            for (ULONG index = 0; index < given; ++index)
                ::VariantClear(&members[index]);
            return ResultOfFailure(platform::CurrentFailure(std::current_exception()).Number());
        }
        if (fetched)
            *fetched = given;
        return given == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        // next_ never exceeds the size, so the subtraction can't wrap. Skipping 5 with 3 left
        // moves to the end and returns S_FALSE.
        const std::size_t left = documents_->size() - next_;
        next_ += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT **copy) override {
        if (!copy)
            return E_POINTER;
        *copy = new (std::nothrow) DocumentEnumerator(documents_, types_, next_);
        return *copy ? S_OK : E_OUTOFMEMORY;
    }

  private:
    std::shared_ptr<const DocumentList> documents_;
    std::shared_ptr<TypeLibrary> types_;
    std::size_t next_;
};

} // namespace

HRESULT AutomationDocuments::get__NewEnum(IUnknown **value) {
    return Give(value, [&] { return new DocumentEnumerator(documents_, Types()); });
}

} // namespace cad
