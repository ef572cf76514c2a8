// SPDX-License-Identifier: MIT
// pennaroc-admin: the admin command of the stand-in document server.
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "AdminCommands.h"
#include "CommandLine.h"
#include "ProgramArguments.h"
#include "platform/Error.h"
#include "platform/PlatformHome.h"

namespace {
// Adjacent literals join into one string, so each line carries its own line end. The text goes to
// standard output for --help and to standard error after a UsageError. The exit statuses it
// promises are the values main returns.
const char *const Usage =
    "Usage: pennaroc-admin [--home DIR] COMMAND [ARGUMENTS]\n"
    "\n"
    "Administers the stand-in document server of a platform home: DIR, else\n"
    "$PENNAROC_PLATFORM_HOME, else $XDG_DATA_HOME/pennaroc-platform.\n"
    "\n"
    "Commands:\n"
    "  init [--store PATH] [--audit-folder DIR]\n"
    "                             make the settings, default project and reservation store;\n"
    "                             --store shares the store at PATH (made when missing; it\n"
    "                             must be writable for you), --audit-folder keeps the audit\n"
    "                             log in DIR (default: the log folder)\n"
    "  project add PATH           register a project file\n"
    "  project make PROJECT DIR   write a Shared project file PROJECT (new) for the folder\n"
    "                             DIR and register it\n"
    "  project list               list the projects, the default project first\n"
    "  reservations [--user NAME] [--under DIR] [--older-than DAYS] [--json]\n"
    "                             list the reservations: path, user, since, version\n"
    "  reserve --user NAME [--since TIME] [--version N] [--json] PATH...\n"
    "                             reserve documents for NAME\n"
    "                             (TIME: YYYY-MM-DDTHH:MM:SS, local time)\n"
    "  release --user NAME [--json] PATH...\n"
    "                             release documents that NAME holds\n"
    "  release --force [--json] PATH...\n"
    "                             release documents whoever holds them\n"
    "  audit [--since TIME] [--user NAME] [--path PREFIX] [--json]\n"
    "                             list the audit trail of reservation changes\n"
    "                             (TIME: local, or with Z or +HH:MM)\n"
    "  documents DIR              list the documents under DIR and who holds them\n"
    "  demo DIR                   make the demo workgroup in DIR (new or empty) and\n"
    "                             register its projects\n"
    "\n"
    "PATH... is one or more paths; \"-\" reads more of them from standard input, one a\n"
    "line. Each path gets one result line: reserved / released / not reserved / held by\n"
    "another / already reserved / failed: reason.\n"
    "\n"
    "Exit status: 0 done, 1 the command failed (or not every path was done), 2 bad\n"
    "arguments.\n";
// Numbers of the component range read better in hexadecimal, as the platform shows them.
std::string ErrorNumberText(std::int32_t number) {
    // Ordinary error numbers stay decimal: 70 is shown as "70".
    if (number >= 0)
        return std::to_string(number);
    char text[16];
    // The cast keeps the bit pattern of a negative number: -2147467259 becomes 0x80004005. That is
    // ten characters and a terminator, which fits the buffer.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<std::uint32_t>(number));
    return text;
}
} // namespace

int main(int argc, char **argv) {
    // Reading the arguments is inside the try as well, because CommandLine's checks report through
    // UsageError.
    try {
        CommandLine line(ProgramArguments(argc, argv));
        // Answered before the home is looked up and before the command words are examined, so help
        // does not depend on either.
        if (line.Help()) {
            std::cout << Usage;
            return 0;
        }
        // An empty --home counts as not given. PlatformHomeFolder is called only in that case, so
        // an explicit home does not depend on the environment.
        std::string home = line.Home().empty() ? platform::PlatformHomeFolder() : line.Home();
        // The command gets its streams from here and its result becomes the exit status.
        return RunAdminCommand(line, home, {std::cin, std::cout, std::cerr});
    } catch (const UsageError &error) {
        // UsageError derives from std::runtime_error, so this handler must stand before the one
        // for std::exception; otherwise bad arguments would exit with 1 and without the usage.
        std::cerr << "pennaroc-admin: " << error.what() << "\n\n" << Usage;
        return 2;
    } catch (const platform::Failure &failure) {
        // The command was understood but failed, so the number is shown and the usage is not.
        std::cerr << "pennaroc-admin: " << failure.Text() << " (error "
                  << ErrorNumberText(failure.Number()) << ")\n";
        return 1;
    } catch (const std::exception &error) {
        // The last resort for standard library exceptions, which carry no platform number.
        std::cerr << "pennaroc-admin: " << error.what() << "\n";
        return 1;
    }
}
