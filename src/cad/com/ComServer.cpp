// SPDX-License-Identifier: MIT
#include "cad/com/ComServer.h"

#include <optional>

#include "cad/com/ComApartment.h"
#include "cad/com/ComDocument.h"
#include "cad/com/ComProjectManager.h"
#include "cad/com/ComReleaseRecord.h"
#include "cad/com/LateBound.h"
#include "cad/com/PerUserClass.h"
#include "platform/Error.h"
#include "platform/win32/ComValues.h"
#include "platform/win32/WideText.h"

namespace cad {

namespace {

// Raised when the component left no description of its own.
constexpr std::int32_t ErrCannotCreateObject = 429;

// Forwards each operation to the automation object by member name. The objects it gives share its
// apartment through LateBound, so they may outlive it.
class ComServer : public Server {
  public:
    explicit ComServer(LateBound server) : server_(std::move(server)) {}

    std::shared_ptr<ServerDocument> OpenDocument(const std::string &path) override {
        // Holds the returned value while ObjectOf takes the document out of it.
        const platform::Variant document = server_.Call(L"OpenDocument", {TextArgument(path)});
        return std::make_shared<ComDocument>(
            server_.Sibling(platform::ObjectOf(document, L"OpenDocument")));
    }
    ReleaseRecord ReleaseInfo() override {
        return ReadReleaseRecord(server_.Object(L"ReleaseInfo"));
    }
    std::shared_ptr<cad::ProjectManager> ProjectManager() override {
        return std::make_shared<ComProjectManager>(server_.Object(L"ProjectManager"));
    }
    std::string ReservationUser() override { return server_.Text(L"ReservationUser"); }
    void SetReservationUser(const std::string &user) override {
        server_.PutText(L"ReservationUser", user);
    }
    std::int32_t ProjectKind() override { return server_.Int32(L"ProjectKind"); }
    bool ServerSwitch() override { return server_.Bool(L"ServerSwitch"); }
    void SetServerSwitch(bool on) override { server_.PutBool(L"ServerSwitch", on); }

  private:
    LateBound server_;
};

// Chooses between two failures: the component's description, with the number derived from result,
// or else 429 with the ProgID and the system's text.
[[noreturn]] void RaiseCannotCreate(const std::string &progId, HRESULT result) {
    // A component that refused to start says why through the thread's error object.
    Microsoft::WRL::ComPtr<IErrorInfo> info;
    // Reading the error object also removes it from the thread; S_FALSE means there was none.
    if (::GetErrorInfo(0, info.GetAddressOf()) == S_OK && info) {
        platform::Bstr description;
        if (SUCCEEDED(info->GetDescription(description.Out())) &&
            ::SysStringLen(description.Get()) > 0)
            throw platform::Failure(platform::AutomationFailure(result, nullptr, L"").Number(),
                                    platform::Utf8Of(description.Get()));
    }
    throw platform::Failure(ErrCannotCreateObject,
                            "ActiveX component can't create object: " + progId + " (" +
                                platform::SystemText(result) + ")");
}

} // namespace

// Looks the class up through COM first and in the user's own registration second, both for the
// ProgID and for making the object.
std::shared_ptr<Server> ConnectComServer(const std::string &progId) {
    // Entered before any other COM call. Being declared before object, it is also destroyed after
    // it when a failure is thrown below.
    std::shared_ptr<ComApartment> apartment = ComApartment::Enter();
    const std::wstring name = platform::Wide(progId);
    ::SetErrorInfo(0, nullptr);
    // With the thread's error object cleared above, whatever RaiseCannotCreate finds was left by
    // the calls from here on, not by some earlier failure.
    CLSID classId{};
    HRESULT result = ::CLSIDFromProgID(name.c_str(), &classId);
    if (FAILED(result)) {
        const std::optional<CLSID> perUser = PerUserClassId(name);
        if (!perUser)
            RaiseCannotCreate(progId, result);
        classId = *perUser;
    }
    Microsoft::WRL::ComPtr<IDispatch> object;
    result = ::CoCreateInstance(classId, nullptr, CLSCTX_SERVER, IID_PPV_ARGS(&object));
    // Only an unregistered class leads to the second attempt; any other failure is reported as it
    // is. If the user's registration has no such class either, the result is again
    // REGDB_E_CLASSNOTREG.
    if (result == REGDB_E_CLASSNOTREG) {
        HMODULE module = nullptr;
        result = CreatePerUserInstance(classId, module, object);
        // On failure the module has already been freed and must not be held.
        if (SUCCEEDED(result))
            apartment->HoldModule(module);
    }
    if (FAILED(result))
        RaiseCannotCreate(progId, result);
    // Both references move into the server object, so the apartment is left once it and the
    // objects it gave are gone.
    return std::make_shared<ComServer>(
        LateBound(platform::DispatchObject(std::move(object)), std::move(apartment)));
}

} // namespace cad
