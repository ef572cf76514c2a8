// SPDX-License-Identifier: MIT
// Which server the program connects to, from the user's registry in this test's Wine prefix.
#include <gtest/gtest.h>

#include "cad/ServerProgId.h"
#include "cad/com/ServerProgIdSetting.h"
#include "platform/win32/Win32RegistryHive.h"
#include "platform/win32/WindowsApi.h"

namespace {

class ServerProgIdSetting : public ::testing::Test {
  protected:
    void TearDown() override {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Pennaroc", L"ServerProgID");
    }
    platform::Win32RegistryHive registry;
};

TEST_F(ServerProgIdSetting, IsTheValueWhenSetAndTheStandInOtherwise) {
    EXPECT_EQ(cad::ServerProgIdSetting(registry), cad::StandInServerProgId);
    const std::vector<std::pair<platform::RegValue, std::string>> cases = {
        {platform::RegValue::Text("Vendor.DocumentServer.12"), "Vendor.DocumentServer.12"},
        {platform::RegValue::Text(""), cad::StandInServerProgId},
        {platform::RegValue::Dword(1), cad::StandInServerProgId},
    };
    // The set text comes first, so the rounds after it would also catch an answer kept from an
    // earlier read.
    for (const auto &[value, expected] : cases) {
        registry.SetValue(cad::ServerProgIdKey, cad::ServerProgIdValue, value);
        EXPECT_EQ(cad::ServerProgIdSetting(registry), expected);
    }
}

} // namespace
