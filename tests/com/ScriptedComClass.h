// SPDX-License-Identifier: MIT
#pragma once
// The scripted server served as a COM class of this test process: its class object registered
// with COM (CoRegisterClassObject) and a ProgID of its own under
// HKEY_CURRENT_USER\Software\Classes, both taken back at the end. COM is entered on this
// thread for as long as it lives.
#include <memory>
#include <string>

#include "ScriptedServer.h"
#include "platform/win32/WindowsApi.h"

class ScriptedComClass {
  public:
    static constexpr char ProgId[] = "Pennaroc.ScriptedTestServer";

    explicit ScriptedComClass(std::shared_ptr<ScriptedServerState> state);
    ScriptedComClass(const ScriptedComClass &) = delete;
    ScriptedComClass &operator=(const ScriptedComClass &) = delete;
    ~ScriptedComClass();

  private:
    DWORD cookie_ = 0;
};
