#include "AdminCommands.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <ostream>

#include "CommandLine.h"
#include "DemoWorkgroup.h"
#include "Json.h"
#include "cad/DocumentFile.h"
#include "cad/ServerErrors.h"
#include "cad/ServerPaths.h"
#include "cad/ServerState.h"
#include "cad/ServerTime.h"
#include "cad/StandInDocument.h"
#include "cad/StandInProjectManager.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

using State = std::shared_ptr<cad::ServerState>;

// Made only once the arguments are known to be good, so a bad call leaves the home alone.
State OpenState(const std::string &platformHome) {
    return std::make_shared<cad::ServerState>(cad::AbsolutePath(platformHome));
}

void Init(const CommandLine &line, const std::string &home, std::ostream &out) {
    line.Expect(1, 0, {"store"});
    State state = OpenState(home);
    if (std::optional<std::string> store = line.Option("store")) {
        std::string path = cad::AbsolutePath(*store);
        cad::ReservationStore made(path, cad::ReservationStore::Mode::CreateIfMissing);
        state->Settings().Set("Store", path);
    }
    out << "Settings: " << state->Settings().SettingsPath() << "\n"
        << "Store: " << state->Store().Path() << "\n";
}

void Project(const CommandLine &line, const std::string &home, std::ostream &out) {
    const auto &words = line.Words();
    if (words.size() >= 2 && words[1] == "add") {
        line.Expect(2, 1, {});
        State state = OpenState(home);
        std::string path = cad::AbsolutePath(words[2]);
        if (!state->Files().FileExists(path))
            platform::Raise(platform::ErrFileNotFound, path);
        state->Settings().AddProject(path);
        return;
    }
    if (words.size() >= 2 && words[1] == "list") {
        line.Expect(2, 0, {});
        std::int32_t count = 0;
        std::vector<std::string> paths;
        cad::StandInProjectManager(OpenState(home)).ListProjects(count, paths);
        for (const std::string &path : paths)
            out << path << "\n";
        return;
    }
    throw UsageError("project: expected \"add PATH\" or \"list\"");
}

void Reservations(const CommandLine &line, const std::string &home, std::ostream &out) {
    line.Expect(1, 0, {"json"});
    std::vector<cad::Reservation> all = OpenState(home)->Store().List();
    if (!line.Flag("json")) {
        for (const cad::Reservation &r : all)
            out << r.Path << "\t" << r.User << "\t" << cad::FormatServerTime(r.Since) << "\t"
                << r.Version << "\n";
        return;
    }
    out << "[";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const cad::Reservation &r = all[i];
        out << (i ? ",\n  " : "\n  ") << "{\"path\": " << JsonString(r.Path)
            << ", \"user\": " << JsonString(r.User)
            << ", \"since\": " << JsonString(cad::FormatServerTime(r.Since))
            << ", \"version\": " << r.Version << "}";
    }
    out << (all.empty() ? "]\n" : "\n]\n");
}

std::int32_t ParseVersion(const std::string &text) {
    std::int32_t version = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw UsageError("reserve: --version needs a whole number, not \"" + text + "\"");
    return version;
}

void Reserve(const CommandLine &line, const std::string &home, std::ostream &) {
    line.Expect(1, 1, {"user", "since", "version"});
    std::optional<std::string> user = line.Option("user");
    if (!user || user->empty())
        throw UsageError("reserve: --user NAME is required");
    cad::Reservation reservation;
    reservation.User = *user;
    reservation.Since = cad::LocalNow();
    if (std::optional<std::string> since = line.Option("since")) {
        std::optional<cad::DateTime> parsed = cad::ParseServerTime(*since);
        if (!parsed)
            throw UsageError("reserve: --since needs YYYY-MM-DDTHH:MM:SS, not \"" + *since + "\"");
        reservation.Since = *parsed;
    }
    std::optional<std::string> version = line.Option("version");
    std::optional<std::int32_t> givenVersion;
    if (version)
        givenVersion = ParseVersion(*version);

    State state = OpenState(home);
    std::string path = cad::AbsolutePath(line.Words()[1]);
    cad::DocumentFile document = cad::DocumentFile::Read(state->Files(), path);
    reservation.Path = cad::CanonicalPath(path);
    reservation.Version = givenVersion ? *givenVersion : document.Version();
    if (std::optional<cad::Reservation> holder = state->Store().Reserve(reservation))
        throw platform::Failure(cad::ErrReservedByOther,
                                "Document is reserved by " + holder->User + ": " + path);
}

void Release(const CommandLine &line, const std::string &home, std::ostream &) {
    line.Expect(1, 1, {"user", "force"});
    std::optional<std::string> user = line.Option("user");
    if (line.Flag("force") == user.has_value())
        throw UsageError("release: give either --user NAME or --force");
    std::string path = cad::AbsolutePath(line.Words()[1]);
    std::string key = cad::CanonicalPath(path);
    State state = OpenState(home);
    cad::ReservationStore &store = state->Store();
    std::optional<cad::Reservation> found =
        user ? store.Release(key, *user) : store.ForceRelease(key);
    if (!found)
        throw platform::Failure(cad::ErrNotReserved, "Document is not reserved: " + path);
    if (user && found->User != *user)
        throw platform::Failure(cad::ErrNotHolder, "Document is reserved by " + found->User +
                                                       ", not by " + *user + ": " + path);
}

bool IsDocumentName(const std::filesystem::path &path) {
    static const char *const kinds[] = {".kpt", ".kam", ".kdw", ".kpn", ".kdv"};
    const std::string extension = platform::LowerCase(path.extension().string());
    return std::find(std::begin(kinds), std::end(kinds), extension) != std::end(kinds);
}

void Documents(const CommandLine &line, const std::string &home, std::ostream &out) {
    line.Expect(1, 1, {});
    State state = OpenState(home);
    std::string folder = cad::AbsolutePath(line.Words()[1]);
    if (!state->Files().FolderExists(folder))
        platform::Raise(platform::ErrPathNotFound, folder);
    std::vector<std::string> found;
    namespace fs = std::filesystem;
    for (const fs::directory_entry &entry :
         fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied)) {
        if (entry.is_regular_file() && IsDocumentName(entry.path()))
            found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    for (const std::string &path : found) {
        out << path << "\t";
        try {
            auto document = cad::OpenStandInDocument(state, path);
            out << document->BrowserLabel() << "\t"
                << (document->IsReserved() ? document->ReservedByName() : "available") << "\n";
        } catch (const platform::Failure &failure) {
            out << "cannot be opened: " << failure.Text() << "\n";
        }
    }
}

void Demo(const CommandLine &line, const std::string &home, std::ostream &out) {
    line.Expect(1, 1, {});
    MakeDemoWorkgroup(*OpenState(home), cad::AbsolutePath(line.Words()[1]), out);
}

} // namespace

void RunAdminCommand(const CommandLine &line, const std::string &platformHome, std::ostream &out) {
    using Command = void (*)(const CommandLine &, const std::string &, std::ostream &);
    static const std::pair<const char *, Command> commands[] = {
        {"init", Init},       {"project", Project}, {"reservations", Reservations},
        {"reserve", Reserve}, {"release", Release}, {"documents", Documents},
        {"demo", Demo},
    };
    if (line.Words().empty())
        throw UsageError("no command given");
    for (const auto &[name, run] : commands)
        if (line.Words()[0] == name)
            return run(line, platformHome, out);
    throw UsageError("unknown command \"" + line.Words()[0] + "\"");
}
