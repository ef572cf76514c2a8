// SPDX-License-Identifier: MIT
#include "project/ProjectServer.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "standin/ProjectFileReader.h"

namespace {

// Answers a server's project questions straight from project files. The server holds one manager,
// and the manager's active path decides which file the reader is asked about for search paths,
// workspace and kind, so a change of active project affects the calls after it. Documents cannot
// be opened: asking for one raises the file-not-found error.
class ActiveProject : public cad::ProjectManager {
  public:
    ActiveProject(const Ports &ports, std::string defaultProject)
        : ports_(ports), reader_(*ports_.FileSystem, *ports_.Profile, *ports_.Xml),
          default_(std::move(defaultProject)) {}

    std::string ActiveProjectPath() override { return active_.empty() ? default_ : active_; }
    void SetActiveProjectPath(const std::string &path) override {
        // The check comes before the assignment, so a missing file leaves the former project
        // active. An empty path skips it, because it selects the default project.
        if (!path.empty() && !ports_.FileSystem->FileExists(path))
            platform::Raise(platform::ErrFileNotFound, path);
        active_ = path;
    }
    void ListProjects(std::int32_t &count, std::vector<std::string> &paths) override {
        paths = {default_};
        count = 1;
    }
    void ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                         std::vector<std::string> &folders) override {
        names.clear();
        folders.clear();
        // Names and folders are filled in step, so an index means the same entry in both.
        for (const cad::SearchPath &entry : reader_.SearchPaths(ActiveProjectPath())) {
            names.push_back(entry.Name);
            folders.push_back(entry.Folder);
        }
        count = static_cast<std::int32_t>(folders.size());
    }
    std::string WorkspacePath() override { return reader_.Workspace(ActiveProjectPath()); }
    std::int32_t Kind() { return reader_.Kind(ActiveProjectPath()); }

  private:
    // Must stay declared before reader_: members are built in declaration order, and reader_ is
    // built from these pointers.
    Ports ports_; // holds what the reader reads through
    cad::ProjectFileReader reader_;
    std::string default_;
    std::string active_;
};

class ProjectFileServer : public cad::Server {
  public:
    ProjectFileServer(const Ports &ports, const std::string &defaultProject)
        : manager_(std::make_shared<ActiveProject>(ports, defaultProject)) {}

    std::shared_ptr<cad::ServerDocument> OpenDocument(const std::string &path) override {
        // Raise does not return, so no value follows it.
        platform::Raise(platform::ErrFileNotFound, path);
    }
    cad::ReleaseRecord ReleaseInfo() override { return {12, "R2008"}; }
    std::shared_ptr<cad::ProjectManager> ProjectManager() override { return manager_; }
    std::string ReservationUser() override { return user_; }
    void SetReservationUser(const std::string &user) override { user_ = user; }
    std::int32_t ProjectKind() override { return manager_->Kind(); }
    bool ServerSwitch() override { return false; }
    void SetServerSwitch(bool) override {}

  private:
    // Held by its concrete type, because Kind is not part of the manager interface.
    std::shared_ptr<ActiveProject> manager_;
    std::string user_;
};

} // namespace

std::shared_ptr<cad::Server> ProjectServer(const Ports &ports, const std::string &home) {
    return std::make_shared<ProjectFileServer>(ports, home + "\\default.kpj");
}
