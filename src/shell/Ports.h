// SPDX-License-Identifier: MIT
#pragma once
// The platform services the program works through, chosen once by the composition
// (gui/main.cpp, a tool or a test). Every port is set: a Port refuses an empty pointer, and
// Ports has no default, so a composition that forgets one does not compile.
#include <functional>
#include <memory>
#include <stdexcept>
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

// Makes the document server at start-up; a new one after each release.
class ServerFactory {
  public:
    using Make = std::function<std::shared_ptr<cad::Server>()>;
    template <class Maker> ServerFactory(Maker make) : make_(std::move(make)) {
        if (!make_)
            throw std::invalid_argument("the document server was composed without a factory");
    }
    std::shared_ptr<cad::Server> operator()() const { return make_(); }

  private:
    Make make_;
};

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
};
