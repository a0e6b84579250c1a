// Two games saving into one table at the same moment, as separate processes: every record of
// both stays. Each game is this test's executable started again, as its saver case.

#include "scenes/scorefile.h"
#include "scratchtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

constexpr int savesEach = 10;
constexpr DWORD gameDeadlineMs = 60000;

// The scores saver `index` saves: apart from the other's and above every default record.
int scoreOf(int index, int save) {
    return 100000 + index * 1000 + save;
}

// Runs only as a game started by the case below, which names it in the environment.
TEST(SharedTable, SaverGame) {
    const char* index = std::getenv("VANTREL_SAVER");
    if (!index)
        GTEST_SKIP() << "started only by SharedTable.TwoGamesSavingAtOnceKeepEveryRecord";
    for (int save = 0; save < savesEach; save++)
        ASSERT_TRUE(saveScore({"G" + std::string(index) + static_cast<char>('A' + save),
                               scoreOf(std::atoi(index), save)}));
}

HANDLE startSaver(int index, const fs::path& folder) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=SharedTable.SaverGame";
    _putenv_s("VANTREL_SAVER", std::to_string(index).c_str());
    // The game's lines go to this test's output.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    const BOOL ok = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   folder.c_str(), &startup, &started);
    _putenv_s("VANTREL_SAVER", "");
    if (!ok)
        return nullptr;
    CloseHandle(started.hThread);
    return started.hProcess;
}

TEST(SharedTable, TwoGamesSavingAtOnceKeepEveryRecord) {
    ScratchTree tree;
    tree.enter();
    std::vector<HANDLE> games;
    for (int index = 0; index < 2; index++) {
        games.push_back(startSaver(index, tree.runDir()));
        ASSERT_NE(games.back(), nullptr) << "error " << GetLastError();
    }
    ASSERT_EQ(WaitForMultipleObjects(static_cast<DWORD>(games.size()), games.data(), TRUE,
                                     gameDeadlineMs),
              WAIT_OBJECT_0)
        << "the games did not end within a minute";
    for (HANDLE game : games) {
        DWORD status = 1;
        GetExitCodeProcess(game, &status);
        EXPECT_EQ(status, 0u);
        CloseHandle(game);
    }
    ScoreTable table;
    loadScores(table);
    std::vector<int> kept, expected;
    for (const ScoreEntry& entry : table)
        kept.push_back(entry.score);
    for (int index = 1; index >= 0; index--)
        for (int save = savesEach - 1; save >= 0; save--)
            expected.push_back(scoreOf(index, save));
    EXPECT_EQ(kept, expected);
}

} // namespace
