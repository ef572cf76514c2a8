// SPDX-License-Identifier: MIT
#include "ScriptedServer.h"

namespace {

// Implements the server interfaces from plain values that a test sets in a shared state. Each
// operation first looks up its own name among the scripted failures and throws the one it finds;
// only then does it read, change or log anything, so a failed call leaves the state as it was. The
// server hands out documents and a project manager that share its state, and both count themselves
// in it while they live.
void RaiseIfScripted(const ScriptedServerState &state, const std::string &operation) {
    const auto failure = state.Failures.find(operation);
    if (failure != state.Failures.end())
        throw failure->second;
}

// Counts its owner in LiveObjects for as long as the owner exists. It holds the state itself, so
// the state is still there when the count goes down.
class Live {
  public:
    explicit Live(std::shared_ptr<ScriptedServerState> state) : state_(std::move(state)) {
        // Goes through the member, because the parameter has been moved from and is empty by now.
        ++state_->LiveObjects;
    }
    // A copy would lower the count at its end without ever having raised it.
    Live(const Live &) = delete;
    Live &operator=(const Live &) = delete;
    ~Live() { --state_->LiveObjects; }

    ScriptedServerState &State() const { return *state_; }
    const std::shared_ptr<ScriptedServerState> &Shared() const { return state_; }
    // Raises the failure set for operation, if any.
    void Check(const std::string &operation) const { RaiseIfScripted(*state_, operation); }

  private:
    std::shared_ptr<ScriptedServerState> state_;
};

// Keeps only its path and looks the values up at each call, so a value that a test changes after
// opening the document is seen by the next call.
class ScriptedDocument : public cad::ServerDocument {
  public:
    ScriptedDocument(std::shared_ptr<ScriptedServerState> state, std::string path)
        : live_(std::move(state)), path_(std::move(path)) {}

    bool IsReserved() override { return Read("IsReserved").IsReserved; }
    std::string ReservedByName() override { return Read("ReservedByName").ReservedByName; }
    cad::DateTime ReservedSince() override { return Read("ReservedSince").ReservedSince; }
    std::int32_t ReservedAtVersion() override {
        return Read("ReservedAtVersion").ReservedAtVersion;
    }
    void SetReservationFlag(bool reserve) override {
        // Called only for the scripted failure; the values it gives are not used. The call is
        // logged, but IsReserved and the other values stay as the test set them.
        Read("SetReservationFlag");
        live_.State().Calls.push_back(std::string("SetReservationFlag ") +
                                      (reserve ? "true " : "false ") + path_);
    }
    void DropReservation() override {
        Read("DropReservation");
        live_.State().Calls.push_back("DropReservation " + path_);
    }
    bool ReservationHeld() override { return Read("ReservationHeld").ReservationHeld; }
    bool IsModified() override { return Read("IsModified").IsModified; }
    std::int32_t HealthCode() override { return Read("HealthCode").HealthCode; }
    cad::ReleaseRecord CreatedRelease() override { return Read("CreatedRelease").CreatedRelease; }
    cad::ReleaseRecord SavedRelease() override { return Read("SavedRelease").SavedRelease; }
    std::string BrowserLabel() override { return Read("BrowserLabel").BrowserLabel; }
    std::string FullPath() override { return Read("FullPath").FullPath; }
    std::vector<std::shared_ptr<cad::ServerDocument>> ReferencedDocuments() override {
        std::vector<std::shared_ptr<cad::ServerDocument>> documents;
        for (const std::string &path : Read("ReferencedDocuments").References) {
            // An unknown path gives a null pointer in its place and is not left out, so positions
            // match the scripted references: with only the second of three unknown, the result is
            // a document, null, a document.
            const bool known = live_.State().Documents.count(path) != 0;
            documents.push_back(known ? std::make_shared<ScriptedDocument>(live_.Shared(), path)
                                      : nullptr);
        }
        return documents;
    }

  private:
    const ScriptedDocumentValues &Read(const std::string &operation) const {
        live_.Check(operation);
        // Throws when the path has no entry, instead of creating an empty one as the index
        // operator would.
        return live_.State().Documents.at(path_);
    }

    Live live_;
    std::string path_;
};

class ScriptedProjectManager : public cad::ProjectManager {
  public:
    explicit ScriptedProjectManager(std::shared_ptr<ScriptedServerState> state)
        : live_(std::move(state)) {}

    std::string ActiveProjectPath() override {
        live_.Check("ActiveProjectPath");
        return live_.State().ActiveProjectPath;
    }
    void SetActiveProjectPath(const std::string &path) override {
        live_.Check("SetActiveProjectPath");
        live_.State().ActiveProjectPath = path;
    }
    void ListProjects(std::int32_t &count, std::vector<std::string> &paths) override {
        // Checked before either output is assigned, so a scripted failure leaves the caller's
        // count and paths untouched.
        live_.Check("ListProjects");
        paths = live_.State().Projects;
        count = static_cast<std::int32_t>(paths.size());
    }
    void ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                         std::vector<std::string> &folders) override {
        live_.Check("ListSearchPaths");
        names = live_.State().SearchNames;
        folders = live_.State().SearchFolders;
        // The count comes from the folders alone, so a test has to script as many names as folders
        // for it to fit both lists.
        count = static_cast<std::int32_t>(folders.size());
    }
    std::string WorkspacePath() override {
        live_.Check("WorkspacePath");
        return live_.State().WorkspacePath;
    }

  private:
    Live live_;
};

// Holds the state directly and not through Live, so the server does not appear in LiveObjects;
// only its documents and managers do.
class ScriptedServer : public cad::Server {
  public:
    explicit ScriptedServer(std::shared_ptr<ScriptedServerState> state)
        : state_(std::move(state)) {}

    std::shared_ptr<cad::ServerDocument> OpenDocument(const std::string &path) override {
        Check("OpenDocument");
        // A scripted failure comes first, even for a path that is not known. Otherwise an unknown
        // path fails with the path in the text.
        if (state_->Documents.count(path) == 0)
            platform::Raise(platform::ErrFileNotFound, path);
        // Each call makes a new object: opening one path twice gives two documents that count
        // separately but read the same values.
        return std::make_shared<ScriptedDocument>(state_, path);
    }
    cad::ReleaseRecord ReleaseInfo() override {
        Check("ReleaseInfo");
        return state_->ReleaseInfo;
    }
    std::shared_ptr<cad::ProjectManager> ProjectManager() override {
        Check("ProjectManager");
        // Also new for each call, so a manager is counted only while someone holds it.
        return std::make_shared<ScriptedProjectManager>(state_);
    }
    std::string ReservationUser() override {
        Check("ReservationUser");
        return state_->ReservationUser;
    }
    void SetReservationUser(const std::string &user) override {
        Check("SetReservationUser");
        state_->ReservationUser = user;
    }
    std::int32_t ProjectKind() override {
        Check("ProjectKind");
        return state_->ProjectKind;
    }
    bool ServerSwitch() override {
        Check("ServerSwitch");
        return state_->ServerSwitch;
    }
    void SetServerSwitch(bool on) override {
        Check("SetServerSwitch");
        state_->ServerSwitch = on;
    }

  private:
    void Check(const std::string &operation) const { RaiseIfScripted(*state_, operation); }

    std::shared_ptr<ScriptedServerState> state_;
};

} // namespace

std::shared_ptr<cad::Server> MakeScriptedServer(std::shared_ptr<ScriptedServerState> state) {
    // A failure under "Start" is thrown before any server exists, which stands for a server that
    // cannot be created. The state is read here, before the next line moves it away.
    RaiseIfScripted(*state, "Start");
    return std::make_shared<ScriptedServer>(std::move(state));
}
