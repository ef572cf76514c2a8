// SPDX-License-Identifier: MIT
// Where the folder browser of "&Find Corvane Documents..." and the save dialog open: at the
// user's home and the program's folder first, then where the user last went.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "form/frmMain.h"
#include "support/PlatformApp.h"

using platform::Answer;

namespace {

class DialogFoldersTest : public ::testing::Test {
  protected:
    DialogFoldersTest() {
        std::filesystem::create_directories(first);
        std::filesystem::create_directories(second);
        p.session.ProgramFolder = p.temp / "program";
        p.ports.Pump = std::make_shared<ScriptedPump>();
        form.Form_Load();
        EXPECT_FALSE(form.EndProgram);
    }

    // The folder the browser opened at.
    std::string Search(const std::string &folder) {
        p.dialogs->QueueAnswer(Answer::OK);
        p.dialogs->QueueFolder(folder);
        form.mnuDocumentsSearch_Click();
        for (auto box = p.dialogs->Shown.rbegin(); box != p.dialogs->Shown.rend(); ++box) {
            if (box->Kind == "folder")
                return box->File.InitialFolder;
        }
        ADD_FAILURE() << "no folder browser";
        return {};
    }

    // The folder the save dialog opened at.
    std::string SaveAs(const std::string &file) {
        p.dialogs->QueueFile({!file.empty(), file, 2});
        form.mnuSaveAs_Click();
        return p.dialogs->Shown.back().File.InitialFolder;
    }

    PlatformApp p;
    frmMain form{p.ports, p.session};
    const std::string first = p.temp / "tree one";
    const std::string second = p.temp / "tree two";
};

TEST_F(DialogFoldersTest, FolderBrowserStartsAtHomeThenAtTheLastFolderSearched) {
    EXPECT_EQ(Search(first), ""); // the user's home
    EXPECT_EQ(Search(second), first);
    EXPECT_EQ(Search(""), second); // cancelled: nothing was searched
    EXPECT_EQ(Search(first), second);
    EXPECT_TRUE(p.dialogs->AllUsed());
}

TEST_F(DialogFoldersTest, SaveDialogStartsInTheProgramsFolderThenInTheLastFolderUsed) {
    EXPECT_EQ(SaveAs(first + "/list.txt"), p.session.ProgramFolder);
    EXPECT_EQ(SaveAs(""), first);
    EXPECT_EQ(SaveAs(second + "/list"), first);
    EXPECT_EQ(SaveAs(second + "/other.txt"), second);
    EXPECT_TRUE(std::filesystem::exists(second + "/list.txt"));
    EXPECT_TRUE(p.dialogs->AllUsed());
}

} // namespace
