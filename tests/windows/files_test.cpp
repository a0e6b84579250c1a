// Windows' own file layer: the table's save on wide and long paths, over a table another game
// holds open, its lock against another game, and links in the table's place refused.

#include "platform/files.h"
#include "platform/paths.h"
#include "scratchtree.h"
#include "storage/filedescriptor.h"
#include "storage/fileupdate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t limit = 1 << 20;

// Saves `text` as the game does and reads it back through a fresh update.
void saveAndReadBack(const fs::path& table, const std::string& text) {
    {
        FileUpdate update;
        const FileFault begun = update.begin(table, FileUpdate::Lock::onTheFile);
        ASSERT_FALSE(begun) << begun.cause(table);
        const FileFault replaced = update.replace(text, "\n#end\n");
        ASSERT_FALSE(replaced) << replaced.cause(table);
    }
    FileUpdate again;
    ASSERT_FALSE(again.begin(table, FileUpdate::Lock::onTheFile));
    std::string read;
    ASSERT_FALSE(again.read(read, limit));
    EXPECT_EQ(read, text);
}

// The long form, which std::filesystem needs past MAX_PATH as Windows does.
fs::path longForm(const fs::path& path) {
    return L"\\\\?\\" + fs::absolute(path).lexically_normal().make_preferred().wstring();
}

// The names in a folder, listed by Windows itself: std::filesystem lists the working folder
// for a long form.
std::vector<std::wstring> namesIn(const fs::path& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((longForm(folder) / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (found.cFileName[0] != L'.')
            names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

struct Folder {
    const char* name;
    fs::path (*under)(const fs::path& root);
};

const Folder folders[] = {
    {"WideCharacters", [](const fs::path& root) { return root / L"Zo\u00eb \u5c71\u7530"; }},
};

class SavedIn : public ::testing::TestWithParam<Folder> {};

TEST_P(SavedIn, TheTableSavesWholeAndReadsBack) {
    ScratchTree tree;
    const fs::path folder = GetParam().under(tree.root());
    fs::create_directories(longForm(folder));
    const fs::path table = folder / L"scores.txt";
    saveAndReadBack(table, "ADA 1200\n");
    saveAndReadBack(table, "ZOE 900\nADA 1200\n");
    // Nothing is left beside it: the lock is on the table, the temporary went in its place.
    EXPECT_EQ(namesIn(folder), std::vector<std::wstring>{L"scores.txt"});
}

INSTANTIATE_TEST_SUITE_P(Each, SavedIn, ::testing::ValuesIn(folders),
                         [](const auto& info) { return std::string(info.param.name); });

// Past MAX_PATH the save goes through the long form. Wine's ReplaceFileW refuses such a path
// ("Invalid name"), where Windows takes it: either way the table holds the old text or the new,
// whole, and nothing is left beside it.
TEST(WindowsFiles, ASavePastMaxPathLosesNothing) {
    ScratchTree tree;
    fs::path folder = tree.root();
    while (folder.native().size() < 300)
        folder /= std::wstring(40, L'd');
    fs::create_directories(longForm(folder));
    const fs::path table = folder / L"scores.txt";
    {
        std::ofstream old(longForm(table), std::ios::binary);
        old << "OLD 1\n";
    }
    {
        FileUpdate update;
        ASSERT_FALSE(update.begin(table, FileUpdate::Lock::onTheFile));
        std::string text;
        ASSERT_FALSE(update.read(text, limit));
        EXPECT_EQ(text, "OLD 1\n");
        const FileFault replaced = update.replace("NEW 2\n", "\n#end\n");
        if (replaced)
            std::cout << "The save said: " << replaced.cause(table) << std::endl;
    }
    std::ifstream in(longForm(table), std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(now == "OLD 1\n" || now == "NEW 2\n") << now;
    EXPECT_EQ(namesIn(folder), std::vector<std::wstring>{L"scores.txt"});
}

// Another game showing the table keeps it open; the save still swaps the new one in whole.
TEST(WindowsFiles, ASaveReplacesATableAnotherGameHoldsOpen) {
    ScratchTree tree;
    const fs::path table = tree.root() / "scores.txt";
    ScratchTree::writeFile(table, "OLD 1\n");
    FileHandle reader = FileHandle::none;
    ASSERT_FALSE(Files::openToRead(table, reader));
    FileDescriptor held(reader);
    saveAndReadBack(table, "NEW 2\n");
    // The reader still has the old file, whole.
    std::string old(16, '\0');
    size_t done = 0;
    ASSERT_FALSE(Files::readAt(held.get(), 0, &old[0], old.size(), done));
    EXPECT_EQ(old.substr(0, done), "OLD 1\n");
}

// The lock excludes another game's update but not its reads: Windows' locks are mandatory, so
// it lies past the end of the text.
TEST(WindowsFiles, TheLockExcludesAnotherUpdateButNotItsReads) {
    ScratchTree tree;
    const fs::path table = tree.root() / "scores.txt";
    ScratchTree::writeFile(table, "ADA 1200\n");
    FileUpdate holder;
    ASSERT_FALSE(holder.begin(table, FileUpdate::Lock::onTheFile));

    FileHandle other = FileHandle::none;
    ASSERT_FALSE(Files::openToUpdate(table, false, other));
    FileDescriptor second(other);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    EXPECT_EQ(Files::lockExclusive(second.get(), giveUp), std::errc::timed_out);
    std::string text;
    EXPECT_FALSE(FileUpdate::readUnlocked(table, text, limit));
    EXPECT_EQ(text, "ADA 1200\n");
}

// A symbolic link in the table's place would send the save anywhere: it is refused, and what it
// points to is untouched.
TEST(WindowsFiles, ALinkInTheTablesPlaceIsRefused) {
    ScratchTree tree;
    const fs::path elsewhere = tree.root() / "elsewhere.txt";
    const fs::path table = tree.root() / "scores.txt";
    ScratchTree::writeFile(elsewhere, "NOT A TABLE\n");
    // Wine 8 answers that it made the link and makes none: there this proves nothing.
    if (!CreateSymbolicLinkW(table.c_str(), elsewhere.c_str(), 0) ||
        GetFileAttributesW(table.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this system makes no symbolic links";
    FileHandle opened = FileHandle::none;
    EXPECT_EQ(Files::openToUpdate(table, true, opened), std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(opened, FileHandle::none);
    FileUpdate update;
    EXPECT_TRUE(update.begin(table, FileUpdate::Lock::onTheFile));
    EXPECT_EQ(ScratchTree::readFile(elsewhere), "NOT A TABLE\n");
}

TEST(WindowsPaths, TheDataFolderIsVantrelInRoamingAppData) {
    wchar_t roaming[MAX_PATH] = {};
    ASSERT_TRUE(GetEnvironmentVariableW(L"APPDATA", roaming, MAX_PATH));
    EXPECT_EQ(playerDataFolder(), fs::path(roaming) / L"Vantrel");
}

TEST(WindowsPaths, TheExecutableFolderIsThisTestsFolder) {
    wchar_t self[MAX_PATH] = {};
    ASSERT_TRUE(GetModuleFileNameW(nullptr, self, MAX_PATH));
    EXPECT_EQ(executableFolder(), fs::path(self).parent_path());
    EXPECT_TRUE(fs::exists(executableFolder() / "windows_files_test.exe"));
}

} // namespace
