// SPDX-License-Identifier: MIT
#pragma once
// The class object of the stand-in's COM class: each instance it makes is a new C++ server
// from the maker, as an automation server object. A maker that fails makes creation fail
// with its number, its text in the thread's error object.
#include <functional>
#include <memory>

#include "cad/Server.h"
#include "platform/win32/WindowsApi.h"
// after windows.h, which it needs
#include <unknwn.h>

namespace cad {

using ServerMaker = std::function<std::shared_ptr<Server>()>;

// Counts the module's locks (LockServer) for DllCanUnloadNow.
long ServerLocks();

// A new class object with one reference.
IClassFactory *NewServerClassFactory(ServerMaker maker);

} // namespace cad
