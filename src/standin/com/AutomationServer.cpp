// SPDX-License-Identifier: MIT
#include "standin/com/AutomationServer.h"

#include "standin/com/AutomationDocument.h"
#include "standin/com/AutomationProjectManager.h"
#include "standin/com/AutomationReleaseRecord.h"
#include "standin/com/AutomationValues.h"

namespace cad {

// Forwards each automation call to the C++ server in server_, turning BSTR and VARIANT_BOOL
// arguments into C++ values and results back. Calls with a result pass a lambda to Give together
// with the caller's out pointer, setters pass theirs to Guarded, so that both the conversion and
// the server call run inside the helper. What the server returns as an object is wrapped in a new
// automation object that is given this object's Types().
HRESULT AutomationServer::OpenDocument(BSTR path, IServerDocument **value) {
    return Give(value, [&] {
        return new AutomationDocument(server_->OpenDocument(TextArgument(path)), Types());
    });
}

HRESULT AutomationServer::get_ReleaseInfo(IReleaseRecord **value) {
    return Give(value,
                [&] { return new AutomationReleaseRecord(server_->ReleaseInfo(), Types()); });
}

HRESULT AutomationServer::get_ProjectManager(IProjectManager **value) {
    return Give(value,
                [&] { return new AutomationProjectManager(server_->ProjectManager(), Types()); });
}

HRESULT AutomationServer::get_ReservationUser(BSTR *value) {
    return Give(value, [&] { return TextValue(server_->ReservationUser()); });
}

HRESULT AutomationServer::put_ReservationUser(BSTR value) {
    return Guarded([&] { server_->SetReservationUser(TextArgument(value)); });
}

HRESULT AutomationServer::get_ProjectKind(long *value) {
    return Give(value, [&] { return server_->ProjectKind(); });
}

HRESULT AutomationServer::get_ServerSwitch(VARIANT_BOOL *value) {
    return Give(value, [&] { return BoolValue(server_->ServerSwitch()); });
}

HRESULT AutomationServer::put_ServerSwitch(VARIANT_BOOL value) {
    // Compared with VARIANT_FALSE rather than VARIANT_TRUE (-1), so that a caller passing 1 turns
    // the switch on as well.
    return Guarded([&] { server_->SetServerSwitch(value != VARIANT_FALSE); });
}

} // namespace cad
