// SPDX-License-Identifier: MIT
// Two users, each in a process of their own with their own platform home, share one store
// and reserve the same documents at the same moment.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ServerFixture.h"
#include "standin/ServerState.h"

namespace {

constexpr int DocumentCount = 30;

class TwoProcessReservationTest : public ServerFixture {
  protected:
    TwoProcessReservationTest() {
        WriteTestFile(Data("Shared.kpj"), XmlProjectText("Shared"));
        std::string store = Data("share/reservations.sqlite");
        std::filesystem::create_directories(Data("share"));
        { cad::ReservationStore made(store, cad::ReservationStore::Mode::CreateIfMissing); }
        for (const char *user : {"anna", "bernd"}) {
            cad::ServerState state(UserHome(user));
            state.Settings().Set("Store", store);
            state.Settings().Set("ActiveProject", Data("Shared.kpj"));
            state.Settings().Set("ReservationUser", user);
        }
        for (int i = 0; i < DocumentCount; ++i)
            documents.push_back(Document("wg/Part" + std::to_string(i) + ".kpt"));
    }

    std::string UserHome(const std::string &user) { return temp / ("home-" + user); }
    std::string ResultFile(const std::string &user) { return temp / ("result-" + user); }

    // In the child: gets everything ready, then reserves one document per round, each round
    // started by one byte on startPipe and answered by one byte on donePipe. Writes one line
    // per document: "won", or "lost<TAB>error text<TAB>ReservedByName".
    [[noreturn]] void Reserver(const std::string &user, int startPipe, int donePipe) {
        int code = 0;
        try {
            cad::StandInServer server(UserHome(user));
            std::vector<std::shared_ptr<cad::ServerDocument>> opened;
            for (const std::string &path : documents)
                opened.push_back(server.OpenDocument(path));
            opened.front()->IsReserved(); // the store is open before the first round
            std::ostringstream lines;
            char byte = 0;
            for (auto &document : opened) {
                if (::read(startPipe, &byte, 1) != 1)
                    throw std::runtime_error("no start");
                try {
                    document->SetReservationFlag(true);
                    lines << "won\n";
                } catch (const platform::Failure &failure) {
                    lines << "lost\t" << failure.Text() << "\t" << document->ReservedByName()
                          << "\n";
                }
                if (::write(donePipe, &byte, 1) != 1)
                    throw std::runtime_error("no answer");
            }
            std::ofstream(ResultFile(user)) << lines.str();
        } catch (const std::exception &error) {
            std::ofstream(ResultFile(user)) << "failed: " << error.what() << "\n";
            code = 3;
        }
        ::_exit(code);
    }

    std::vector<std::string> Lines(const std::string &user) {
        std::istringstream text(ReadTestFile(ResultFile(user)));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    std::vector<std::string> documents;
};

// A pipe pair per child: a round starts with one byte to each child and ends with one byte
// from each. A child that dies closes its pipes, so the parent never waits for it in vain.
struct ChildPipes {
    int Start[2];
    int Done[2];
};

TEST_F(TwoProcessReservationTest, ExactlyOneHolderAndTheOtherIsToldWho) {
    const char *const users[] = {"anna", "bernd"};
    ChildPipes pipes[2];
    for (ChildPipes &p : pipes)
        ASSERT_TRUE(::pipe(p.Start) == 0 && ::pipe(p.Done) == 0);
    auto ignoreBrokenPipe = std::signal(SIGPIPE, SIG_IGN);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            for (int other = 0; other < 2; ++other) {
                ::close(pipes[other].Start[1]);
                ::close(pipes[other].Done[0]);
                if (other != c) {
                    ::close(pipes[other].Start[0]);
                    ::close(pipes[other].Done[1]);
                }
            }
            Reserver(users[c], pipes[c].Start[0], pipes[c].Done[1]);
        }
    }
    for (ChildPipes &p : pipes) {
        ::close(p.Start[0]);
        ::close(p.Done[1]);
    }
    bool running = true;
    for (std::size_t round = 0; running && round < documents.size(); ++round) {
        char byte = 'g';
        for (ChildPipes &p : pipes)
            running = running && ::write(p.Start[1], &byte, 1) == 1;
        for (ChildPipes &p : pipes)
            running = running && ::read(p.Done[0], &byte, 1) == 1;
    }
    for (ChildPipes &p : pipes) {
        ::close(p.Start[1]);
        ::close(p.Done[0]);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::signal(SIGPIPE, ignoreBrokenPipe);
    EXPECT_TRUE(running);

    std::vector<std::string> anna = Lines("anna"), bernd = Lines("bernd");
    ASSERT_EQ(anna.size(), documents.size()) << ReadTestFile(ResultFile("anna"));
    ASSERT_EQ(bernd.size(), documents.size()) << ReadTestFile(ResultFile("bernd"));
    cad::StandInServer observer(UserHome("anna"));
    for (std::size_t i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(documents[i]);
        ASSERT_NE(anna[i] == "won", bernd[i] == "won") << anna[i] << " / " << bernd[i];
        std::string winner = anna[i] == "won" ? "anna" : "bernd";
        const std::string &loser = anna[i] == "won" ? bernd[i] : anna[i];
        EXPECT_EQ(loser,
                  "lost\tDocument is reserved by " + winner + ": " + documents[i] + "\t" + winner);
        EXPECT_EQ(observer.OpenDocument(documents[i])->ReservedByName(), winner);
    }
}

} // namespace
