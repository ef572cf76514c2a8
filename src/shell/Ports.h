// SPDX-License-Identifier: MIT
#pragma once
// The platform services the program works through, chosen once by the composition
// (gui/main.cpp, a tool or a test). Every port is set: a Port refuses an empty pointer, and
// Ports has no default, so a composition that forgets one does not compile.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "cad/Server.h"
#include "platform/Dialogs.h"
#include "platform/FileSearch.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/MousePointer.h"
#include "platform/PrivateProfile.h"
#include "platform/RegistryHive.h"
#include "platform/Spreadsheet.h"
#include "platform/XmlDocument.h"

template <class Service> class Port {
  public:
    Port(std::shared_ptr<Service> service) : service_(std::move(service)) {
        if (!service_)
            throw std::invalid_argument("a platform port was composed without an implementation");
    }
    template <class Implementation>
    Port(std::shared_ptr<Implementation> service)
        : Port(std::shared_ptr<Service>(std::move(service))) {}

    Service &operator*() const noexcept { return *service_; }
    Service *operator->() const noexcept { return service_.get(); }
    // For the objects that keep the service beyond the call that hands it over.
    operator const std::shared_ptr<Service> &() const noexcept { return service_; }

  private:
    std::shared_ptr<Service> service_;
};

// A function the composition must give: it refuses an empty one.
template <class Signature> class Required;
template <class Result, class... Arguments> class Required<Result(Arguments...)> {
  public:
    template <class Function> Required(Function function) : function_(std::move(function)) {
        if (!function_)
            throw std::invalid_argument("a platform port was composed without a function");
    }
    Result operator()(Arguments... arguments) const {
        return function_(std::forward<Arguments>(arguments)...);
    }

  private:
    std::function<Result(Arguments...)> function_;
};

// Makes the document server at start-up; a new one after each release.
using ServerFactory = Required<std::shared_ptr<cad::Server>()>;

// The folder of the audit trail for a run, asked at each run (a team may point its members at
// one shared folder meanwhile): the server's setting, else the given log folder.
using AuditFolderLookup = Required<std::string(const std::string &logFolder)>;

struct Ports {
    Port<platform::FileSystem> FileSystem;
    Port<platform::RegistryHive> Registry; // HKEY_CURRENT_USER
    Port<platform::PrivateProfile> Profile;
    Port<platform::FileSearch> Search;
    Port<platform::Dialogs> Dialogs;
    Port<platform::MessagePump> Pump;
    Port<platform::MousePointer> Pointer;
    Port<platform::SpreadsheetAutomation> Spreadsheet;
    Port<platform::XmlDom> Xml; // the DOM project files are read and edited through
    ServerFactory CreateServer;
    AuditFolderLookup AuditFolder;
};
