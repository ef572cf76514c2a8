// SPDX-License-Identifier: MIT
#include "platform/Error.h"

namespace platform {

// A number outside this list is no error here: it gets the generic text of the default case.
std::string StandardErrorText(std::int32_t number) {
    switch (number) {
    case ErrInvalidArgument:
        return "Invalid procedure call or argument";
    case ErrIndexOutOfRange:
        return "Subscript out of range";
    case ErrInternal:
        return "Internal error";
    case ErrFileNotFound:
        return "File not found";
    case ErrFileAlreadyExists:
        return "File already exists";
    case ErrPermissionDenied:
        return "Permission denied";
    case ErrPathFileAccess:
        return "Path/File access error";
    case ErrPathNotFound:
        return "Path not found";
    case ErrDiskFull:
        return "Disk full";
    case ErrDeviceUnavailable:
        return "Device unavailable";
    case ErrObjectNotSet:
        return "Object variable or With block variable not set";
    case ErrOleConnection:
        return "OLE connection not possible";
    default:
        return "Application-defined or object-defined error";
    }
}

// Raise(ErrPathNotFound, "/data") throws number 76 with "Path not found: /data"; without a detail
// the colon is left out too.
void Raise(std::int32_t number, const std::string &detail) {
    std::string text = StandardErrorText(number);
    if (!detail.empty())
        text += ": " + detail;
    throw Failure(number, text);
}

// Rethrows the exception to find its type. The Failure handler must stay first: Failure derives
// from std::exception, and the next handler would replace its number with 51. thrown must not be
// null, which rethrow_exception does not allow.
Failure CurrentFailure(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(std::move(thrown));
    } catch (const Failure &failure) {
        return failure;
    } catch (const std::exception &other) {
        return {ErrInternal, other.what()};
    } catch (...) {
        // Something thrown that is no std::exception, such as an int, has no text to keep.
        return {ErrInternal, StandardErrorText(ErrInternal)};
    }
}

} // namespace platform
