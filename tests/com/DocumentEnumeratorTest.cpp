// SPDX-License-Identifier: MIT
// The enumerator of referenced documents as any automation caller may walk it: several
// members at once, skipping, starting again and copying its place.
#include <gtest/gtest.h>

#include <optional>

#include "ScriptedComClass.h"
#include "cad/com/LateBound.h"
#include "cad/com/PerUserClass.h"
#include "cad/com/VariantValues.h"
#include "platform/win32/WideText.h"
// after windows.h, which it needs
#include <objbase.h>

namespace {

// Walks the enumerator of a document's references directly through IEnumVARIANT, without the
// client's own wrapper around documents. SetUp scripts a document with four references, of which
// the third has no entry and so becomes an empty member. Enumerator creates the server by its
// class and follows member names down to the enumerator; Next fetches members and turns them into
// paths that the test can compare. The scripted class has to be registered before Enumerator runs,
// which the order of the fixture's members sees to.
class DocumentEnumerator : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *path : {"C:\\top.kam", "C:\\a.kpt", "C:\\b.kpt", "C:\\c.kpt"})
            state->Documents[path].FullPath = path;
        state->Documents["C:\\top.kam"].References = {"C:\\a.kpt", "C:\\b.kpt", "C:\\gone.kpt",
                                                      "C:\\c.kpt"};
    }

    // The enumerator of top's referenced documents, reached by member name.
    Microsoft::WRL::ComPtr<IEnumVARIANT> Enumerator() {
        // The class is looked up under the current user's classes, where ScriptedComClass wrote
        // its ProgID.
        const std::optional<CLSID> classId =
            cad::PerUserClassId(platform::Wide(ScriptedComClass::ProgId));
        Microsoft::WRL::ComPtr<IDispatch> object;
        EXPECT_EQ(
            ::CoCreateInstance(*classId, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)),
            S_OK);
        const cad::LateBound server(platform::DispatchObject(object), apartment);
        const platform::Variant document =
            server.Call(L"OpenDocument", {cad::TextArgument("C:\\top.kam")});
        // _NewEnum is the member through which automation callers get a collection's enumerator,
        // and it gives a plain IUnknown.
        const platform::Variant unknown =
            server.Sibling(platform::ObjectOf(document, L"OpenDocument"))
                .Object(L"ReferencedDocuments")
                .Get(L"_NewEnum");
        Microsoft::WRL::ComPtr<IEnumVARIANT> enumerator;
        // QueryInterface takes a reference of its own, so the enumerator stays valid after the
        // variant that held it is gone.
        EXPECT_EQ(unknown.Value().punkVal->QueryInterface(IID_PPV_ARGS(&enumerator)), S_OK);
        return enumerator;
    }

    // The paths of the next wanted members ("" for an empty one), and what Next said.
    std::pair<HRESULT, std::vector<std::string>> Next(IEnumVARIANT &enumerator, ULONG wanted) {
        // The elements start zeroed, which is VT_EMPTY.
        std::vector<VARIANT> members(wanted);
        ULONG fetched = 0;
        const HRESULT result = enumerator.Next(wanted, members.data(), &fetched);
        std::vector<std::string> paths;
        // Only the fetched elements were filled, which may be fewer than wanted. Each one belongs
        // to the caller, who has to clear it once its path has been read.
        for (ULONG index = 0; index < fetched; ++index) {
            std::optional<platform::DispatchObject> member =
                cad::ObjectOrNothing(members[index], L"member");
            paths.push_back(member ? cad::LateBound(std::move(*member), apartment).Text(L"FullPath")
                                   : "");
            ::VariantClear(&members[index]);
        }
        return {result, paths};
    }

    std::shared_ptr<ScriptedServerState> state = std::make_shared<ScriptedServerState>();
    ScriptedComClass comClass{state};
    std::shared_ptr<cad::ComApartment> apartment = cad::ComApartment::Enter();
};

using Paths = std::vector<std::string>;

TEST_F(DocumentEnumerator, SkipsStartsAgainAndCopiesItsPlace) {
    const Microsoft::WRL::ComPtr<IEnumVARIANT> enumerator = Enumerator();
    // The checks below dereference the enumerator, so a null one must end the test here.
    ASSERT_TRUE(enumerator);
    EXPECT_EQ(Next(*enumerator.Get(), 2), std::make_pair(S_OK, Paths{"C:\\a.kpt", "C:\\b.kpt"}));
    // Steps over the empty member, which takes up a place like any other. The next one is then the
    // fourth, c.kpt.
    EXPECT_EQ(enumerator->Skip(1), S_OK);

    Microsoft::WRL::ComPtr<IEnumVARIANT> copy;
    ASSERT_EQ(enumerator->Clone(copy.GetAddressOf()), S_OK);
    // Five are wanted but one is left, so S_FALSE comes with that one member.
    EXPECT_EQ(Next(*copy.Get(), 5), std::make_pair(S_FALSE, Paths{"C:\\c.kpt"}));
    // The copy has reached its end, yet the original still gives c.kpt: the two keep separate
    // places.
    EXPECT_EQ(Next(*enumerator.Get(), 1), std::make_pair(S_OK, Paths{"C:\\c.kpt"}));
    EXPECT_EQ(Next(*enumerator.Get(), 1), std::make_pair(S_FALSE, Paths{}));

    EXPECT_EQ(enumerator->Reset(), S_OK);
    EXPECT_EQ(Next(*enumerator.Get(), 4),
              std::make_pair(S_OK, Paths{"C:\\a.kpt", "C:\\b.kpt", "", "C:\\c.kpt"}));
    EXPECT_EQ(enumerator->Reset(), S_OK);
    // Skipping past the end of four members gives S_FALSE and leaves the enumerator at the end, as
    // the empty Next after it shows.
    EXPECT_EQ(enumerator->Skip(5), S_FALSE);
    EXPECT_EQ(Next(*enumerator.Get(), 1), std::make_pair(S_FALSE, Paths{}));
}

} // namespace
