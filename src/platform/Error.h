// SPDX-License-Identifier: MIT
#pragma once
// The one failure type of the program: an error number and a text, as the platform's error
// record carries them, plus the record itself and the "continue past failures" helper.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

// Numbers the stand-ins raise; texts as the platform gives them.
enum ErrorNumber : std::int32_t {
    ErrIndexOutOfRange = 9, // "Subscript out of range"
    ErrInternal = 51,       // anything thrown that is not a Failure
    ErrFileNotFound = 53,   // "File not found"
    ErrFileAlreadyExists = 58,
    ErrPermissionDenied = 70,  // "Permission denied"
    ErrPathFileAccess = 75,    // "Path/File access error"
    ErrPathNotFound = 76,      // "Path not found"
    ErrDiskFull = 61,          // "Disk full"
    ErrDeviceUnavailable = 68, // "Device unavailable"
    ErrObjectNotSet = 91,      // "Object variable or With block variable not set"
    ErrInvalidArgument = 5,    // "Invalid procedure call or argument"
    ErrOleConnection = static_cast<std::int32_t>(0x80040004), // "OLE connection not possible"
};

class Failure : public std::runtime_error {
  public:
    Failure(std::int32_t number, const std::string &text)
        : std::runtime_error(text), number_(number) {}
    std::int32_t Number() const { return number_; }
    std::string Text() const { return what(); }

  private:
    std::int32_t number_;
};

// The platform's standard text for a number we raise without a text of our own.
std::string StandardErrorText(std::int32_t number);

// Throws Failure(number, StandardErrorText(number) [+ ": " + detail]).
[[noreturn]] void Raise(std::int32_t number, const std::string &detail = {});

// The pending error: number 0 and "" when nothing is pending.
struct ErrorRecord {
    std::int32_t Number = 0;
    std::string Description;

    bool Pending() const { return Number != 0; }
    void Clear() {
        Number = 0;
        Description.clear();
    }
    void Set(const Failure &failure) {
        Number = failure.Number();
        Description = failure.Text();
    }
};

// Turns whatever was thrown into a Failure (std::exception keeps its what()).
Failure CurrentFailure(std::exception_ptr thrown);

// Continue past failures: runs one step; on failure stores it as the pending error (the last
// failure wins) and returns false.
template <class Step> bool ContinuePast(ErrorRecord &err, Step &&step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (...) {
        err.Set(CurrentFailure(std::current_exception()));
        return false;
    }
}

} // namespace platform
