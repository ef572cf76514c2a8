// SPDX-License-Identifier: MIT
#pragma once
// The file-system port of the platform the tests run on, for doubles that change one of its
// answers.
#ifdef _WIN32
#include "platform/win32/Win32FileSystem.h"
using PlatformFileSystem = platform::Win32FileSystem;
#else
#include "platform/posix/LocalFileSystem.h"
using PlatformFileSystem = platform::LocalFileSystem;
#endif
