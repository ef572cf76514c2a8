// SPDX-License-Identifier: MIT
#include "project/ProjectServer.h"

#include "standin/StandInServer.h"

std::shared_ptr<cad::Server> ProjectServer(const Ports &, const std::string &home) {
    return std::make_shared<cad::StandInServer>(home);
}
