// SPDX-License-Identifier: MIT
#include "platform/win32/Win32RegistryHive.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

namespace platform {

namespace {

// Reads and writes values under the current user's registry root. Each operation opens or creates
// its key afresh, works through that one handle and has it closed on the way out, also when an
// exception leaves the function, so nothing is kept between calls. Reading asks only for query
// rights, writing only for the right to set values. Text is UTF-8 in a RegValue and UTF-16 in the
// registry, so it is converted each way; the other kinds pass as raw bytes.
class Key {
  public:
    Key() = default;
    ~Key() {
        if (key_)
            ::RegCloseKey(key_);
    }
    // A copy would make two destructors close the same handle.
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    // The registry call writes its handle here. An earlier handle would be overwritten unclosed,
    // so a Key takes part in one open or create call only.
    HKEY *Out() { return &key_; }
    HKEY Get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

// The status is the function's return value, as registry functions do not report through
// GetLastError.
[[noreturn]] void RaiseRegistry(LSTATUS status, const std::string &key) {
    Raise(status == ERROR_ACCESS_DENIED ? ErrPermissionDenied : ErrInvalidArgument,
          "the registry refused " + key);
}

// Opens key for reading; false when it is missing.
bool OpenForReading(const std::string &key, Key &opened) {
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_QUERY_VALUE,
                           opened.Out()) == ERROR_SUCCESS;
}

// An existing key is opened and missing parent keys are made on the way, so callers need not test
// for either.
void CreateForWriting(const std::string &key, Key &created) {
    const LSTATUS status =
        ::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_SET_VALUE, nullptr, created.Out(), nullptr);
    if (status != ERROR_SUCCESS)
        RaiseRegistry(status, key);
}

std::string TextOf(const std::vector<std::uint8_t> &data) {
    // Only whole UTF-16 units are taken: 7 stored bytes give 3 units and the last byte is dropped.
    std::wstring wide(data.size() / sizeof(wchar_t), L'\0');
    std::copy(data.begin(), data.begin() + wide.size() * sizeof(wchar_t),
              reinterpret_cast<std::uint8_t *>(wide.data()));
    while (!wide.empty() && wide.back() == L'\0') // a stored string may carry its NULs or not
        wide.pop_back();
    return Narrow(wide);
}

} // namespace

bool Win32RegistryHive::KeyExists(const std::string &key) {
    Key opened;
    return OpenForReading(key, opened);
}

std::optional<RegValue> Win32RegistryHive::QueryValue(const std::string &key,
                                                      const std::string &name) {
    Key opened;
    if (!OpenForReading(key, opened))
        return std::nullopt;
    const std::wstring wideName = Wide(name);
    std::vector<std::uint8_t> data;
    DWORD type = 0;
    for (;;) { // the value may grow between the two calls
        DWORD size = static_cast<DWORD>(data.size());
        const LSTATUS status = ::RegQueryValueExW(opened.Get(), wideName.c_str(), nullptr, &type,
                                                  data.empty() ? nullptr : data.data(), &size);
        if (status == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        // The first pass has no buffer and learns the size, the second fetches the bytes. A
        // 10-byte value succeeds with size 10, the buffer grows and the loop repeats; had the
        // value become 14 bytes meanwhile, ERROR_MORE_DATA brings the new size and another pass.
        // An empty value leaves on the first pass.
        if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && data.empty() && size > 0)) {
            data.resize(size);
            continue;
        }
        if (status != ERROR_SUCCESS)
            RaiseRegistry(status, key + "\\" + name);
        // The value may also have shrunk since it was measured; size now holds the bytes really
        // read.
        data.resize(size);
        break;
    }
    RegValue value;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return RegValue::Text(TextOf(data));
    case REG_DWORD:
        value.Type = RegType::Dword;
        break;
    case REG_BINARY:
        value.Type = RegType::Binary;
        break;
    default:
        // The bytes are still handed over, but SetValue refuses this type, so such a value cannot
        // be written back.
        value.Type = RegType::Other;
        break;
    }
    value.Data = std::move(data);
    return value;
}

void Win32RegistryHive::CreateKey(const std::string &key) {
    Key created;
    CreateForWriting(key, created);
}

void Win32RegistryHive::SetValue(const std::string &key, const std::string &name,
                                 const RegValue &value) {
    std::vector<std::uint8_t> data;
    DWORD type = 0;
    switch (value.Type) {
    case RegType::String: {
        // The size stored with a REG_SZ includes its terminator, so the NUL is part of the data:
        // "ab" becomes 3 units, 6 bytes.
        const std::wstring text = Wide(std::string(value.Data.begin(), value.Data.end())) + L'\0';
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
        data.assign(bytes, bytes + text.size() * sizeof(wchar_t));
        type = REG_SZ;
        break;
    }
    case RegType::Dword:
        if (value.Data.size() != 4)
            Raise(ErrInvalidArgument,
                  "a DWORD value of " + std::to_string(value.Data.size()) + " bytes");
        data = value.Data;
        type = REG_DWORD;
        break;
    case RegType::Binary:
        data = value.Data;
        type = REG_BINARY;
        break;
    case RegType::Other:
        Raise(ErrInvalidArgument, "a registry value of this type cannot be written");
    }
    // Made only after the value has passed its checks, so a refused value leaves no new key
    // behind.
    Key created;
    CreateForWriting(key, created);
    const LSTATUS status = ::RegSetValueExW(created.Get(), Wide(name).c_str(), 0, type, data.data(),
                                            static_cast<DWORD>(data.size()));
    if (status != ERROR_SUCCESS)
        RaiseRegistry(status, key + "\\" + name);
}

} // namespace platform
