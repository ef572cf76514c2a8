// pennaroc-admin: the admin command of the stand-in document server.
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "AdminCommands.h"
#include "CommandLine.h"
#include "platform/Error.h"
#include "platform/PlatformHome.h"

namespace {
const char *const Usage =
    "Usage: pennaroc-admin [--home DIR] COMMAND [ARGUMENTS]\n"
    "\n"
    "Administers the stand-in document server of a platform home: DIR, else\n"
    "$PENNAROC_PLATFORM_HOME, else $XDG_DATA_HOME/pennaroc-platform.\n"
    "\n"
    "Commands:\n"
    "  init [--store PATH]        make the settings, default project and reservation store;\n"
    "                             --store shares the store at PATH (made when missing)\n"
    "  project add PATH           register a project file\n"
    "  project list               list the projects, the default project first\n"
    "  reservations [--json]      list the reservations: path, user, since, version\n"
    "  reserve --user NAME [--since TIME] [--version N] PATH\n"
    "                             reserve a document for NAME\n"
    "                             (TIME: YYYY-MM-DDTHH:MM:SS, local time)\n"
    "  release --user NAME PATH   release a document that NAME holds\n"
    "  release --force PATH       release a document whoever holds it\n"
    "  documents DIR              list the documents under DIR and who holds them\n"
    "  demo DIR                   make the demo workgroup in DIR (new or empty) and\n"
    "                             register its projects\n"
    "\n"
    "Exit status: 0 done, 1 the command failed, 2 bad arguments.\n";
// Numbers of the component range read better in hexadecimal, as the platform shows them.
std::string ErrorNumberText(std::int32_t number) {
    if (number >= 0)
        return std::to_string(number);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<std::uint32_t>(number));
    return text;
}
} // namespace

int main(int argc, char **argv) {
    try {
        CommandLine line(argc, argv);
        if (line.Help()) {
            std::cout << Usage;
            return 0;
        }
        std::string home = line.Home().empty() ? platform::PlatformHomeFolder() : line.Home();
        RunAdminCommand(line, home, std::cout);
        return 0;
    } catch (const UsageError &error) {
        std::cerr << "pennaroc-admin: " << error.what() << "\n\n" << Usage;
        return 2;
    } catch (const platform::Failure &failure) {
        std::cerr << "pennaroc-admin: " << failure.Text() << " (error "
                  << ErrorNumberText(failure.Number()) << ")\n";
        return 1;
    } catch (const std::exception &error) {
        std::cerr << "pennaroc-admin: " << error.what() << "\n";
        return 1;
    }
}
